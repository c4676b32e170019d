#pragma once
// Drawing a laid-out report: one page onto any painter (the preview, a thumbnail), every page onto a
// printer, or the whole report as a PDF written straight to its file.

#include "ReportDocument.h"

#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;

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
