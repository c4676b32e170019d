/*
 * Barcodes are turned into images in two steps. barRuns has zint render the symbol into an RGB
 * buffer and reads one row back as alternating dark and light run lengths. draw then paints those
 * runs as full-height black columns on white, with QuietModules of white on each side. code128C
 * and code39 check the text first and give a null image for anything they will not encode, and
 * code39 also narrows its wide elements; enlarged only scales an image for display.
 */
#include "Barcodes.h"

#include <zint.h>

#include <memory>
#include <vector>

namespace {

// The image is the sum of the runs plus twice this many pixels wide.
constexpr int QuietModules = 10;

// The bars of the code as run lengths in modules, dark first; empty when zint refuses the code.
std::vector<int> barRuns(int symbology, const QByteArray &data, int option2 = 0)
{
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol || data.isEmpty())
        return {};
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    symbol->option_2 = option2;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->scale = 0.5f; // one pixel per module
    symbol->height = 10;
    // DATA_MODE hands zint the bytes unchanged; results below ZINT_ERROR are warnings, so the
    // symbol is still used.
    const int error = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    if (error >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0)
        return {};
    // The middle row crosses every bar; the buffer holds three bytes per pixel, so only the red
    // byte of each is tested against 128.
    const int row = symbol->bitmap_height / 2;
    const unsigned char *pixels = symbol->bitmap + size_t(row) * size_t(symbol->bitmap_width) * 3;
    std::vector<int> runs;
    bool dark = true;
    int length = 0;
    for (int x = 0; x < symbol->bitmap_width; ++x) {
        const bool isDark = pixels[x * 3] < 128;
        // Leading white is skipped so that the first run is dark, as draw assumes.
        if (runs.empty() && length == 0 && !isDark)
            continue; // no leading space
        if (isDark == dark) {
            ++length;
        } else {
            runs.push_back(length);
            dark = isDark;
            length = 1;
        }
    }
    // A trailing light run is never pushed, so the runs always end on a dark one.
    if (length > 0 && dark)
        runs.push_back(length);
    return runs;
}

QImage draw(const std::vector<int> &runs, int heightPx)
{
    if (runs.empty() || heightPx <= 0)
        return {};
    int modules = 0;
    for (int run : runs)
        modules += run;
    // For example, runs adding up to 90 modules give an image 110 pixels wide.
    QImage image(modules + 2 * QuietModules, heightPx, QImage::Format_RGB32);
    image.fill(Qt::white);
    int x = QuietModules;
    bool dark = true;
    // The runs alternate starting with dark; light runs only move x on and leave the white fill.
    for (int run : runs) {
        if (dark)
            for (int y = 0; y < heightPx; ++y)
                for (int i = 0; i < run; ++i)
                    image.setPixel(x + i, y, 0xff000000);
        x += run;
        dark = !dark;
    }
    return image;
}

bool isAscii(const QString &code)
{
    // Only printable ASCII from 0x20 to 0x7e passes here; an empty code passes too, but barRuns
    // then returns no runs and draw a null image.
    for (QChar c : code)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

} // namespace

namespace Barcodes {

QImage code128C(const QString &code, int heightPx)
{
    // Set C packs two digits into each symbol character, so "1234" is drawn while "123" or "12a4"
    // gives a null image.
    if (code.isEmpty() || code.size() % 2 != 0)
        return {};
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return draw(barRuns(BARCODE_CODE128, code.toLatin1()), heightPx);
}

QImage code39(const QString &code, int heightPx)
{
    if (!isAscii(code))
        return {};
    // zint draws wide elements three modules wide; these labels always had them twice the narrow ones.
    std::vector<int> runs = barRuns(BARCODE_CODE39, code.toLatin1(), 0);
    // Each run is a single bar or space, so a run of 3 modules is one wide element and becomes 2,
    // while narrow runs of 1 stay as they are.
    for (int &run : runs)
        if (run == 3)
            run = 2;
    return draw(runs, heightPx);
}

QImage enlarged(const QImage &image, int factor)
{
    if (image.isNull() || factor <= 1)
        return image;
    // FastTransformation repeats pixels without smoothing, so the bar edges stay sharp.
    return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace Barcodes
