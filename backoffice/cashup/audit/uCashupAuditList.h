#pragma once
// TfrmCashupAudit: the "Cashup Audit List" of one date, titled "Payment Breakdown". One line per cash-up
// the tills recorded (SuAudit), grouped by cashier in time order: for cash, card, payment types 3 to 5
// and petty cash the amount per the system (Actual), the amount counted and the difference, and a "*"
// on every line where any type's counted amount differs from its actual one.
//
// The main window (End of Day > "Cashup Audit") asks the date and previews it; the mailer renders the
// same form to PDF:
//     TfrmCashupAudit audit;
//     audit.AuditDate = day;
//     audit.RepLabel = "Cashup Audit Summary for " + ...;
//     ReportDocument document = audit.prepare(db);

#include "backoffice/reports/ReportForm.h"

#include <QDate>
#include <array>

class QWidget;
class TQRStandardPreview;

// One recorded cash-up, in cents. The six shown types: cash, card, types 3 to 5 and petty cash.
struct CashupAuditRow {
    static constexpr int Shown = 6;
    QString cashier;
    QString time;
    std::array<qint64, Shown> actual{}, counted{};
    qint64 type6Actual = 0, type6Counted = 0; // kept by the tills, not shown, still compared
    qint64 difference(int type) const { return counted[size_t(type)] - actual[size_t(type)]; }
    // True when any type's counted amount differs from its actual one.
    bool imbalanced() const;
};

class TfrmCashupAudit : public TReportForm
{
public:
    QDate AuditDate;
    // What the last prepare read: the rows in print order and the captions of the six groups.
    QVector<CashupAuditRow> rows;
    std::array<QString, CashupAuditRow::Shown> captions;

    QString reportTitle() const override { return QStringLiteral("Payment Breakdown"); }

protected:
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

// End of Day > "Cashup Audit": the date picker, then the audit of that date in the preview. nullptr
// when the picker was cancelled. Database errors are thrown (DbError).
TQRStandardPreview *ShowCashupAuditReport(const Database &db, QWidget *parent = nullptr);
