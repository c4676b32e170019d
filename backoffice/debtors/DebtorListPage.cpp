/*
 * Shows every debtor from the Debtors table in a read-only grid and turns the buttons below it
 * into signals that carry the selected debtor, which the enclosing page stack acts on. The
 * selection is the only state kept: currentDebtor rereads that debtor from the database by the
 * row's key each time it is asked, so each signal carries what is stored rather than the grid's
 * copy. showPage reloads the rows, puts the selection back on the same debtor and then
 * re-evaluates which buttons the user may press.
 */
#include "DebtorListPage.h"

#include "DebtorPageParts.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DebtorListPage::DebtorListPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("DebtorsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(QStringLiteral("Client/Debtor Information"), QStringLiteral("List of Clients/Debtors on file"), this));

    m_model = new RowsModel(this);
    using C = RowsModel::Column;
    m_model->setColumns({{QStringLiteral("DbtAcc"), QStringLiteral("Acc No")},
                         {QStringLiteral("DbtCompany"), QStringLiteral("Name")},
                         {QStringLiteral("DbtCntact"), QStringLiteral("Contact")},
                         {QStringLiteral("DbtTel"), QStringLiteral("Telephone")},
                         {QStringLiteral("DbtBalance"), QStringLiteral("Balance"), C::Money}});
    // Column 1, the name, takes the spare width.
    m_grid = listGrid(m_model, QStringLiteral("grdDebtors"), 1, this);
    layout->addWidget(m_grid, 1);

    auto make = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnNewClient = make("btnNewClient", "Add new");
    btnEditCLient = make("btnEditCLient", "Edit");
    btnDelCLient = make("btnDelCLient", "Delete");
    btnPrint = make("btnPrint", "Print");
    btnExitClient = make("btnExitClient", "Exit");
    btnPayment = make("btnPayment", "Payment");
    btnDBTHist = make("btnDBTHist", "History");
    btnDBStats = make("btnDBStats", "Statistics");
    btnCrNote = make("btnCrNote", "Credit Note");
    // Print has no click action of its own; it only drops down this menu, and only the statement
    // entry needs a selected debtor.
    m_printMenu = new QMenu(this);
    MenuItem44 = m_printMenu->addAction(QStringLiteral("Debtor List"));
    MenuItem53 = m_printMenu->addAction(QStringLiteral("Statement"));
    btnPrint->setMenu(m_printMenu);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNewClient, btnEditCLient, btnDelCLient, btnPrint})
        buttons->addWidget(b);
    buttons->addSpacing(24);
    for (QPushButton *b : {btnPayment, btnDBTHist, btnDBStats, btnCrNote})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnExitClient);
    layout->addLayout(buttons);

    connect(btnNewClient, &QPushButton::clicked, this, &DebtorListPage::addRequested);
    connect(btnEditCLient, &QPushButton::clicked, this, &DebtorListPage::btnEditCLientClick);
    // A double-click goes through the same slot as the Edit button, so it meets the same
    // empty-list notice and rights check.
    connect(m_grid, &QTableView::doubleClicked, this, &DebtorListPage::btnEditCLientClick);
    connect(btnDelCLient, &QPushButton::clicked, this, &DebtorListPage::btnDelCLientClick);
    connect(btnExitClient, &QPushButton::clicked, this, &DebtorListPage::exitRequested);
    // These four pass the selected debtor along; when no debtor can be read, nothing is emitted.
    connect(btnPayment, &QPushButton::clicked, this, [this] { withDebtor(&DebtorListPage::paymentRequested); });
    connect(btnDBTHist, &QPushButton::clicked, this, [this] { withDebtor(&DebtorListPage::historyRequested); });
    connect(btnDBStats, &QPushButton::clicked, this, [this] { withDebtor(&DebtorListPage::statisticsRequested); });
    connect(btnCrNote, &QPushButton::clicked, this, [this] { withDebtor(&DebtorListPage::creditNoteRequested); });
    connect(MenuItem44, &QAction::triggered, this, &DebtorListPage::debtorListRequested);
    connect(MenuItem53, &QAction::triggered, this, [this] { withDebtor(&DebtorListPage::statementRequested); });
}

QPushButton *DebtorListPage::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

void DebtorListPage::showPage()
{
    // Remembers the selected debtor before the reload, or -1 when there is none, so the selection
    // can follow it after the rows change.
    const qint64 current = currentDebtor() ? currentDebtor()->id : -1;
    showingDbErrors([&] {
        m_model->load(m_db, {QStringLiteral("SELECT DbtID, DbtAcc, DbtCompany, DbtCntact, DbtTel, DbtBalance FROM Debtors ORDER BY DbtID"), {}});
    });
    // The selection falls back to the first row when the remembered debtor is no longer listed,
    // e.g. right after it was deleted.
    selectDebtor(current);
    applyState();
}

void DebtorListPage::selectDebtor(qint64 id)
{
    const int row = m_model->rowOfKey(id);
    // rowOfKey gives a negative row for a key the model does not hold; row 0 is then selected
    // instead.
    m_grid->selectRow(row >= 0 ? row : 0);
}

std::optional<Debtor> DebtorListPage::currentDebtor() const
{
    const QModelIndex index = m_grid->currentIndex();
    // The row count is checked before the index, so an empty list gives nullopt without a query.
    if (m_model->rowCount() == 0)
        return std::nullopt;
    // Without a current index the first row is taken, matching selectDebtor's fallback.
    const int row = index.isValid() ? index.row() : 0;
    std::optional<Debtor> debtor;
    // The debtor is reread by the row's key; a database error is reported and leaves the result
    // nullopt.
    showingDbErrors([&] { debtor = DebtorAccounts(m_db).byId(m_model->keyAt(row)); });
    return debtor;
}

void DebtorListPage::applyState()
{
    // Whether the list is empty and the user's rights decide each button; Exit is never disabled.
    const DebtorButtons b = DebtorAccounts::buttons(m_model->rowCount() == 0, GlobVars::UserRights);
    btnNewClient->setEnabled(b.add);
    btnEditCLient->setEnabled(b.edit);
    btnDelCLient->setEnabled(b.del);
    btnPrint->setEnabled(b.print);
    btnPayment->setEnabled(b.payment);
    btnDBTHist->setEnabled(b.history);
    btnDBStats->setEnabled(b.statistics);
    btnCrNote->setEnabled(b.creditNote);
}

void DebtorListPage::withDebtor(void (DebtorListPage::*signal)(const Debtor &))
{
    // Emits through the member-function pointer only when a debtor could be read; otherwise
    // nothing happens at all.
    if (const std::optional<Debtor> debtor = currentDebtor())
        emit(this->*signal)(*debtor);
}

void DebtorListPage::btnEditCLientClick()
{
    // An empty master file is reported to the user instead of silently doing nothing.
    if (m_model->rowCount() == 0) {
        ShowNotify(QStringLiteral("Debtor Master File is empty"), 1, 1, false);
        return;
    }
    // The double-click path reaches here even when the user's rights disabled Edit, so the
    // button's state is checked again.
    if (!btnEditCLient->isEnabled())
        return;
    withDebtor(&DebtorListPage::editRequested);
}

void DebtorListPage::btnDelCLientClick()
{
    // Deletes the selected debtor by its id, then reloads; since that debtor is gone, showPage
    // selects the first row.
    const std::optional<Debtor> debtor = currentDebtor();
    if (!debtor)
        return;
    showingDbErrors([&] { DebtorAccounts(m_db).remove(debtor->id); });
    showPage();
}
