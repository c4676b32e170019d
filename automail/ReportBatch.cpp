/*
 * Builds the mailer's daily PDF batch and its own reorder list report. batchRows is the one table
 * of reports in mail order. Each row holds its choice flag, file name, title prefix and a factory
 * that makes a report form with its dates set. batchFileNames and BuildChosenReports both walk
 * this table, so names and files keep the same order. Each chosen form is prepared against the
 * database and then written by PrintReportToPdf. A failure at either step is recorded and the
 * batch goes on.
 */
#include "ReportBatch.h"

#include "backoffice/cashup/audit/uCashupAuditList.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/engine/ReportRender.h"
#include "backoffice/reports/sales/SalesLists.h"
#include "backoffice/reports/stock/StockReports.h"
#include "common/GlobVars.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

ReportData TfrmReorderList::read(const Database &db) const
{
    // A null stock level counts as 0, so an item with no level and a positive re-order level is
    // listed; items whose re-order level is 0 or null never are.
    return readReportRows(db,
                          QStringLiteral("SELECT StkCode, StkDesc, COALESCE(StkLevel, 0) AS StkLevel, StkLowLevel FROM Stock"
                                         " WHERE (COALESCE(StkLowLevel, 0) <> 0) AND (COALESCE(StkLevel, 0) < StkLowLevel)"
                                         " ORDER BY StkCode, StkDesc"),
                          {});
}

void TfrmReorderList::build(StandardReport &report)
{
    // The same mask serves both level columns; the column widths are 35, 85, 35 and 35.
    const QString level = QStringLiteral("### ##0.000");
    report.setData(std::move(rows));
    report.columns({ReportColumn(QStringLiteral("Code"), QStringLiteral("StkCode"), 35),
                    ReportColumn(QStringLiteral("Description"), QStringLiteral("StkDesc"), 85),
                    ReportColumn(QStringLiteral("Current Level"), QStringLiteral("StkLevel"), 35).withMask(level),
                    ReportColumn(QStringLiteral("Reorder Level"), QStringLiteral("StkLowLevel"), 35).withMask(level)});
}

bool PrintReportToPdf(const QString &fileName, const ReportDocument &document, QString *error)
{
    const RenderResult result = writeReportPdf(document, fileName);
    // error is written only on failure, and may be null.
    if (!result.ok && error)
        *error = result.error;
    return result.ok;
}

namespace {

// One row of the batch: whether it is chosen, the form with its inputs set, its title and its file.
struct BatchRow {
    bool chosen;
    QString file;
    std::function<std::unique_ptr<TReportForm>()> form;
    QString title;
};

QVector<BatchRow> batchRows(const ReportFlags &flags, bool excludeZero, const QDate &day)
{
    // Day-span forms get midnight at the start of day as both PeriodFrom and PeriodTo.
    const QDateTime at = day.startOfDay();
    const ReportPeriod period = ReportPeriod::day(day);
    auto daySpan = [at](TReportForm &form) {
        form.PeriodFrom = at;
        form.PeriodTo = at;
    };
    // The discount and void lists share TfrmDiscSummary and are told apart only by TranType ("D"
    // or "V") and their heading.
    auto lineList = [daySpan](const char *type, const char *heading) {
        return [daySpan, type, heading]() -> std::unique_ptr<TReportForm> {
            auto form = std::make_unique<TfrmDiscSummary>();
            daySpan(*form);
            form->TranType = QString::fromLatin1(type);
            form->lblTrHeading = QString::fromLatin1(heading);
            return form;
        };
    };
    // ofPeriod and ofDays are template lambdas, called with an explicit type (operator()<Form>) to
    // give one factory per form class. The first sets a ReportPeriod for the day, and the second
    // sets the From/To pair.
    auto ofPeriod = [period]<typename Form>() {
        return [period]() -> std::unique_ptr<TReportForm> {
            auto form = std::make_unique<Form>();
            form->period = period;
            return form;
        };
    };
    auto ofDays = [daySpan]<typename Form>() {
        return [daySpan]() -> std::unique_ptr<TReportForm> {
            auto form = std::make_unique<Form>();
            daySpan(*form);
            return form;
        };
    };
    // This order is the mail's attachment order. The cash-up audit is always chosen and always
    // last. Each title is a prefix that gets the short date appended.
    return {
        {flags.payType, QStringLiteral("PayType.pdf"), ofPeriod.operator()<TfrmPayTypeRep>(), QStringLiteral("Payment Type Summary for ")},
        {flags.discount, QStringLiteral("Discounts.pdf"), lineList("D", "Discount"), QStringLiteral("Line Item Discount List for ")},
        {flags.voids, QStringLiteral("Voids.pdf"), lineList("V", "Void"), QStringLiteral("Line Item Void List for ")},
        {flags.overrides, QStringLiteral("Overrides.pdf"), ofDays.operator()<TfrmPOverideSummary>(), QStringLiteral("Line Item Price Override List for ")},
        {flags.invSummary, QStringLiteral("InvSummary.pdf"), ofPeriod.operator()<TfrmInvSummary>(), QStringLiteral("Invoice Summary for ")},
        {flags.itemTurnover, QStringLiteral("ItemTurnover.pdf"), ofPeriod.operator()<TfrmItmTurnList>(), QStringLiteral("Item Turnover List or ")},
        {flags.adjust, QStringLiteral("ItemAdjust.pdf"), ofDays.operator()<TfrmStkAdjust>(), QStringLiteral("Inventory Level Adjustment History for ")},
        {flags.stockMove, QStringLiteral("StockMove.pdf"),
         [daySpan, excludeZero]() -> std::unique_ptr<TReportForm> {
             auto form = std::make_unique<TfrmStockMvtList>();
             daySpan(*form);
             form->ZeroFilter = excludeZero;
             return form;
         },
         QStringLiteral("Stock Movement List for ")},
        {flags.reorder, QStringLiteral("StockOrder.pdf"), [] { return std::unique_ptr<TReportForm>(new TfrmReorderList); }, QStringLiteral("Stock Reoder List for ")},
        {true, QStringLiteral("CashupAudit.pdf"),
         [day]() -> std::unique_ptr<TReportForm> {
             auto form = std::make_unique<TfrmCashupAudit>();
             form->AuditDate = day;
             return form;
         },
         QStringLiteral("Cashup Audit Summary for ")},
    };
}

} // namespace

QStringList batchFileNames(const ReportFlags &flags)
{
    QStringList names;
    // The factories are never called here, so the day and zero filter passed in have no effect on
    // the names.
    for (const BatchRow &row : batchRows(flags, false, TDM::programNow().date()))
        if (row.chosen)
            names << row.file;
    return names;
}

BatchResult BuildChosenReports(const Database &db, const ReportFlags &flags, bool excludeZero, const QDate &day, const QString &folder)
{
    // Pending events are handled before the first report and again after each written or failed
    // PDF, so the window keeps answering during a long batch.
    QCoreApplication::processEvents();
    // The period texts the pickers would have left, for anything that shows them.
    GlobVars::FilterFromText = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    GlobVars::FilterToText = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    const QString date = UReports::shortDate(day.startOfDay());

    BatchResult result;
    for (const BatchRow &row : batchRows(flags, excludeZero, day)) {
        if (!row.chosen)
            continue;
        const QString path = QDir(folder).filePath(row.file);
        // A file of an earlier batch never stands in for this one.
        QFile::remove(path);
        ReportDocument document;
        try {
            // Making the form, labelling it and preparing it share one try. Any std::exception
            // there is recorded with pdfStep false, and the report is skipped with its old file
            // already removed.
            std::unique_ptr<TReportForm> form = row.form();
            form->RepLabel = row.title + date;
            document = form->prepare(db);
            form->PageTotal = document.pageCount();
        } catch (const std::exception &e) {
            result.failed.push_back({row.file, QString::fromLocal8Bit(e.what()), false});
            continue;
        }
        QString error;
        // A written file is listed by its full path; a PDF that could not be written is recorded
        // with pdfStep true.
        if (PrintReportToPdf(path, document, &error))
            result.written << path;
        else
            result.failed.push_back({row.file, error, true});
        QCoreApplication::processEvents();
    }
    return result;
}
