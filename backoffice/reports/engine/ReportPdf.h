#pragma once
// A laid-out report written as PDF straight from its draw items: each text is one line of glyphs of an
// embedded TrueType face (cut to the glyphs the report printed) with the characters behind them, so the
// words read back (search, copy, pdftotext); lines, boxes, shades and images as the preview draws them.
// It writes a long report at the speed of its texts instead of going through a painter page by page.
//
// What it leaves to Qt's PDF engine (writeReportPdf then draws the pages there): a script that has to be
// shaped, a character none of the report's fonts holds, a face that is not TrueType or a style the
// system would have to make up, a colour that is not opaque.

#include "ReportDocument.h"

#include <QByteArray>
#include <optional>

// The whole file, or nothing where the document needs what is left to Qt's engine.
std::optional<QByteArray> reportPdf(const ReportDocument &document);
