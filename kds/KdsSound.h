#pragma once
// The new-order sound. The screen plays through this interface, so tests count the sounds instead.

#include <QString>
#include <memory>

class QSoundEffect;

namespace Kds {

inline constexpr int SoundCount = 12; // "sound1.wav" to "sound12.wav"; index 12 plays nothing

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Plays sound index 0 to 11 ("sound1.wav" to "sound12.wav") without waiting; any other index,
    // or a device still busy with the last sound, plays nothing.
    virtual void play(int index) = 0;
};

// The file of a sound index; empty for an index that plays nothing.
QString soundFileName(int index);

// Plays the files from the working folder, or else from the program's folder.
class WavSoundPlayer : public SoundPlayer
{
public:
    WavSoundPlayer();
    ~WavSoundPlayer() override;
    void play(int index) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace Kds
