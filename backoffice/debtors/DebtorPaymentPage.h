#pragma once
// The payment page ("Debtor Payment"): the open invoices of one debtor, or of all of them, and the
// payment in either mode: an amount typed against each invoice ("Pay each invoice individually"), or a
// lump sum settled oldest first ("Pay a lump sum amount and reconcile with invoices oldest to newest").
// The amounts typed stay in this page's rows until "Save".

#include "DebtorPayments.h"

#include <QAbstractTableModel>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// The open-invoice grid: "Invoice No", "Date", "Debtor", "Total", "Paid", "Balance" and "Tendered",
// the only column typed into (a number, kept in cents).
class OpenInvoicesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    enum Column { InvoiceNo, Date, Debtor, Total, Paid, Balance, Tendered, ColumnCount };

    void setInvoices(QVector<OpenInvoice> invoices);
    const QVector<OpenInvoice> &invoices() const { return m_rows; }
    void setEditable(bool on);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QVector<OpenInvoice> m_rows;
    bool m_editable = true;
};

class DebtorPaymentPage : public QWidget
{
    Q_OBJECT
public:
    explicit DebtorPaymentPage(TDM &dm, QWidget *parent = nullptr);

    // btnPaymentClick: the selected debtor's invoices at once, the debtor fixed.
    void openForDebtor(const QString &acc, const QString &name);
    // Payment1Click: every debtor offered, none chosen yet.
    void openFromMenu();
    bool openedFromList() const { return m_fromList; }

    // cmbDebtorsPropertiesCloseUp: the open invoices of the chosen entry ("All Debtors" first).
    void cmbDebtorsPropertiesCloseUp();
    // rdPayModePropertiesChange: the grid in mode 0, the amount in mode 1.
    void rdPayModePropertiesChange();
    DebtorPayments::Mode payMode() const;
    QString PayModeName() const { return DebtorPayments::PayModeName(payMode()); }
    // "Save".
    void cxButton17Click();
    void btnDbtPayExitClick();

    QComboBox *cmbDebtors;
    QLabel *lblAdd1, *lblAdd2, *lblAdd3, *lblAccNo;
    QTableView *grdPayments;
    OpenInvoicesModel *model;
    QRadioButton *rdMode0, *rdMode1;
    QLineEdit *edtFullPay;
    QPushButton *cxButton17, *btnDbtPayExit;

    DebtorPayments &payments() { return m_payments; }

signals:
    // Back to the debtor list (opened from it) or to the home page.
    void backToList();
    void finished();

private:
    void clearDebtor();
    void leave();

    TDM &m_dm;
    DebtorPayments m_payments;
    QButtonGroup *rdPayMode;
    bool m_fromList = false;
};
