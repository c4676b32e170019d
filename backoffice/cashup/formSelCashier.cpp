/*
 * A modal picker for the "Cashup Waitron" command, followed by the cash-up of the chosen waiter.
 * Each time the dialog is shown, showEvent refills its one-column grid from UncashedWaiters. OK,
 * or a double-click on a row, asks the user to confirm and leaves the chosen name in
 * GlobVars::CashupWaiter. CashupWaitron runs the dialog and, only when it is accepted, builds a
 * CashupDayend and prints the waiter cash-up. It shows any exception from that step instead of
 * letting it escape.
 */
#include "formSelCashier.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"
#include "uCashupDayend.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TfrmSelCashier::TfrmSelCashier(TDM &dm, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm)
{
    // Laid out for a 768-line screen and scaled to this one.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The dialog's size scales with the primary screen's height. A 1080-line screen gives 1080 /
    // 768 = 1.40625, so 269 × 439 becomes 378 × 617. With no primary screen the scale stays at 1.
    const double scale = screen ? screen->geometry().height() / 768.0 : 1.0;
    resize(int(269 * scale), int(439 * scale));

    auto *title = new QLabel(QStringLiteral("Cashier Cashup"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; padding: 8px;"));

    CashierGrid = new QTableWidget(0, 1, this);
    CashierGrid->setHorizontalHeaderLabels({QStringLiteral("User / Cashier / Waitron")});
    CashierGrid->horizontalHeader()->setStretchLastSection(true);
    CashierGrid->verticalHeader()->hide();
    CashierGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CashierGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CashierGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The "No Users" label is a child of the grid's viewport, not part of the layout, so showEvent
    // must size it by hand to cover the empty grid.
    m_empty = new QLabel(QStringLiteral("No Users"), CashierGrid->viewport());
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->hide();

    OkBtn = new QPushButton(QStringLiteral("Ok"), this);
    BackBtn = new QPushButton(QStringLiteral("Cancel"), this);
    connect(OkBtn, &QPushButton::clicked, this, &TfrmSelCashier::btnOKClick);
    connect(BackBtn, &QPushButton::clicked, this, &TfrmSelCashier::btnCancelClick);
    // A double-click goes through the same checks and confirmation as the OK button.
    connect(CashierGrid, &QTableWidget::cellDoubleClicked, this, [this] { btnOKClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(BackBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(CashierGrid, 1);
    layout->addLayout(buttons);
}

void TfrmSelCashier::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QStringList waiters;
    try {
        // The list is loaded on every show, so a reopened dialog lists the waiters who are still
        // uncashed at that moment.
        waiters = UncashedWaiters(m_dm.DBConnect);
    } catch (const DbError &e) {
        // Shown from the dialog's own event: a failure must not leave through Qt's event loop.
        OkBtn->setEnabled(false);
        ShowNotify(QStringLiteral("Waiter Cashup Error\r\r") + e.message(), 1, 1, true);
        // The reject is queued with a zero-delay timer. The dialog finishes showing first, and its
        // modal run then ends with Rejected.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    CashierGrid->setRowCount(int(waiters.size()));
    for (int row = 0; row < waiters.size(); ++row)
        CashierGrid->setItem(row, 0, new QTableWidgetItem(waiters[row]));
    m_empty->setVisible(waiters.isEmpty());
    m_empty->resize(CashierGrid->viewport()->size());
    OkBtn->setEnabled(!waiters.isEmpty());
    if (waiters.isEmpty()) {
        ShowNotify(QStringLiteral("No Cashiers to cash-up"), 1, 1, false);
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Selecting the first row lets OK work without a click on the grid.
    CashierGrid->selectRow(0);
}

void TfrmSelCashier::btnOKClick()
{
    const int row = CashierGrid->currentRow();
    // With no current row, or no item in that row, OK does nothing and the dialog stays open.
    if (row < 0 || !CashierGrid->item(row, 0))
        return;
    // The name is stored before the question is asked, so it stays set even when the user
    // declines. Declining rejects the whole dialog rather than returning to the list.
    GlobVars::CashupWaiter = CashierGrid->item(row, 0)->text();
    if (ShowNotify(QStringLiteral("Are you sure you want to cash-up \"") + GlobVars::CashupWaiter + QStringLiteral("\"?"), 3, 2, true))
        accept();
    else
        reject();
}

void TfrmSelCashier::btnCancelClick()
{
    reject();
}

void CashupWaitron(TDM &dm, TRawPrint &printer, QWidget *parent)
{
    TfrmSelCashier picker(dm, parent);
    // Only an accepted picker leads to a cash-up.
    if (runModal(picker) != QDialog::Accepted)
        return;
    try {
        CashupDayend cashup(dm, printer);
        cashup.PrintWaiterCashup();
    } catch (const std::exception &e) {
        // A DbError shows its own message; any other exception shows its what() text, decoded as
        // local 8-bit.
        const auto *dbError = dynamic_cast<const DbError *>(&e);
        ShowNotify(QStringLiteral("Waiter Cashup Error: nothing was stored\r\r") + (dbError ? dbError->message() : QString::fromLocal8Bit(e.what())),
                   1, 1, true);
    }
}
