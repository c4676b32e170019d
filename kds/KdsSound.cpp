/*
 * Maps a sound index to its WAV file and plays it through one QSoundEffect, made on first use and
 * reused afterwards.
 */
#include "KdsSound.h"

#include "common/Utils.h"

#include <QDir>
#include <QSoundEffect>
#include <QUrl>

namespace Kds {

QString soundFileName(int index)
{
    if (index < 0 || index >= SoundCount)
        return {};
    return QStringLiteral("sound%1.wav").arg(index + 1);
}

WavSoundPlayer::WavSoundPlayer() = default;
WavSoundPlayer::~WavSoundPlayer() = default;

void WavSoundPlayer::play(int index)
{
    const QString name = soundFileName(index);
    if (name.isEmpty())
        return;
    const QString path = Utils::StationOrProgramFile(QDir::current(), name);
    if (path.isEmpty())
        return;
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    // A sound still playing wins: the new request is dropped, not queued.
    if (m_effect->isPlaying())
        return;
    const QUrl url = QUrl::fromLocalFile(path);
    // The source is set only when the file changes, so repeated plays of the same sound reuse the
    // loaded one.
    if (m_effect->source() != url)
        m_effect->setSource(url);
    m_effect->play();
}

} // namespace Kds
