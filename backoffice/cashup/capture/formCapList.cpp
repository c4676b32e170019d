/*
 * Implements the two frameless capture dialogs, which share one grid setup and one layout.
 * TfrmCapList shows one waiter's slips of the kind in GlobVars::CapSlipType, each with an editable
 * amount; TfrmCapPetty keeps a free list of petty-cash amounts. Each dialog reloads its rows from
 * CaptureWork when shown. On Ok it commits any open edit, checks every amount, stores them and
 * leaves the total in CaptureVars before accepting. A failed store leaves the dialog open.
 * GlobVars must name the waiter and slip kind before the list is shown.
 */
#include "formCapList.h"

#include "backoffice/cashup/TitlePanel.h"
#include "backoffice/widgets/GridEditing.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Two decimals, so 12.5 shows as 12.50.
QString amountText(double value) { return FormatFloat(QStringLiteral("#########0.00"), value); }

// Amount cells take numbers only.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        // Either sign, as amountsHeld checks, so a minus that can be typed is not refused later.
        edit->setValidator(CaptureRules::amountValidator(edit, NumberField::Sign::Any));
        return edit;
    }
};

QTableWidget *slipGrid(QWidget *parent, const QStringList &captions)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setHorizontalHeaderLabels(captions);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every trigger opens the editor, so a touch or a keystroke starts typing at once.
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // One delegate serves all columns; the invoice items are not editable, so only amount cells
    // open an editor.
    grid->setItemDelegate(new AmountDelegate(grid));
    grid->setStyleSheet(QStringLiteral("font-size: 13pt;"));
    return grid;
}

// The dialog frame both lists share: title, grid, "Ok" and "Cancel".
void layOut(QDialog *dialog, QLabel *title, QTableWidget *grid, QPushButton *ok, QPushButton *cancel)
{
    // Button height follows the form scale: 44 × 883/768 is about 50.6, truncated to 50 pixels.
    for (QPushButton *b : {ok, cancel})
        b->setMinimumHeight(int(44 * CaptureScale));
    // Only Cancel is wired here; each dialog connects Ok to its own handler.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(1, 1, 1, 8);
    layout->addWidget(title);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
}

double cellAmount(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    // A missing item counts as 0, like an empty cell.
    return item ? CaptureRules::amount(item->text()) : 0.0;
}

// Every amount of the column is one its field takes (either sign, an empty cell 0); else the refusal,
// naming the column, is shown on the first that is not and false.
bool amountsHeld(QTableWidget *grid, int column)
{
    const QString caption = grid->horizontalHeaderItem(column) ? grid->horizontalHeaderItem(column)->text() : QString();
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem *item = grid->item(row, column);
        // A missing item is read as empty text, so it passes as 0.
        const BoundedNumber typed = CaptureRules::readAmount(item ? item->text() : QString(), caption, NumberField::Sign::Any);
        if (!typed) {
            ShowNotify(typed.refusal, 1, 1, true);
            // Moves to the refused cell so it can be corrected.
            grid->setCurrentCell(row, column);
            return false;
        }
    }
    return true;
}

} // namespace

TfrmCapList::TfrmCapList(Database &db, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_work(db)
{
    setObjectName(QStringLiteral("frmCapList"));
    resize(int(255 * CaptureScale), int(592 * CaptureScale));
    TitlePanel = makeTitlePanel(this, QStringLiteral("Cashup - Credit Card Slips"));
    grid = slipGrid(this, {QStringLiteral("Invoice#"), QStringLiteral("Amount")});
    btnYes2 = new QPushButton(QStringLiteral("Ok"), this);
    NoBtn = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnYes2, &QPushButton::clicked, this, &TfrmCapList::btnYes2Click);
    layOut(this, TitlePanel, grid, btnYes2, NoBtn);
}

void TfrmCapList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmCapList::FormShow()
{
    // The invoice column stays in the grid but is hidden, so only amounts show.
    grid->setColumnHidden(0, true);
    // Type "C" gets the card caption; any other kind is titled as petty cash.
    TitlePanel->setText(GlobVars::CapSlipType == QLatin1String("C") ? QStringLiteral("Credit Card Slips") : QStringLiteral("Petty Cash Slips"));
    slips.clear();
    // slips was cleared first, so if the read fails the grid shows no rows.
    showingDbErrors([&] { slips = m_work.slips(GlobVars::CapSlipWaiter, GlobVars::CapSlipType); });
    grid->setRowCount(int(slips.size()));
    for (int row = 0; row < slips.size(); ++row) {
        auto *invoice = new QTableWidgetItem(QString::number(slips[row].invoice));
        invoice->setFlags(invoice->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, 0, invoice);
        // The captured amount is shown, so reopening the list shows what was last stored.
        auto *amount = new QTableWidgetItem(amountText(slips[row].captured));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, 1, amount);
    }
    // Focus goes to the first amount so typing can begin at once.
    if (!slips.isEmpty())
        grid->setCurrentCell(0, 1);
}

void TfrmCapList::btnYes2Click()
{
    // Enter in an amount presses Ok before the cell hands its text over.
    commitOpenEdit(grid);
    if (!amountsHeld(grid, 1))
        return;
    // Grid rows follow the order of slips because the grid was filled from it; setCaptured then
    // finds each slip by its id.
    for (int row = 0; row < slips.size(); ++row)
        slips[row].captured = cellAmount(grid, row, 1);
    const bool stored = showingDbErrors([&] {
        m_work.setCaptured(slips);
        // The total is read back from the stored rows rather than summed from the grid.
        CaptureVars::CapSlipTotal = m_work.slipTotal(GlobVars::CapSlipWaiter, GlobVars::CapSlipType);
    });
    // On a failed store the dialog stays open with the typed amounts.
    if (stored)
        accept();
}

TfrmCapPetty::TfrmCapPetty(Database &db, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_work(db)
{
    setObjectName(QStringLiteral("frmCapPetty"));
    resize(int(248 * CaptureScale), int(592 * CaptureScale));
    auto *title = makeTitlePanel(this, QStringLiteral("Cashup - Petty Cash Slips"));
    grid = slipGrid(this, {QStringLiteral("Petty Cash Amount")});
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnOk, &QPushButton::clicked, this, &TfrmCapPetty::btnOkClick);
    // Typing into the last row opens the next one.
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only a non-blank last row adds a new row, so an empty row stays at the end for the next
        // slip.
        if (item->row() == grid->rowCount() - 1 && !item->text().trimmed().isEmpty())
            appendRow();
    });
    layOut(this, title, grid, btnOk, btnCancel);
}

void TfrmCapPetty::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmCapPetty::appendRow()
{
    // Signals are blocked so that setting the new item does not call the itemChanged handler
    // again.
    const QSignalBlocker quiet(grid);
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto *item = new QTableWidgetItem(QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setItem(row, 0, item);
    grid->setCurrentCell(row, 0);
}

void TfrmCapPetty::FormShow()
{
    // Blocked while refilling; otherwise each stored amount set into the last row would append
    // another row.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(0);
    QVector<double> stored;
    showingDbErrors([&] { stored = m_work.petty(); });
    for (double a : stored) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        auto *item = new QTableWidgetItem(amountText(a));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, 0, item);
    }
    // One empty row at the end to type the next slip into.
    appendRow();
}

QVector<double> TfrmCapPetty::amounts() const
{
    QVector<double> out;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem *item = grid->item(row, 0);
        // Blank rows, including the trailing one, are skipped, so they are never stored as zero
        // amounts.
        if (item && !item->text().trimmed().isEmpty())
            out.push_back(CaptureRules::amount(item->text()));
    }
    return out;
}

void TfrmCapPetty::btnOkClick()
{
    // As in the card list, Enter can press Ok before the open edit is committed.
    commitOpenEdit(grid);
    if (!amountsHeld(grid, 0))
        return;
    const QVector<double> typed = amounts();
    const bool stored = showingDbErrors([&] {
        m_work.setPetty(typed);
        // The total is worked out from the rows just stored.
        CaptureVars::CapPettyTotal = m_work.pettyTotal();
    });
    if (stored)
        accept();
}
