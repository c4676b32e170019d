#pragma once
// The report form every report is built on: the inputs its launcher sets (period, report date, the title
// line in RepLabel), prepare() that runs the report's bound queries through its rules and lays it out
// once on the band engine (company name, title line, column captions, shaded rows, "Printed:" and
// "Page n of N" in the footer), and the page count of that layout. A form is never shown as a window.

#include "engine/StandardReport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class Database;

class TReportForm
{
public:
    virtual ~TReportForm() = default;

    // Inputs the launcher sets before preparing.
    QDateTime PeriodFrom, PeriodTo; // first and last day of the period
    QDateTime ReportDate;           // the day of a single-date report
    int PageTotal = 0;              // pages of the prepared report
    QString RepLabel;               // the title line; some reports set their own while they prepare

    // The name the preview shows and the exported file takes.
    virtual QString reportTitle() const = 0;
    // Runs the queries and lays the report out, "Printed:" at printedAt (the data module's clock when
    // none is given). Throws DbError when a query fails.
    ReportDocument prepare(const Database &db);
    ReportDocument prepare(const Database &db, const QDateTime &printedAt);
    // Runs the queries and lays out the first page and as much more as a moment allows; the job keeps
    // the form and lays out the rest while a preview shows it. Throws DbError when a query fails.
    static std::shared_ptr<ReportLayoutJob> prepareInStages(std::shared_ptr<TReportForm> form, const Database &db);
    static std::shared_ptr<ReportLayoutJob> prepareInStages(std::shared_ptr<TReportForm> form, const Database &db,
                                                            const QDateTime &printedAt);

protected:
    // Runs the report's queries (and may set the title line).
    virtual void compute(const Database &db) = 0;
    // Declares the bands from what compute() found.
    virtual void build(StandardReport &report) = 0;
    virtual PageOrientation orientation() const { return PageOrientation::Portrait; }
};

// One entry of a band line: a text, or a figure with its mask, which prints as the mask gives it and is
// a number in the Excel export.
struct BandValue {
    BandValue(const QString &text) : value(text) {}
    BandValue(const char *text) : value(QString::fromUtf8(text)) {}
    BandValue(double number, const QString &mask) : value(number), mask(mask) {}
    QVariant value;
    QString mask;
};

// Places the value on the band as a text or, with a mask, as a figure.
BandItem &addBandValue(Band &band, const QRectF &rect, const BandValue &value);

// A band line of values, left to right in the given widths (mm); all but the first right-aligned.
void addBandLine(Band &band, double top, const QVector<BandValue> &values, const QVector<double> &widths, bool bold = false);

// The shades of the detail rows.
namespace ReportShade {
inline const QColor Standard(0xEE, 0xEE, 0xEE);
inline const QColor Comparison(0xEF, 0xEF, 0xEF); // weekly, monthly and daily comparisons
inline const QColor SubDetail(0xEA, 0xEA, 0xEA);  // time-sales and hourly lists
}
