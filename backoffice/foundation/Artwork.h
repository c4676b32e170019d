#pragma once
// The program's own pictures, drawn rather than shipped: the product mark used by the splash, the
// about box and the home page until a company logo is loaded, and the reminder's confirmation mark.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace Artwork {
QPixmap productMark(const QSize &size);
QPixmap confirmationMark(int side);
// The edition shown in the status bar and on the splash.
inline const char *Edition = "Professional";
// The program file's version, major.minor.release.build.
inline const char *ProgramVersion = "1.0.0.0";
} // namespace Artwork
