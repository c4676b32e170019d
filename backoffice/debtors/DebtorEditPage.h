#pragma once
// The debtor edit page ("Client/Debtor Details"): one account's details on its "General" tab. A new
// account takes its number here; an existing one keeps it. The balance is shown, never typed: it moves
// only through payments, journals and the take-on.

#include "DebtorAccounts.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class DebtorEditPage : public QWidget
{
    Q_OBJECT
public:
    explicit DebtorEditPage(Database &db, QWidget *parent = nullptr);

    // btnNewClientClick: an empty account with its first values, the account number to be typed.
    void startNew();
    // btnEditCLientClick: the debtor's details, its number fixed.
    void startEdit(const Debtor &debtor);
    bool adding() const { return m_adding; }
    // What the page holds now.
    Debtor debtor() const;

    QLineEdit *edtAcc, *edtName, *edtAdd1, *edtAdd2, *edtAdd3, *edtPAdd, *edtTel, *edtMobile, *edtFax, *edtContact, *edtEmail;
    QDoubleSpinBox *edtDisc, *edtCrLim;
    QRadioButton *rdWarn, *rdBlock;
    QLabel *lblBalance;
    QComboBox *cmbTerms;
    QSpinBox *edtPList;
    QCheckBox *chkFullInv;
    QPushButton *btnSaveClients, *btnCltExit;
    QTabWidget *tabs;

signals:
    // A debtor was saved (the page has already started the next new one after an add).
    void saved(qint64 id, bool added);
    void closed();

public slots:
    void btnSaveClientsClick();
    void btnCltExitClick() { emit closed(); }

private:
    void show(const Debtor &debtor, bool adding);

    Database &m_db;
    Debtor m_debtor;
    bool m_adding = false;
};
