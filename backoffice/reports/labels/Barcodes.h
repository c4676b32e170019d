#pragma once
// Barcode pictures drawn by zint, one pixel per module (the narrowest bar), in black on white with a quiet
// zone of ten modules on each side. A code the symbology cannot carry gives a null image, so the label is
// left without a barcode instead of showing a wrong one.

#include <QImage>
#include <QString>

namespace Barcodes {

// Code 128 in set C (digits in pairs): only an even number of digits can be encoded.
QImage code128C(const QString &code, int heightPx);
// Code 39 without a check digit, wide bars twice the narrow ones.
QImage code39(const QString &code, int heightPx);
// The image scaled up by whole pixels, for a sample on screen.
QImage enlarged(const QImage &image, int factor);

} // namespace Barcodes
