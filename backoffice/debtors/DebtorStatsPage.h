#pragma once
// The statistics page ("Debtor Statistics"): at a glance, how much a debtor bought, paid and was
// credited, with the last twenty of each, the lines of the invoice chosen, and "Print Invoice", which
// prints that invoice as an A4 copy headed by the debtor.

#include "DebtorHistory.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class RowsModel;
class ReportDocument;
class TDM;

class DebtorStatsPage : public QWidget
{
    Q_OBJECT
public:
    explicit DebtorStatsPage(TDM &dm, QWidget *parent = nullptr);

    // btnDBStatsClick.
    void showDebtor(const QString &acc, const QString &name);
    // grdInvoicesCellClick: the lines of the invoice in that row.
    void grdInvoicesCellClick(int row);
    // btnPrintInvClick: true when the copy printed.
    bool btnPrintInvClick();

    // How the A4 copy reaches the printer (the invoice printer unless a test puts its own).
    std::function<QString(const ReportDocument &)> printA4;

    const DebtorHistory::Statistics &statistics() const { return m_stats; }
    QLabel *label(const QString &objectName) const;
    QLabel *lblAccount, *lblName;
    QTabWidget *tabs;
    RowsModel *qDBInvoices, *qInvDets, *qDBPayments, *qDBCreditNotes;
    QTableView *grdInvoices;
    QPushButton *btnPrintInv, *cxButton32;

signals:
    void exitRequested();

private:
    void setFigure(const char *prefix, const DebtorHistory::Figure &figure);

    TDM &m_dm;
    QString m_acc;
    DebtorHistory::Statistics m_stats;
};
