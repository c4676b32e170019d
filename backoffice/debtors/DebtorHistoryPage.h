#pragma once
// The history page ("Debtor Invoice and Payment"): one debtor's invoices, payments and credit notes
// for a period, and "Print List", which prints the tab in view as its account report.

#include "DebtorHistory.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class RowsModel;
class TAccountReportForm;
class TQRStandardPreview;

class DebtorHistoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit DebtorHistoryPage(Database &db, QWidget *parent = nullptr);

    // btnDBTHistClick: this month's history of the debtor, on its first tab.
    void showDebtor(const QString &acc, const QString &name, const QDate &today);
    // btnExecDbtClick / DoDebtorPayHistQry.
    void DoDebtorPayHistQry();
    // cxButton22Click: the active tab's report for this account and period; nullptr when it failed.
    TQRStandardPreview *cxButton22Click();
    // The report "Print List" prints for the active tab, with its inputs set.
    std::unique_ptr<TAccountReportForm> listReport() const;

    QLabel *lblCompany, *lblAccount;
    QDateEdit *edtFrom, *edtTo;
    QTabWidget *tabs;
    RowsModel *invoices, *payments, *credits;
    QPushButton *btnExecDbt, *cxButton22, *cxButton21;

signals:
    void exitRequested();

private:
    Database &m_db;
    QString m_acc;
};
