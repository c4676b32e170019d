/*
 * Builds two pages over one Database: the GRV list, which shows every GRV and the lines of the
 * current one, lets a staged GRV's packs and cost be corrected, un-stages it and prints the
 * selected GRVs; and the capture page, which checks a GRV number, loads its stored lines into a
 * GrvLinesModel and moves the user from "Description" to "Packs Bought" to "Pack Cost" and back to
 * the new line. ItemChoiceDelegate offers the model's items in a searchable combo.
 * PackCostDelegate commits on Enter before the grid sees the key and records whether the model
 * took the cost, which the page reads once when the editor closes to decide whether to enter the
 * line. Focus moves are deferred with zero-delay timers so they run after the current edit or row
 * change has finished.
 */
#include "GrvPages.h"

#include "GrvDocument.h"
#include "Suppliers.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/stock/PageParts.h"
#include "backoffice/reports/QRPrev.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// "Description" of a capture line: a choice of the purchasable items, typed or picked.
class ItemChoiceDelegate : public QStyledItemDelegate
{
public:
    ItemChoiceDelegate(GrvLinesModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        // Editable so an item can be typed; NoInsert keeps typed text that matches no item out of
        // the list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        for (const Purchases::Purchasable &item : m_model->items())
            box->addItem(item.desc);
        // The popup offers every item whose description contains the typed text, in any case.
        box->completer()->setCompletionMode(QCompleter::PopupCompletion);
        box->completer()->setFilterMode(Qt::MatchContains);
        box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // findText gives -1 when the line's description is none of the items (a line with no item
        // yet); the index is then -1 and the text is blanked so the editor starts empty.
        const int at = box->findText(index.data(Qt::EditRole).toString());
        box->setCurrentIndex(at);
        if (at < 0)
            box->setEditText(QString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<QComboBox *>(editor)->currentText();
        // An empty choice or the description already on the line writes nothing, so confirming the
        // same item does not reach the model again.
        if (!text.isEmpty() && text != index.data(Qt::EditRole).toString())
            model->setData(index, text, Qt::EditRole);
    }

private:
    GrvLinesModel *m_model;
};

// "Pack Cost": Enter hands the typed cost to the line before anything enters it, and says whether the
// line took it (a refused cost has been shown and enters nothing).
class PackCostDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writes the editor's user property (the value of its editing widget) and keeps whether
        // setData accepted it for takeTaken.
        m_taken = model->setData(index, editor->property(editor->metaObject()->userProperty().name()), Qt::EditRole);
    }
    // Whether the last commit was taken; asked once per commit.
    bool takeTaken() const { return std::exchange(m_taken, false); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Qt's own Enter commits later, after the key has gone on to the grid: here the commit comes first.
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Cleared before the commit so a result left from an earlier commit is never read
                // for this one.
                m_taken = false;
                emit commitData(editor);
                // SubmitModelCache is the hint the capture page checks before entering the line;
                // returning true keeps the key from the grid, so the grid does not commit or move
                // again on it.
                emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                return true;
            }
        }
        // Every other event, including Escape and Tab, gets the default delegate handling.
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    mutable bool m_taken = false;
};

} // namespace

// ---- The GRV list ----

GrvListPage::GrvListPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_purchases(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("GRV / Purchases"), QStringLiteral("Goods received from suppliers, newest first"));
    m_grvs = new RowsModel(this);
    using C = RowsModel::Column;
    m_grvs->setColumns({{QStringLiteral("PurNo"), QStringLiteral("Doc No")},
                        {QStringLiteral("PurName"), QStringLiteral("Supplier")},
                        {QStringLiteral("PurDate"), QStringLiteral("Date"), C::Date},
                        {QStringLiteral("PurTotal"), QStringLiteral("Total"), C::Amount},
                        {QStringLiteral("PurVAT"), QStringLiteral("VAT"), C::Amount},
                        {QStringLiteral("PurPaid"), QStringLiteral("Paid"), C::Amount},
                        {QStringLiteral("PurStaged"), QStringLiteral("Staged?"), C::Flag}});
    PurchGrid = PageParts::grid(this, m_grvs, QStringLiteral("PurchGrid"), 1, true);
    PurchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines = new EditableRowsModel(this);
    m_lines->setColumns({{QStringLiteral("PurDetStkDesc"), QStringLiteral("Description")},
                         {QStringLiteral("UOMName"), QStringLiteral("UOM Name")},
                         {QStringLiteral("UOMUnits"), QStringLiteral("Units in Pack")},
                         {QStringLiteral("PurDetQty"), QStringLiteral("Qty Bought"), C::Quantity},
                         {QStringLiteral("PurDetPrice"), QStringLiteral("Unit Price (Excl)"), C::Amount},
                         {QStringLiteral("PurDetTotal"), QStringLiteral("Total (Excl)"), C::Amount},
                         {QStringLiteral("PurDetRetail"), QStringLiteral("Unit Retail (Incl)"), C::Amount}});
    // Makes the setter for one editable column: it stores the typed packs or cost on the staged
    // line by its key, with the other value left empty, and shows a database error instead of
    // throwing.
    auto storeLine = [this](int column) {
        return [this, column](int row, const QVariant &value) {
            bool stored = false;
            showingDbErrors([&] {
                const qint64 id = m_lines->keyAt(row);
                stored = column == LineQty ? m_purchases.setStagedLine(id, value.toDouble(), std::nullopt)
                                           : m_purchases.setStagedLine(id, std::nullopt, value.toDouble());
            });
            // The shown total is worked out again from the new value and the row's other value,
            // e.g. 3 packs at 12.50 show a total of 37.50; a refused value leaves the total as it
            // was.
            if (stored) { // the line's total follows its packs and cost
                const double qty = column == LineQty ? value.toDouble() : m_lines->valueAt(row, QStringLiteral("PurDetQty")).toDouble();
                const double price = column == LinePrice ? value.toDouble() : m_lines->valueAt(row, QStringLiteral("PurDetPrice")).toDouble();
                m_lines->setValueAt(row, QStringLiteral("PurDetTotal"), qty * price);
            }
            return stored;
        };
    };
    // Sign::Any lets zero and negative packs and costs be typed.
    m_lines->setEditable(LineQty, storeLine(LineQty), NumberField::Sign::Any);
    m_lines->setEditable(LinePrice, storeLine(LinePrice), NumberField::Sign::Any);
    // The lines start locked; only btnEditGRVClick unlocks them, and only for a staged GRV.
    m_lines->setReadOnly(true);
    grdPurDet = PageParts::grid(this, m_lines, QStringLiteral("grdPurDet"), LineDesc);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(PurchGrid);
    split->addWidget(grdPurDet);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    btnNewSuppInv = PageParts::button(this, QStringLiteral("Add New"), QStringLiteral("btnNewSuppInv"));
    btnEditGRV = PageParts::button(this, QStringLiteral("Edit Invoice"), QStringLiteral("btnEditGRV"));
    btnUnstage = PageParts::button(this, QStringLiteral("Update and Unstage"), QStringLiteral("btnUnstage"));
    SuppInvPrint = new QToolButton(this);
    SuppInvPrint->setObjectName(QStringLiteral("SuppInvPrint"));
    SuppInvPrint->setText(QStringLiteral("Print"));
    SuppInvPrint->setPopupMode(QToolButton::MenuButtonPopup);
    auto *printMenu = new QMenu(SuppInvPrint);
    connect(printMenu->addAction(QStringLiteral("Selected GRV")), &QAction::triggered, this, &GrvListPage::SuppInvPrintClick);
    QAction *summary = printMenu->addAction(QStringLiteral("Summary"));
    summary->setObjectName(QStringLiteral("PurVATSumm"));
    // Until the main window sets printSummary this does nothing; start() also disables the action
    // then.
    connect(summary, &QAction::triggered, this, [this] {
        if (printSummary)
            printSummary();
    });
    SuppInvPrint->setMenu(printMenu);
    m_exit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("SuppInvClose"));
    auto *row = PageParts::buttonRow({btnNewSuppInv, btnEditGRV, btnUnstage}, m_exit);
    row->insertWidget(3, SuppInvPrint);
    layout->addLayout(row);

    connect(PurchGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &GrvListPage::PurchGridFocusedItemChanged);
    // A click on the row that is already current also comes here, which reloads its lines and
    // locks them again.
    connect(PurchGrid, &QTableView::clicked, this, &GrvListPage::PurchGridFocusedItemChanged);
    connect(btnNewSuppInv, &QPushButton::clicked, this, &GrvListPage::addRequested);
    connect(btnEditGRV, &QPushButton::clicked, this, &GrvListPage::btnEditGRVClick);
    connect(btnUnstage, &QPushButton::clicked, this, &GrvListPage::btnUnstageClick);
    connect(SuppInvPrint, &QToolButton::clicked, this, &GrvListPage::SuppInvPrintClick);
    connect(m_exit, &QPushButton::clicked, this, &GrvListPage::exitRequested);
}

void GrvListPage::start()
{
    // Incomplete rows are removed before the list is read, so the list never shows them.
    showingDbErrors([&] { m_purchases.removeIncompleteRows(); });
    // Action 1 is "Summary", the second action added to the print menu.
    SuppInvPrint->menu()->actions().value(1)->setEnabled(bool(printSummary));
    refresh();
}

void GrvListPage::refresh()
{
    showingDbErrors([&] { m_grvs->load(m_db, m_purchases.grvList()); });
    // Every refresh lands on the first row, the newest GRV; with an empty list selectGrv still
    // clears the lines and buttons.
    selectGrv(0);
}

void GrvListPage::selectGrv(int row)
{
    // An out-of-range row keeps the current index, but the lines and buttons are still brought up
    // to date.
    if (row >= 0 && row < m_grvs->rowCount()) {
        PurchGrid->setCurrentIndex(m_grvs->index(row, 0));
        PurchGrid->selectRow(row);
    }
    PurchGridFocusedItemChanged();
}

void GrvListPage::PurchGridFocusedItemChanged()
{
    const int row = PurchGrid->currentIndex().row();
    // With no current row m_current is 0, which btnUnstageClick treats as no GRV.
    m_current = row >= 0 ? m_grvs->keyAt(row) : 0;
    m_staged = row >= 0 && sqlFlag(m_grvs->valueAt(row, QStringLiteral("PurStaged")));
    // Every change of GRV locks the lines again, so "Edit Invoice" is needed for each GRV edited.
    m_lines->setReadOnly(true);
    showLines();
    btnEditGRV->setEnabled(m_staged);
    btnUnstage->setEnabled(m_staged);
}

void GrvListPage::showLines()
{
    const int row = PurchGrid->currentIndex().row();
    const QString number = row >= 0 ? m_grvs->valueAt(row, QStringLiteral("PurNo")).toString() : QString();
    showingDbErrors([&] { m_lines->load(m_db, m_purchases.grvLines(number)); });
}

void GrvListPage::btnEditGRVClick()
{
    // Only a staged GRV's lines can be made editable.
    if (!m_staged)
        return;
    m_lines->setReadOnly(false);
    grdPurDet->setFocus();
}

void GrvListPage::btnUnstageClick()
{
    if (!m_current || !m_staged)
        return;
    // A cell still being typed in is stored first, before the lines are locked and the GRV is
    // un-staged.
    PageParts::commitEdit(grdPurDet);
    m_lines->setReadOnly(true);
    m_purchases.btnUnstageClick(m_current);
    // The list is read again and the first row selected, so the un-staged GRV may no longer be
    // current.
    refresh();
    btnEditGRV->setEnabled(false);
    btnUnstage->setEnabled(false);
}

void GrvListPage::SuppInvPrintClick()
{
    QStringList numbers;
    // Each selected row's number is printed, in the order the selection model gives them.
    for (const QModelIndex &index : PurchGrid->selectionModel()->selectedRows())
        numbers << m_grvs->valueAt(index.row(), QStringLiteral("PurNo")).toString();
    if (numbers.isEmpty()) {
        ShowNotify(QStringLiteral("Please select 1 or more GRVs to print"), 1, 1, false);
        return;
    }
    showingDbErrors([&] { previewReport(GrvDocument::layout(m_db, numbers, GlobVars::CompanyName), window()); });
}

// ---- Capture ----

GrvCapturePage::GrvCapturePage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_purchases(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("GRV Capture"), QStringLiteral("Capture the goods received on a supplier invoice"));
    auto *head = new QGroupBox(this);
    auto *form = new QGridLayout(head);
    cmbSupplier = new QComboBox(head);
    cmbSupplier->setObjectName(QStringLiteral("cmbSupplier"));
    cmbSupplier->setMinimumWidth(260);
    edtDate = PageParts::dateEdit(head, QStringLiteral("edtDate"));
    edtInvoice = new QLineEdit(head);
    edtInvoice->setObjectName(QStringLiteral("edtInvoice"));
    // The GRV number is at most 20 characters.
    edtInvoice->setMaxLength(20);
    chkAutoTender = new QCheckBox(QStringLiteral("Auto-Tender GRV?"), head);
    chkAutoTender->setObjectName(QStringLiteral("chkAutoTender"));
    cmbUpdateMode = new QComboBox(head);
    cmbUpdateMode->setObjectName(QStringLiteral("cmbUpdateMode"));
    // The captions escape "&" as "&&"; the combo shows a single one. The caption's index is its
    // CostRule, as resetCostRule and SaveInvBtnClick use the index as the rule.
    for (QString caption : Purchases::costRuleCaptions())
        cmbUpdateMode->addItem(caption.replace(QStringLiteral("&&"), QStringLiteral("&")));
    form->addWidget(new QLabel(QStringLiteral("Supplier"), head), 0, 0);
    form->addWidget(cmbSupplier, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Date"), head), 0, 2);
    form->addWidget(edtDate, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("GRV Number"), head), 1, 0);
    form->addWidget(edtInvoice, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Update Mode"), head), 1, 2);
    form->addWidget(cmbUpdateMode, 1, 3);
    form->addWidget(chkAutoTender, 2, 1);
    form->setColumnStretch(4, 1);
    layout->addWidget(head);

    m_model = new GrvLinesModel(db, m_purchases, this);
    InvGrid = PageParts::grid(this, m_model, QStringLiteral("InvGrid"), GrvLinesModel::DescColumn);
    InvGrid->setItemDelegateForColumn(GrvLinesModel::DescColumn, new ItemChoiceDelegate(m_model, InvGrid));
    auto *packCost = new PackCostDelegate(InvGrid);
    InvGrid->setItemDelegateForColumn(GrvLinesModel::PackCostColumn, packCost);
    InvGrid->horizontalHeader()->setSectionResizeMode(GrvLinesModel::DeleteColumn, QHeaderView::Fixed);
    InvGrid->setColumnWidth(GrvLinesModel::DeleteColumn, 32);
    // The page watches the grid's keys so Enter on a "Pack Cost" cell with no editor open enters
    // the line.
    InvGrid->installEventFilter(this);
    layout->addWidget(InvGrid, 1);

    SaveInvBtn = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("SaveInvBtn"));
    InvCLoseBtn = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("InvCLoseBtn"));
    layout->addLayout(PageParts::buttonRow({SaveInvBtn}, InvCLoseBtn));

    connect(edtInvoice, &QLineEdit::editingFinished, this, &GrvCapturePage::edtInvoiceExit);
    connect(SaveInvBtn, &QPushButton::clicked, this, &GrvCapturePage::SaveInvBtnClick);
    connect(InvCLoseBtn, &QPushButton::clicked, this, &GrvCapturePage::InvCLoseBtnClick);
    connect(InvGrid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == GrvLinesModel::DeleteColumn)
            m_model->deleteRow(index.row());
    });
    // The item chosen: on to "Packs Bought"; "Pack Cost" entered: on to the next line.
    connect(m_model, &GrvLinesModel::itemChosen, this, [this](int row) {
        // Deferred so the move to "Packs Bought" happens after the "Description" editor has
        // closed.
        QTimer::singleShot(0, this, [this, row] {
            const QModelIndex packs = m_model->index(row, GrvLinesModel::PacksColumn);
            InvGrid->setCurrentIndex(packs);
            InvGrid->edit(packs);
        });
    });
    connect(m_model, &GrvLinesModel::lineStored, this, [this](int, int column) {
        // Only a store from "Pack Cost" moves on to the new line; stores from the other columns
        // keep the place.
        if (column == GrvLinesModel::PackCostColumn)
            QTimer::singleShot(0, this, [this] { editDescription(m_model->newRow()); });
    });
    // Enter typed in "Pack Cost" enters the line once, after the line has taken the typed cost.
    connect(packCost, &QAbstractItemDelegate::closeEditor, this, [this, packCost](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
        const QModelIndex at = InvGrid->currentIndex();
        // takeTaken is asked first, so the flag is used up on every close; the line is entered
        // only when the cost was taken, the editor closed through Enter and the current cell is
        // still on "Pack Cost".
        if (packCost->takeTaken() && hint == QAbstractItemDelegate::SubmitModelCache && at.column() == GrvLinesModel::PackCostColumn)
            enterLine(at.row());
    });
    // Leaving the new line for another enters it; a line refused keeps the focus on its description.
    connect(InvGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current, const QModelIndex &previous) {
        // Nothing happens with no previous row, a move within the same row, or a row with nothing
        // typed (stored lines and an empty new line).
        if (!previous.isValid() || current.row() == previous.row() || !m_model->isTouched(previous.row()))
            return;
        const int row = previous.row();
        // A refused line gets its description back as the current cell after the row change has
        // finished.
        if (!m_model->enterLine(row))
            QTimer::singleShot(0, this, [this, row] { editDescription(row); });
    });
}

void GrvCapturePage::resetCostRule()
{
    // Keep is the "Do not update Cost Price" rule.
    cmbUpdateMode->setCurrentIndex(int(Purchases::CostRule::Keep));
}

bool GrvCapturePage::start()
{
    // ok is false when the items or suppliers cannot be read; the rest of the reset runs anyway.
    const bool ok = showingDbErrors([&] {
        m_model->setItems(m_purchases.purchasable());
        cmbSupplier->clear();
        cmbSupplier->addItems(Suppliers(m_db).companies());
    });
    // No supplier is preselected.
    cmbSupplier->setCurrentIndex(-1);
    edtDate->setDate(TDM::programNow().date());
    chkAutoTender->setChecked(false);
    edtInvoice->clear();
    // Forgetting the checked number makes the first number typed be checked again, even if it
    // equals the last GRV's.
    m_checkedNumber.clear();
    m_model->clear();
    edtInvoice->setFocus();
    return ok;
}

bool GrvCapturePage::edtInvoiceExit()
{
    const QString number = edtInvoice->text().trimmed();
    // An empty number is never accepted; the number already checked is accepted again without
    // reloading its lines, so a second editingFinished leaves the grid as it is.
    if (number.isEmpty() || number == m_checkedNumber)
        return !number.isEmpty();
    bool free = false;
    // A database error leaves free false, so the number is treated as taken.
    showingDbErrors([&] { free = m_purchases.numberFree(number); });
    if (!free) {
        // Deferred so the focus returns after the focus change that ended the edit has finished.
        QTimer::singleShot(0, edtInvoice, [this] { edtInvoice->setFocus(); });
        return false;
    }
    // The number counts as checked before its lines are read, so a failed load is not tried again
    // for the same number.
    m_checkedNumber = number;
    showingDbErrors([&] { m_model->load(number); });
    editDescription(m_model->newRow());
    return true;
}

void GrvCapturePage::editDescription(int row)
{
    // A negative row (no lines at all) is ignored.
    if (row < 0)
        return;
    const QModelIndex desc = m_model->index(row, GrvLinesModel::DescColumn);
    InvGrid->setCurrentIndex(desc);
    InvGrid->scrollTo(desc);
    InvGrid->setFocus();
}

bool GrvCapturePage::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a line's "Pack Cost" that is not being typed in enters the line; a cell being typed in
    // enters it through its editor's commit, never from here.
    if (watched == InvGrid && event->type() == QEvent::KeyPress && !InvGrid->indexWidget(InvGrid->currentIndex())) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && InvGrid->currentIndex().column() == GrvLinesModel::PackCostColumn) {
            // The key is used up here so the grid does not act on it too.
            enterLine(InvGrid->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GrvCapturePage::enterLine(int row)
{
    // A stored line begins the next one; a refused line with something typed returns to its
    // description; an untouched new line leaves everything as it is.
    if (m_model->enterLine(row))
        QTimer::singleShot(0, this, [this] { editDescription(m_model->newRow()); });
    else if (m_model->isTouched(row)) // refused: back to its description
        QTimer::singleShot(0, this, [this, row] { editDescription(row); });
}

void GrvCapturePage::SaveInvBtnClick()
{
    // Typing still in an editor is applied to the model before the save reads the header fields.
    PageParts::commitEdit(InvGrid);
    const Purchases::SaveResult r = m_purchases.SaveInvBtnClick(
        {cmbSupplier->currentText(), edtInvoice->text(), edtDate->date(), chkAutoTender->isChecked(), Purchases::CostRule(cmbUpdateMode->currentIndex())});
    // focus names the field the save could not accept, so the user lands on it.
    switch (r.focus) {
    case Purchases::Field::Supplier:
        cmbSupplier->setFocus();
        break;
    case Purchases::Field::Number:
        edtInvoice->setFocus();
        break;
    case Purchases::Field::Lines:
        InvGrid->setFocus();
        break;
    case Purchases::Field::None:
        break;
    }
    // The page closes only on a save; otherwise it stays for correction.
    if (r.saved)
        emit closed();
}
