/*
 * Shows every debtor's account, name and balance in an editable grid and captures the balances as
 * opening balances. The constructor loads the rows through FormShow. Each edit to the Balance
 * column goes through setBalance, which parses the text into m_rows and rewrites the cell. "Update
 * Statement" asks twice, then hands m_rows to DebtorJournals::CaptureOpeningBalances.
 * OpeningBalance1Click opens the dialog only while the take-on has not been done yet.
 */
#include "EditDebtorBal.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/widgets/GridCells.h"
#include "backoffice/widgets/GridEditing.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// One format serves both the first display and the redisplay after each edit.
const QString Money = QStringLiteral("##########0.00");
}

TfrmEditDebtorBal::TfrmEditDebtorBal(TDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmEditDebtorBal"));
    setWindowTitle(QStringLiteral("Edit Debtor Balance"));
    resize(560, 480);
    auto *layout = new QVBoxLayout(this);
    grid = new QTableWidget(0, 3, this);
    grid->setObjectName(QStringLiteral("grdDebtorBal"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Account#"), QStringLiteral("Name"), QStringLiteral("Balance")});
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid, 1);
    btnUIpdateStat = new QPushButton(QStringLiteral("Update Statement"), this);
    btnCloseDbtBAl = new QPushButton(QStringLiteral("Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnUIpdateStat);
    buttons->addWidget(btnCloseDbtBAl);
    layout->addLayout(buttons);
    connect(btnUIpdateStat, &QPushButton::clicked, this, &TfrmEditDebtorBal::btnUIpdateStatClick);
    connect(btnCloseDbtBAl, &QPushButton::clicked, this, &TfrmEditDebtorBal::btnCloseDbtBAlClick);
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only the Balance column feeds m_rows, since the account and name cells are made
        // read-only.
        if (item->column() == 2)
            setBalance(item->row(), item->text());
    });
    FormShow();
}

void TfrmEditDebtorBal::FormShow()
{
    // Cleared first, so a reload never keeps rows from an earlier load.
    m_rows.clear();
    showingDbErrors([&] {
        QSqlQuery q = m_dm.DBConnect.exec(QStringLiteral("SELECT DbtID, DbtAcc, DbtCompany, DbtBalance FROM Debtors ORDER BY DbtID"));
        while (q.next())
            m_rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), roundMoney(q.value(3).toDouble())});
        m_dm.DBConnect.throwIfReadFailed(q);
    });
    // setText and setItem would emit itemChanged and run setBalance while the rows are being
    // built; blocking the grid's signals prevents that.
    const QSignalBlocker blocker(grid);
    grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        auto *acc = new QTableWidgetItem(m_rows[r].acc);
        auto *name = new QTableWidgetItem(m_rows[r].name);
        for (QTableWidgetItem *item : {acc, name})
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        auto *balance = new QTableWidgetItem(FormatFloat(Money, m_rows[r].balance));
        balance->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(r, 0, acc);
        grid->setItem(r, 1, name);
        grid->setItem(r, 2, balance);
    }
}

void TfrmEditDebtorBal::setBalance(int row, const QString &text)
{
    // Guards against an itemChanged for a row that m_rows does not hold.
    if (row < 0 || row >= m_rows.size())
        return;
    // An opening balance may be owed either way; a refused one leaves the balance as it was.
    if (const std::optional<double> value = typedNumber(text, NumberField::money(QStringLiteral("Balance"), NumberField::Sign::Any)))
        m_rows[row].balance = *value;
    // What the grid shows is always what will be taken on.
    const QSignalBlocker blocker(grid);
    if (QTableWidgetItem *item = grid->item(row, 2))
        item->setText(FormatFloat(Money, m_rows[row].balance));
}

QVector<DebtorJournals::OpeningBalance> TfrmEditDebtorBal::balances() const
{
    return m_rows;
}

void TfrmEditDebtorBal::btnUIpdateStatClick()
{
    // Pushes a cell still being edited into the grid, and through itemChanged into m_rows, before
    // anything is captured.
    commitOpenEdit(grid);
    if (!ShowNotify(QStringLiteral("*** Warning***\rThis action is non-reversible!!\rAre you sure you want to update the statement information for these clients??"),
                    3, 2, true) ||
        !ShowNotify(QStringLiteral("*** Confirmation ***\rPlease confirm this action once more. Continue?"), 3, 2, true)) {
        // Declining either prompt closes the dialog with nothing stored.
        reject();
        return;
    }
    m_result = DebtorJournals(m_dm).CaptureOpeningBalances(m_rows);
    if (!m_result.ok) {
        ShowNotify(QStringLiteral("The opening balances were not captured\r\r") + m_result.error, 1, 1, true);
        // On failure the dialog stays open with the error shown, so the capture can be tried
        // again.
        return;
    }
    accept();
}

void OpeningBalance1Click(TDM &dm, QWidget *parent)
{
    bool done = false;
    // When the check itself fails, the dialog is not opened at all.
    if (!showingDbErrors([&] { done = DebtorJournals(dm).takeOnDone(); }))
        return;
    if (done) {
        ShowNotify(QStringLiteral("Debtor take-on balances have already been captured"), 1, 1, false);
        return;
    }
    TfrmEditDebtorBal dialog(dm, parent);
    runModal(dialog);
}
