#pragma once
// The layout every back-office report shares: a page header with the company name and the title line
// (both bold) and the column captions between two rules, the detail row with alternating shade, optional
// groups with sub-totals, a summary with the totals, and a page footer with "Printed: dd/MM/yyyy  HH:mm"
// on the left and "Page n of N" on the right. A report form then declares only its columns:
//
//     StandardReport report(QStringLiteral("Item Detail Turnover"), GlobVars::CompanyName, titleLine);
//     report.setData(ReportData::fromQuery(db, sql, {from, to}));
//     report.columns({
//         ReportColumn("Date", "InvDate", 25),
//         ReportColumn("Qty Sold", "NoSold", 25).withMask("### ##0.000").totalled(),
//         ReportColumn("Turnover", "Turnover", 25).withMask("### ##0.00").totalled(),
//         ReportColumn("Cost%", 20, [](const ReportContext &c) { return percentOf(c.number("Cost"), c.number("Turnover")); })
//             .withMask("##0.00")
//             .totalBy([](const ReportContext &c) { return percentOf(c.sum("Cost"), c.sum("Turnover")); }),
//     });
//     report.groupBy(QStringLiteral("InvDetDesc"), QStringLiteral("SUB-TOTAL"));
//     report.totals(QStringLiteral("TOTAL FOR PERIOD"));
//     ReportDocument document = report.layout();

#include "ReportEngine.h"

// One column: its caption, where its text comes from, its width and mask, and whether it is totalled.
struct ReportColumn {
    ReportColumn(const QString &caption, const QString &field, double widthMm)
        : caption(caption), field(field), width(widthMm) {}
    // A column whose text an expression gives instead of a field.
    ReportColumn(const QString &caption, double widthMm, ReportExpression value)
        : caption(caption), width(widthMm), value(std::move(value)) {}

    // A number mask; masked columns are right-aligned.
    ReportColumn &withMask(const QString &m) { mask = m; return *this; }
    // Summed in the group footers and the summary.
    ReportColumn &totalled() { total = true; return *this; }
    // The total of a computed column (a percentage of sums).
    ReportColumn &totalBy(ReportExpression expression) { totalValue = std::move(expression); return *this; }
    ReportColumn &aligned(Qt::Alignment a) { alignment = a; return *this; }
    ReportColumn &withDateFormat(const QString &f) { dateFormat = f; return *this; }
    // A column of one day: its caption is that day (a date in the Excel export), not a text.
    ReportColumn &withCaptionDate(const QDate &day) { captionDate = day; return *this; }

    QString caption;
    QString field;
    double width = 25; // mm
    QString mask;
    bool total = false;
    ReportExpression value;
    ReportExpression totalValue;
    Qt::Alignment alignment = {}; // default: right for masked columns, else left
    QString dateFormat;
    QDate captionDate;
};

// (part / whole) x 100, and 0 when the whole is 0 (a row without turnover has no cost percentage).
double percentOf(double part, double whole);

class StandardReport : public Report
{
public:
    StandardReport(const QString &title, const QString &company, const QString &titleLine,
                   PageOrientation orientation = PageOrientation::Portrait);

    // Lines under the title line in the page header ("Time from: All"); call before columns().
    void setHeaderLines(const QStringList &lines) { m_headerLines = lines; }
    // The detail shade (EEEEEE unless set; the first row white); call before columns().
    void setShade(const QColor &shade) { m_shade = shade; }

    // Leaves the column captions out of the page header, for a report that shows them in each group
    // header instead (addCaptions); call before columns().
    void setCaptionsInPageHeader(bool on) { m_captionsInPageHeader = on; }

    // Places the columns left to right: captions in the page header, fields in the detail band. Builds
    // the page header and footer as well.
    Band &columns(const QVector<ReportColumn> &columns);
    // The column captions in bold on a band, at `top`, over a rule.
    void addCaptions(Band &band, double top);
    // A group on the field: a header showing its value in bold, and a footer with the caption and the
    // group's totals when a caption is given.
    ReportGroup &groupBy(const QString &field, const QString &footerCaption = QString());
    // The summary band with the caption and the report's totals.
    Band &totals(const QString &caption);
    // Fills a footer or summary band with the caption and the totalled columns.
    void addTotals(Band &band, const QString &caption);
    // The page footer every report shares ("Printed: dd/MM/yyyy  HH:mm", "Page n of N"); columns()
    // builds it, a report with bands of its own calls it.
    Band &standardPageFooter();

    const QVector<ReportColumn> &columnList() const { return m_columns; }
    // Where a column starts (mm from the left margin).
    double columnLeft(int column) const;

    static constexpr double RowHeight = 5.0;

private:
    QString m_company;
    QString m_titleLine;
    QStringList m_headerLines;
    QColor m_shade = QColor(0xEE, 0xEE, 0xEE);
    bool m_captionsInPageHeader = true;
    QVector<ReportColumn> m_columns;
};
