#include "UpgradeParams.h"

#include "platform/InvertBits.h"

#include <QFile>
#include <QList>

std::optional<UpgradeParams> readUpgradeParams(const QString &path, UpgradeParamsError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.exists() ? UpgradeParamsError::Unreadable : UpgradeParamsError::Missing;
        return std::nullopt;
    }
    // Raw bytes: a complemented line end never reads as CR or LF, so the lines split on the plain ones.
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (lines.size() < 2 || file.error() != QFileDevice::NoError) {
        if (error)
            *error = UpgradeParamsError::Unreadable;
        return std::nullopt;
    }
    UpgradeParams params;
    params.connectionString = QString::fromLatin1(InvertBits(lines[0]));
    // A file name keeps its bytes as the file system has them.
    params.targetFile = QFile::decodeName(InvertBits(lines[1]));
    return params;
}
