#pragma once
// The debtor list ("Client/Debtor Information"): every account with its contact, telephone and
// balance, and the buttons that lead to the edit, payment, history, statistics and journal of the
// selected debtor, each by the user's rights. "Print" drops down the debtor list and the statement.

#include "DebtorAccounts.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>

class QAction;
class QMenu;
class QPushButton;
class QTableView;

class DebtorListPage : public QWidget
{
    Q_OBJECT
public:
    explicit DebtorListPage(Database &db, QWidget *parent = nullptr);

    // mnuDebtorNfoClick: lists the debtors and sets the buttons.
    void showPage();
    // The selected debtor; nullopt on an empty list.
    std::optional<Debtor> currentDebtor() const;
    void selectDebtor(qint64 id);

    QTableView *grid() const { return m_grid; }
    RowsModel *model() const { return m_model; }
    QPushButton *button(const QString &objectName) const;
    QAction *MenuItem44 = nullptr; // "Debtor List"
    QAction *MenuItem53 = nullptr; // "Statement"

signals:
    void addRequested();
    void editRequested(const Debtor &debtor);
    void paymentRequested(const Debtor &debtor);
    void historyRequested(const Debtor &debtor);
    void statisticsRequested(const Debtor &debtor);
    void creditNoteRequested(const Debtor &debtor);
    void debtorListRequested();
    void statementRequested(const Debtor &debtor);
    void exitRequested();

public slots:
    void btnEditCLientClick();
    void btnDelCLientClick();

private:
    void applyState();
    // Runs the signal with the selected debtor, or tells that the list is empty.
    void withDebtor(void (DebtorListPage::*signal)(const Debtor &));

    Database &m_db;
    RowsModel *m_model;
    QTableView *m_grid;
    QPushButton *btnNewClient, *btnEditCLient, *btnDelCLient, *btnPrint, *btnExitClient;
    QPushButton *btnPayment, *btnDBTHist, *btnDBStats, *btnCrNote;
    QMenu *m_printMenu;
};
