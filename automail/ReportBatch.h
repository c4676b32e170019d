#pragma once
// The mailer's report batch: for one trading date, every report the settings choose and always the
// cash-up audit, each laid out by the report engine and written straight to its PDF file of a fixed
// name in the working folder. Only the files this batch wrote are handed back, in the mail's order;
// a report that fails is named with its reason and left out, so a mail never carries another day's file.
//
//     BatchResult batch = BuildChosenReports(db, flags, excludeZero, day, folder);
//     mail(batch.written);                  // PayType.pdf ... CashupAudit.pdf, those that were written
//     for (const BatchFailure &f : batch.failed) log(f.file, f.error);

#include "backoffice/reports/ReportRows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class Database;

// The nine report choices of the settings window.
struct ReportFlags {
    bool payType = false, discount = false, voids = false, overrides = false, invSummary = false;
    bool itemTurnover = false, adjust = false, stockMove = false, reorder = false;
    bool operator==(const ReportFlags &) const = default;
};

struct BatchFailure {
    QString file;  // "Voids.pdf"
    QString error; // why it was not written
    bool pdfStep = false; // the report was laid out but its PDF could not be written
};

struct BatchResult {
    QStringList written; // full paths, in the order the mail attaches them
    QVector<BatchFailure> failed;
};

// The file names of the batch in their order; the cash-up audit's is last and always there.
QStringList batchFileNames(const ReportFlags &flags);

// Renders the batch for day into folder. Never throws.
BatchResult BuildChosenReports(const Database &db, const ReportFlags &flags, bool excludeZero, const QDate &day, const QString &folder);

// Writes one prepared report to fileName (whole or not at all); false with error when it could not.
bool PrintReportToPdf(const QString &fileName, const ReportDocument &document, QString *error = nullptr);

// The mailer's own reorder list: every item with a re-order level whose stock is below it.
class TfrmReorderList : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item Turnover"); }

protected:
    ReportData read(const Database &db) const override;
    void build(StandardReport &report) override;
};
