/*
 * Builds the cash-up audit report for one date. compute reads the captions of payment types 3 to 5
 * from the System row and every SuAudit row of AuditDate into CashupAuditRow values held in cents,
 * then sorts and groups them by cashier. build turns those rows into report fields, masked columns
 * and one header caption per type. ShowCashupAuditReport hands the form to the report launcher
 * behind a date picker. compute must run before build, because build reads only rows and captions.
 */
#include "uCashupAuditList.h"

#include "backoffice/reports/UReports.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <algorithm>

bool CashupAuditRow::imbalanced() const
{
    // Each type on its own, in cents: a surplus on one type never hides a shortage on another.
    for (int type = 0; type < Shown; ++type)
        if (difference(type) != 0)
            return true;
    // Type 6 sits outside the Shown arrays, so it is compared on its own; a row that balances on
    // all six shown types is still marked when only type 6 differs.
    return type6Counted != type6Actual;
}

void TfrmCashupAudit::compute(const Database &db)
{
    // Indexes 2 to 4 start empty and stay empty when System has no row, so those group captions
    // print blank.
    captions = {QStringLiteral("Cash"), QStringLiteral("Card"), QString(), QString(), QString(), QStringLiteral("Petty Cash")};
    // The captions of types 3 to 5 as the settings row names them, so the mailer shows the same.
    QSqlQuery names = db.exec(QStringLiteral("SELECT PType3, PType4, PType5 FROM System"));
    if (names.next())
        for (int i = 0; i < 3; ++i)
            captions[size_t(2 + i)] = names.value(i).toString().trimmed();

    // Cleared first so that a second prepare on the same form replaces the earlier date's rows
    // rather than adding to them.
    rows.clear();
    // The half-open range from midnight of AuditDate to midnight of the next day takes every time
    // on that date. Each type has a pair of columns, actual then counted, starting at index 2, so
    // type t reads columns 2+2t and 3+2t: card, type 1, reads SuCardT and SuCardB at 4 and 5.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SuCashier, SuTime, SuCashT, SuCashB, SuCardT, SuCardB, SuPT3T, SuPT3B, SuPT4T, SuPT4B, "
                                         "SuPT5T, SuPT5B, SuRemT, SuRemB, SuPT6T, SuPT6B, SuId FROM SuAudit WHERE SuDate >= ? AND SuDate < ?"),
                          {AuditDate.startOfDay(), AuditDate.addDays(1).startOfDay()});
    QVector<std::pair<qint64, CashupAuditRow>> read;
    while (q.next()) {
        CashupAuditRow r;
        r.cashier = q.value(0).toString();
        r.time = q.value(1).toString();
        for (int type = 0; type < CashupAuditRow::Shown; ++type) {
            // Amounts become whole cents here, so imbalanced and difference compare integers
            // rather than doubles.
            r.actual[size_t(type)] = roundCents(q.value(2 + 2 * type).toDouble());
            r.counted[size_t(type)] = roundCents(q.value(3 + 2 * type).toDouble());
        }
        r.type6Actual = roundCents(q.value(14).toDouble());
        r.type6Counted = roundCents(q.value(15).toDouble());
        // SuId is kept beside the row only as the last sort tie-break.
        read.push_back({q.value(16).toLongLong(), r});
    }
    db.throwIfReadFailed(q);
    // By cashier (names that differ only in case are one cashier) and time, the same on every engine.
    std::stable_sort(read.begin(), read.end(), [](const auto &a, const auto &b) {
        // Folded keys place "anna" and "ANNA" together. Time compares as text, and SuId settles
        // equal times so the order does not depend on the engine's row order.
        const QString ka = a.second.cashier.toCaseFolded(), kb = b.second.cashier.toCaseFolded();
        if (ka != kb)
            return ka < kb;
        if (a.second.time != b.second.time)
            return a.second.time < b.second.time;
        return a.first < b.first;
    });
    QString groupKey, groupName;
    for (auto &[id, r] : read) {
        // A group is headed by the spelling of its first line.
        if (r.cashier.toCaseFolded() != groupKey) {
            groupKey = r.cashier.toCaseFolded();
            groupName = r.cashier;
        }
        // Sorting makes the lines of one folded name adjacent, so every line takes the spelling of
        // the group's first line. For example, "ANNA" at 09:00 and "anna" at 10:00 both print as
        // "ANNA", and groupBy on Cashier sees a single group.
        r.cashier = groupName;
        rows.push_back(r);
    }
}

void TfrmCashupAudit::build(StandardReport &report)
{
    // Field names encode the type index with A, C and D for actual, counted and difference, so
    // type 2 is A2, C2 and D2. The columns below must use the same names.
    QStringList fields{QStringLiteral("Cashier"), QStringLiteral("Time")};
    for (int type = 0; type < CashupAuditRow::Shown; ++type)
        fields << QStringLiteral("A%1").arg(type) << QStringLiteral("C%1").arg(type) << QStringLiteral("D%1").arg(type);
    fields << QStringLiteral("Mark");
    QVector<QVariantList> data;
    for (const CashupAuditRow &r : rows) {
        QVariantList values{r.cashier, r.time};
        // Cents are divided by 100 to give currency values for the money mask.
        for (int type = 0; type < CashupAuditRow::Shown; ++type)
            values << r.actual[size_t(type)] / 100.0 << r.counted[size_t(type)] / 100.0 << r.difference(type) / 100.0;
        // The mark comes from imbalanced, so a line can carry a star from a type 6 difference even
        // though type 6 has no columns.
        values << (r.imbalanced() ? QStringLiteral("*") : QStringLiteral(" "));
        data.push_back(values);
    }
    report.setData(ReportData(fields, data));
    report.setShade(ReportShade::Comparison);
    report.setHeaderLines({QStringLiteral("( * indicates imbalance )"), QString()});

    const QString money = QStringLiteral("### ##0.00");
    const double timeWidth = 13, markWidth = 6;
    // Cashier has no column because it heads each group. The width left after Time and Mark is
    // shared by 18 amount columns, three per type: a content width of 277 gives (277 - 13 - 6) /
    // 18, about 14.33 each.
    const double amountWidth = (report.contentWidth() - timeWidth - markWidth) / (3 * CashupAuditRow::Shown);
    QVector<ReportColumn> columns{ReportColumn(QStringLiteral("Time"), QStringLiteral("Time"), timeWidth)};
    for (int type = 0; type < CashupAuditRow::Shown; ++type) {
        columns << ReportColumn(QStringLiteral("Actual"), QStringLiteral("A%1").arg(type), amountWidth).withMask(money)
                << ReportColumn(QStringLiteral("Counted"), QStringLiteral("C%1").arg(type), amountWidth).withMask(money)
                << ReportColumn(QStringLiteral("Diff"), QStringLiteral("D%1").arg(type), amountWidth).withMask(money);
    }
    columns << ReportColumn(QString(), QStringLiteral("Mark"), markWidth).aligned(Qt::AlignHCenter | Qt::AlignVCenter);
    report.columns(columns);

    // Each type's caption over its three columns, in the header line kept free for them.
    Band &header = report.pageHeader(0);
    const double top = 6.0 * 3;
    for (int type = 0; type < CashupAuditRow::Shown; ++type) {
        // Column 0 is Time, so type t's Actual column is column 1+3t. The caption spans its three
        // columns, inset 0.5 on each side, and the rule under it is inset 1.5.
        const double left = report.columnLeft(1 + 3 * type);
        header.text({left + 0.5, top, 3 * amountWidth - 1.0, 6}, captions[size_t(type)]).bold().center();
        header.line(left + 1.5, top + 5.5, left + 3 * amountWidth - 1.5, top + 5.5, 0.15);
    }
    report.groupBy(QStringLiteral("Cashier")).restartShading().repeatHeader();
}

TQRStandardPreview *ShowCashupAuditReport(const Database &db, QWidget *parent)
{
    UReports::Launcher audit;
    audit.name = QStringLiteral("ShowCashupAuditReport");
    audit.picker = UReports::Picker::ReportDate;
    audit.pickerText = QStringLiteral("Cashup AUdit");
    audit.form = [] { return std::make_unique<TfrmCashupAudit>(); };
    audit.inputs = [](TReportForm &form) {
        GlobVars::SlipDate = UReports::RepFromDate;
        // The launcher passes back the generic form, so this cast relies on the form factory above
        // always creating a TfrmCashupAudit.
        static_cast<TfrmCashupAudit &>(form).AuditDate = UReports::RepFromDate.date();
    };
    audit.title = [] { return QStringLiteral("Cashup Audit List for ") + UReports::dayDate(UReports::RepFromDate); };
    return UReports::launch(audit, db, parent);
}
