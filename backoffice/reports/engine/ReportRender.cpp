#include "ReportRender.h"

#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

// The fonts of the document for a painter whose device has `dpi` and `scale` device pixels per mm.
QVector<QFont> makeFonts(const ReportDocument &document, double scale, int dpi)
{
    QVector<QFont> fonts;
    fonts.reserve(document.fonts.size());
    for (const ReportFont &wanted : document.fonts) {
        QFont font;
        font.setFamilies({wanted.family, QStringLiteral("Carlito"), QStringLiteral("DejaVu Sans")});
        // Points are 1/72 inch on paper; a device of `dpi` renders a point size P at P*dpi/72 pixels.
        font.setPointSizeF(qMax(0.1, wanted.pointSize * 25.4 * scale / dpi));
        font.setBold(wanted.bold);
        font.setItalic(wanted.italic);
        font.setUnderline(wanted.underline);
        // No ligatures: a joined "tt" or "fi" glyph carries no text in a PDF, so the words would not read
        // back from the file (search, copy, pdftotext). Scripts that need shaping are still shaped.
        font.setStyleStrategy(QFont::PreferNoShaping);
        fonts << font;
    }
    return fonts;
}

QPageLayout::Orientation pageOrientation(const ReportDocument &document)
{
    return document.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

void drawReportPage(QPainter &painter, const ReportDocument &document, int page, const QRectF &target)
{
    if (page < 1 || page > document.pageCount() || target.isEmpty())
        return;
    const double scale = target.width() / document.pageSizeMm().width();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    const QVector<QFont> fonts = makeFonts(document, scale, dpi);
    auto map = [&](const QRectF &mm) {
        return QRectF(target.left() + mm.left() * scale, target.top() + mm.top() * scale, mm.width() * scale,
                      mm.height() * scale);
    };
    auto penFor = [&](const DrawItem &item) {
        if (item.penWidth <= 0)
            return QPen(Qt::NoPen);
        QPen pen(QColor::fromRgba(item.color));
        pen.setWidthF(qMax(1.0, item.penWidth * scale));
        return pen;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    int currentFont = -1;
    const ReportPage items = document.page(page);
    for (const DrawItem &item : items.items) {
        const QRectF rect = map(item.rect);
        switch (item.kind) {
        case DrawItem::Kind::Text:
            if (item.text.isEmpty())
                break;
            if (item.fill) {
                painter.fillRect(rect, QColor::fromRgba(item.fill));
            }
            if (item.font != currentFont) {
                painter.setFont(fonts.value(item.font));
                currentFont = item.font;
            }
            painter.setPen(QColor::fromRgba(item.color));
            painter.drawText(rect, item.alignment | Qt::TextSingleLine | (item.clip ? 0 : Qt::TextDontClip), item.text);
            break;
        case DrawItem::Kind::Line:
            painter.setPen(penFor(item));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case DrawItem::Kind::Rect:
            painter.setPen(penFor(item));
            painter.setBrush(item.fill ? QBrush(QColor::fromRgba(item.fill)) : QBrush(Qt::NoBrush));
            if (item.penWidth <= 0 && item.fill)
                painter.fillRect(rect, QColor::fromRgba(item.fill));
            else
                painter.drawRect(rect);
            break;
        case DrawItem::Kind::Ellipse:
            painter.setPen(penFor(item));
            painter.setBrush(item.fill ? QBrush(QColor::fromRgba(item.fill)) : QBrush(Qt::NoBrush));
            painter.drawEllipse(rect);
            break;
        case DrawItem::Kind::Image:
            if (item.image >= 0 && item.image < document.images.size()) {
                const QImage &image = document.images.at(item.image);
                const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(rect.topLeft(), fitted), image);
            }
            break;
        }
    }
    painter.restore();
}

RenderResult printReport(const ReportDocument &document, QPrinter &printer, int fromPage, int toPage)
{
    if (document.pageCount() == 0)
        return {false, QStringLiteral("The report has no pages")};
    const int first = fromPage < 1 ? 1 : qMin(fromPage, document.pageCount());
    const int last = toPage < 1 ? document.pageCount() : qMin(toPage, document.pageCount());
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(pageOrientation(document));
    if (printer.docName().isEmpty())
        printer.setDocName(document.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return {false, QStringLiteral("The printer could not be started")};
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            painter.end();
            return {false, QStringLiteral("The printer stopped at page %1").arg(page)};
        }
        drawReportPage(painter, document, page, QRectF(QPointF(0, 0), paper.size()));
    }
    if (!painter.end())
        return {false, QStringLiteral("The printer could not finish the job")};
    return {true, QString()};
}

RenderResult writeReportPdf(const ReportDocument &document, const QString &path)
{
    if (document.pageCount() == 0)
        return {false, QStringLiteral("The report has no pages")};
    // Drawn in memory first, so that every failure of the file itself comes from one write below.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(pageOrientation(document));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Marqueta POS"));
        QPainter painter;
        if (!painter.begin(&writer))
            return {false, QStringLiteral("Cannot start the PDF of %1").arg(path)};
        const QRectF page(0, 0, writer.width(), writer.height());
        for (int i = 1; i <= document.pageCount(); ++i) {
            if (i > 1)
                writer.newPage();
            drawReportPage(painter, document, i, page);
        }
        painter.end();
    }
    const QString failure = writeWholeFile(path, pdf);
    if (!failure.isEmpty())
        return {false, failure};
    return {true, QString()};
}
