#pragma once
// Supplier payments ("GRV Payment"), a supplier's purchase and payment history ("Supplier Pay/Grv
// Hist") and a supplier's statistics ("CreditorStats").

#include "SupplierPayments.h"
#include "backoffice/stock/EditableRowsModel.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class PaymentPage : public QWidget
{
    Q_OBJECT
public:
    PaymentPage(Database &db, QWidget *parent = nullptr);

    // "Batch Payment": any supplier, or all, chosen from the list.
    void startOpen();
    // The supplier list's "Payment": that supplier's unpaid GRVs at once.
    void startFixed(const SupplierRecord &supplier);
    SupplierPayments::Mode mode() const { return m_mode; }

    QComboBox *supplierList() const { return cmbClients; }
    QLabel *accountLabel() const { return m_account; }
    QLabel *addressLabel(int line) const { return m_address[line]; }
    QTableView *grid() const { return m_view; }
    EditableRowsModel *model() const { return m_model; }
    QPushButton *saveButton() const { return btnGrvPaySave; }

    enum Columns { NumberColumn, DateColumn, SupplierColumn, TotalColumn, PaidColumn, BalanceColumn, TenderColumn };

signals:
    // Back to the supplier list; or home, when the open mode finds nothing to pay.
    void exitRequested();
    void homeRequested();

public slots:
    void cmbClientsPropertiesCloseUp();
    void btnGrvPaySaveClick();
    void btnGrvSaveExitClick() { emit exitRequested(); }

private:
    void chooseSupplier(const QString &company);
    void clearChoice();

    Database &m_db;
    SupplierPayments m_payments;
    SupplierPayments::Mode m_mode = SupplierPayments::Mode::Open;
    QComboBox *cmbClients;
    QLabel *m_account;
    QLabel *m_address[3];
    EditableRowsModel *m_model;
    QTableView *m_view;
    QPushButton *btnGrvPaySave, *btnGrvSaveExit;
};

class SupplierHistoryPage : public QWidget
{
    Q_OBJECT
public:
    SupplierHistoryPage(Database &db, QWidget *parent = nullptr);

    // btnSppHistClick: this month's purchases, payments and debit notes of the supplier.
    void start(const SupplierRecord &supplier);

    enum class List { Purchases, Payments };
    struct Filter {
        List list = List::Purchases;
        QString account;
        QDate from, to;
    };
    // The printed list: set by the main window to the purchases or the supplier payments report.
    std::function<void(const Filter &, const QString &heading)> printList;

    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QTabWidget *tabs() const { return m_tabs; }
    RowsModel *purchases() const { return m_purchases; }
    RowsModel *payments() const { return m_paymentRows; }
    RowsModel *debitNotes() const { return m_debitNotes; }
    QPushButton *printButton() const { return cxButton2; }

signals:
    void exitRequested();

public slots:
    // "Refresh Query" (DoSuppPayHistQry).
    void btnSuppHistClick();
    void cxButton2Click();

private:
    Database &m_db;
    SupplierPayments m_payments;
    SupplierRecord m_supplier;
    QLineEdit *m_account, *m_company;
    QDateEdit *m_from, *m_to;
    QTabWidget *m_tabs;
    RowsModel *m_purchases, *m_paymentRows, *m_debitNotes;
    QPushButton *btnSuppHist, *cxButton2, *btnSUppExit;
};

class SupplierStatsPage : public QWidget
{
    Q_OBJECT
public:
    SupplierStatsPage(Database &db, QWidget *parent = nullptr);

    // btnSummaryClick.
    void start(const SupplierRecord &supplier);

    // The value shown beside a caption of a tab ("# GRV's:", "Last Spend:"), by the tab's index; a caption
    // that more than one block of the tab carries is found by its block's title ("Payment Statistics").
    QString shown(int tab, const QString &caption, const QString &block = QString()) const;
    QTabWidget *tabs() const { return m_tabs; }
    QTableView *grvGrid() const { return grdGrvs; }
    RowsModel *grvs() const { return m_grvs; }
    RowsModel *grvLines() const { return m_grvLines; }
    RowsModel *payments() const { return m_paymentRows; }
    RowsModel *debitNotes() const { return m_debitNotes; }

signals:
    void exitRequested();

public slots:
    void grdGrvsCellClick();

private:
    struct Shown {
        int tab;
        QString block, caption;
        QLabel *label;
    };
    // The value's label; any block of the tab when block is empty.
    QLabel *valueLabel(int tab, const QString &block, const QString &caption) const;

    Database &m_db;
    SupplierPayments m_payments;
    QLineEdit *m_account, *m_company;
    QTabWidget *m_tabs;
    QTableView *grdGrvs;
    RowsModel *m_grvs, *m_grvLines, *m_paymentRows, *m_debitNotes;
    QVector<Shown> m_values;
};
