#pragma once
// Drawing a laid-out report: one page onto any painter (the preview, a thumbnail), every page onto a
// printer, or the whole report as a PDF written straight to its file.

#include "ReportDocument.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;

// The Qt font a report font prints in, at that point size: its family, else Carlito, else DejaVu Sans.
QFont reportQFont(const ReportFont &font, double pointSize);

// Where one line of text `width` wide, with that ascent and descent, starts in its rectangle as the
// painter's own text layout places it: the left end of its baseline.
QPointF textBaseline(const QRectF &rect, int alignment, double width, double ascent, double descent);

// Draws page `page` (1-based) into `target` (device coordinates), scaled to its width.
void drawReportPage(QPainter &painter, const ReportDocument &document, int page, const QRectF &target);

struct RenderResult {
    bool ok = false;
    QString error;
};

// Prints pages from..to (1-based, 0 for all) on the printer as it is set up.
RenderResult printReport(const ReportDocument &document, QPrinter &printer, int fromPage = 0, int toPage = 0);

// Writes the report as a PDF under `path`. The file appears whole or not at all: a failure leaves no
// half-written file and names the reason.
RenderResult writeReportPdf(const ReportDocument &document, const QString &path);
