#include "ReportRender.h"

#include "ReportPdf.h"

#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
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
    // Points are 1/72 inch on paper; a device of `dpi` renders a point size P at P*dpi/72 pixels.
    for (const ReportFont &wanted : document.fonts)
        fonts << reportQFont(wanted, qMax(0.1, wanted.pointSize * 25.4 * scale / dpi));
    return fonts;
}

QPageLayout::Orientation pageOrientation(const ReportDocument &document)
{
    return document.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Draws the pages of one document on one painter. A text is turned into glyphs once for each font and
// text (captions, dates and names recur on every page), and placed as QPainter::drawText places one
// line in its rectangle; a text wider or taller than its item is cut at the item's edges when it clips.
class PageDrawer
{
public:
    PageDrawer(QPainter &painter, const ReportDocument &document) : m_painter(painter), m_document(document) {}

    void draw(int page, const QRectF &target)
    {
        if (page < 1 || page > m_document.pageCount() || target.isEmpty())
            return;
        const double scale = target.width() / m_document.pageSizeMm().width();
        if (scale != m_scale) {
            m_scale = scale;
            const int dpi = m_painter.device() ? m_painter.device()->logicalDpiY() : 96;
            const QVector<QFont> fonts = makeFonts(m_document, scale, dpi);
            m_fonts.clear();
            for (const QFont &font : fonts) {
                Font drawn;
                drawn.raw = m_painter.device() ? QRawFont::fromFont(QFont(font, m_painter.device())) : QRawFont::fromFont(font);
                drawn.font = font;
                drawn.underline = font.underline();
                m_fonts.push_back(std::move(drawn));
            }
        }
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

        QPainter &painter = m_painter;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const ReportPage items = m_document.page(page);
        for (const DrawItem &item : items.items) {
            const QRectF rect = map(item.rect);
            switch (item.kind) {
            case DrawItem::Kind::Text:
                if (item.text.isEmpty())
                    break;
                if (item.fill)
                    painter.fillRect(rect, QColor::fromRgba(item.fill));
                painter.setPen(QColor::fromRgba(item.color));
                drawText(item, rect);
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
                if (item.image >= 0 && item.image < m_document.images.size()) {
                    const QImage &image = m_document.images.at(item.image);
                    const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                    painter.drawImage(QRectF(rect.topLeft(), fitted), image);
                }
                break;
            }
        }
        painter.restore();
    }

private:
    // The glyphs of a text in a font and its width; a width below 0 where the font lacks a character
    // (or the text holds a line break): such a text takes the painter's own layout, with its fallback fonts.
    struct Shaped {
        QGlyphRun run;
        double width = -1;
    };

    struct Font {
        QFont font;
        QRawFont raw;
        bool underline = false;
        QHash<QString, Shaped> shaped;
    };

    static Shaped shape(const Font &font, const QString &text)
    {
        Shaped shaped;
        const QList<quint32> glyphs = font.raw.glyphIndexesForString(text);
        if (glyphs.contains(0u))
            return shaped;
        const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        double x = 0;
        for (const QPointF &advance : advances) {
            positions << QPointF(x, 0);
            x += advance.x();
        }
        shaped.run.setRawFont(font.raw);
        shaped.run.setGlyphIndexes(glyphs);
        shaped.run.setPositions(positions);
        shaped.run.setUnderline(font.underline);
        shaped.width = x;
        return shaped;
    }

    void drawText(const DrawItem &item, const QRectF &rect)
    {
        if (item.font >= m_fonts.size())
            return;
        Font &font = m_fonts[item.font];
        auto found = font.shaped.constFind(item.text);
        if (found == font.shaped.constEnd())
            found = font.shaped.insert(item.text, shape(font, item.text));
        const Shaped &shaped = found.value();
        if (shaped.width < 0) {
            m_painter.setFont(font.font);
            m_painter.drawText(rect, item.alignment | Qt::TextSingleLine | (item.clip ? 0 : Qt::TextDontClip), item.text);
            return;
        }
        // One line in its rectangle, as the painter's own text layout places it.
        const double height = font.raw.ascent() + font.raw.descent();
        const QPointF origin = textBaseline(rect, item.alignment, shaped.width, font.raw.ascent(), font.raw.descent());
        const bool cut = item.clip && (shaped.width > rect.width() + 0.01 || height > rect.height() + 0.01);
        if (cut) {
            m_painter.save();
            m_painter.setClipRect(rect, Qt::IntersectClip);
        }
        m_painter.drawGlyphRun(origin, shaped.run);
        if (cut)
            m_painter.restore();
    }

    QPainter &m_painter;
    const ReportDocument &m_document;
    double m_scale = -1;
    std::vector<Font> m_fonts;
};

} // namespace

// The PDF drawn page by page through Qt's PDF engine: for what reportPdf leaves to it.
static std::optional<QByteArray> drawnPdf(const ReportDocument &document)
{
    QByteArray pdf;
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
        return std::nullopt;
    const QRectF page(0, 0, writer.width(), writer.height());
    PageDrawer drawer(painter, document);
    for (int i = 1; i <= document.pageCount(); ++i) {
        if (i > 1)
            writer.newPage();
        drawer.draw(i, page);
    }
    painter.end();
    return pdf;
}

QFont reportQFont(const ReportFont &wanted, double pointSize)
{
    QFont font;
    font.setFamilies({wanted.family, QStringLiteral("Carlito"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(pointSize);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    // No ligatures: a joined "tt" or "fi" glyph carries no text in a PDF, so the words would not read
    // back from the file (search, copy, pdftotext). Scripts that need shaping are still shaped.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QPointF textBaseline(const QRectF &rect, int alignment, double width, double ascent, double descent)
{
    const double height = ascent + descent;
    double x = rect.left(), y = rect.top();
    if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - height) / 2;
    else if (alignment & Qt::AlignBottom)
        y = rect.bottom() - height;
    return QPointF(x, y + ascent);
}

void drawReportPage(QPainter &painter, const ReportDocument &document, int page, const QRectF &target)
{
    PageDrawer(painter, document).draw(page, target);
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
    PageDrawer drawer(painter, document);
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            painter.end();
            return {false, QStringLiteral("The printer stopped at page %1").arg(page)};
        }
        drawer.draw(page, QRectF(QPointF(0, 0), paper.size()));
    }
    if (!painter.end())
        return {false, QStringLiteral("The printer could not finish the job")};
    return {true, QString()};
}

RenderResult writeReportPdf(const ReportDocument &document, const QString &path)
{
    if (document.pageCount() == 0)
        return {false, QStringLiteral("The report has no pages")};
    // Made in memory first, so that every failure of the file itself comes from one write below.
    std::optional<QByteArray> pdf = reportPdf(document);
    if (!pdf) {
        pdf = drawnPdf(document);
        if (!pdf)
            return {false, QStringLiteral("Cannot start the PDF of %1").arg(path)};
    }
    const QString failure = writeWholeFile(path, *pdf);
    if (!failure.isEmpty())
        return {false, failure};
    return {true, QString()};
}
