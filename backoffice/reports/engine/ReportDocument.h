#pragma once
// A laid-out report: its pages as lists of draw items (millimetres from the page's top left) and the
// rows it printed, each row one printed band with its texts and values from left to right. The preview,
// the printer, PDF and Excel draw or write from it; tests read its rows without pixels.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, GroupFooter, Summary, PageFooter };
enum class PageOrientation { Portrait, Landscape };

// Reports print in Carlito (the metrics of Calibri) unless an item names another family; the renderer
// falls back to DejaVu Sans where neither is installed.
struct ReportFont {
    QString family = QStringLiteral("Carlito");
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont &) const = default;
};

// How the preview opens for this report.
struct PreviewOptions {
    enum class Zoom { Fit, Width, Percent };
    Zoom zoom = Zoom::Percent;
    int zoomPercent = 100;
    bool showThumbnails = true;
    bool showSearch = true;
    bool maximised = true;
};

struct DrawItem {
    enum class Kind : quint8 { Text, Line, Rect, Ellipse, Image };
    Kind kind = Kind::Text;
    bool clip = false;
    quint16 font = 0;  // index into ReportDocument::fonts
    int alignment = 0; // Qt::Alignment
    QRgb color = 0xff000000;
    QRgb fill = 0;     // 0: none
    float penWidth = 0.25f;
    int image = -1;    // index into ReportDocument::images
    QRectF rect;       // a line runs from topLeft to bottomRight
    QString text;
};

Q_DECLARE_TYPEINFO(DrawItem, Q_RELOCATABLE_TYPE);

struct ReportPage {
    QVector<DrawItem> items;
};
Q_DECLARE_TYPEINFO(ReportPage, Q_RELOCATABLE_TYPE);

// One text of a printed band.
struct LaidCell {
    QString text;   // as printed
    // The value behind it: a double for numbers (rounded as printed), a QDate, QDateTime or QTime for
    // dates and times, else the text.
    QVariant value;
    QRectF rect;    // its place in the band (mm)
    QString mask;
    QString dateFormat; // the Qt format of a date or time
};
Q_DECLARE_TYPEINFO(LaidCell, Q_RELOCATABLE_TYPE);

// One printed band: what tests and the Excel export read.
struct LaidRow {
    BandKind band = BandKind::Detail;
    int page = 1;        // 1-based
    int groupLevel = -1; // the group of a group header or footer
    double top = 0;      // where the band starts on its page (mm)
    QRgb background = 0; // the band's shade as printed (0: none)
    bool repeated = false; // a group header printed again at the top of a page that continues its group
    QVector<LaidCell> cells; // left to right

    QStringList texts() const;
    QVariant value(int cell) const { return cells.value(cell).value; }
};
Q_DECLARE_TYPEINFO(LaidRow, Q_RELOCATABLE_TYPE);

class ReportDocument
{
public:
    QString title;
    PageOrientation orientation = PageOrientation::Portrait;
    PreviewOptions preview;
    QVector<ReportPage> pages;
    QVector<LaidRow> rows;
    QVector<ReportFont> fonts;
    QVector<QImage> images;

    int pageCount() const { return int(pages.size()); }
    // A4 in the report's orientation, in millimetres.
    QSizeF pageSizeMm() const;

    // The 1-based pages on which the text occurs, in page order.
    QList<int> search(const QString &text, Qt::CaseSensitivity sensitivity) const;
    // Every text on a page (1-based), in drawing order.
    QStringList pageTexts(int page) const;
    // The rows of one kind of band.
    QVector<LaidRow> rowsOf(BandKind band) const;
};
