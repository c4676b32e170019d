/*
 * Builds the inventory list page and keeps its list, buttons and selection in step. The
 * constructor lays out the search row, the filter radio buttons, a table over a RowsModel and the
 * command buttons, and turns most clicks into signals for the hosting window. showPage loads the
 * catalogue settings, names or hides the six stock-level columns and lists every item. rebuild
 * reloads the model from the search text and filter, puts the previous current item back and
 * reapplies the user's rights. Delete runs here through an ItemCatalogue built on the settings
 * showPage last loaded, so showPage has to run before Delete is used.
 */
#include "ItemListPage.h"

#include "ItemTextRules.h"
#include "backoffice/exports/ScaleExport.h"
#include "backoffice/reports/ReportMenu.h"
#include "backoffice/stocklevels/StockLevels.h"
#include "backoffice/reports/labels/LabelCommands.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

ItemListPage::ItemListPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("StockPage"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<b>Inventory</b>"), this);
    layout->addWidget(title);

    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtStockSrch"));
    m_search->setPlaceholderText(QStringLiteral("Search description, code or department"));
    m_search->setClearButtonEnabled(true);
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), this));
    searchRow->addWidget(m_search, 1);
    auto *group = new QButtonGroup(this);
    // setFilter uses int(filter) as a position in m_filters, so the order of this table has to
    // follow the values of the ItemFilter enumerators.
    const std::pair<const char *, CatalogueSearch::ItemFilter> filters[] = {
        {"All", CatalogueSearch::ItemFilter::All}, {"Purchase", CatalogueSearch::ItemFilter::Purchase},
        {"Retail", CatalogueSearch::ItemFilter::Retail}, {"Recipe", CatalogueSearch::ItemFilter::Recipe},
        {"Counted", CatalogueSearch::ItemFilter::Counted}};
    for (const auto &[caption, filter] : filters) {
        auto *button = new QRadioButton(QLatin1String(caption), this);
        group->addButton(button);
        searchRow->addWidget(button);
        m_filters << button;
        // A lambda cannot capture a structured binding before C++20, so the filter is copied into
        // a plain local and captured from there.
        const CatalogueSearch::ItemFilter f = filter;
        connect(button, &QRadioButton::clicked, this, [this, f] { setFilter(f); });
    }
    // "All" starts checked, which matches m_filter's default.
    m_filters.first()->setChecked(true);
    layout->addLayout(searchRow);

    m_model = new RowsModel(this);
    using C = RowsModel::Column;
    // Columns 5 to 10 hold the six stock points' levels with empty headings; showPage names or
    // hides them as column 5 + i, so the order here has to stay as it is.
    m_model->setColumns({{QStringLiteral("StkCode"), QStringLiteral("Code")},
                         {QStringLiteral("StkDesc"), QStringLiteral("Description")},
                         {QStringLiteral("StkDept"), QStringLiteral("Department")},
                         {QStringLiteral("StkCost"), QStringLiteral("Cost"), C::Amount},
                         {QStringLiteral("StkPrice1"), QStringLiteral("Price 1"), C::Amount},
                         {QStringLiteral("StkBLevel"), QString(), C::Quantity},
                         {QStringLiteral("StkLevel"), QString(), C::Quantity},
                         {QStringLiteral("StkS2Level"), QString(), C::Quantity},
                         {QStringLiteral("StkS3Level"), QString(), C::Quantity},
                         {QStringLiteral("StkS4Level"), QString(), C::Quantity},
                         {QStringLiteral("StkS5Level"), QString(), C::Quantity}});
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("grdStock"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be selected so that Delete can take them all; Edit refuses when more than
    // one is selected.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_view->verticalHeader()->hide();
    layout->addWidget(m_view, 1);

    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Add new"), this);
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_priceModify = new QPushButton(QStringLiteral("Price Modify"), this);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    auto *scaleExport = new QPushButton(QStringLiteral("Scale export"), this);
    scaleExport->setObjectName(QStringLiteral("btnScaleExp"));
    // The print menu: the summary and composite stock lists, and the barcode prints.
    auto *print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("btnStockPrint"));
    auto *printMenu = new QMenu(print);
    QAction *summaryList = printMenu->addAction(QStringLiteral("Print a Summary Stock List"));
    summaryList->setObjectName(QStringLiteral("PrintaSummaryStockList1"));
    QAction *compositeList = printMenu->addAction(QStringLiteral("Print a Composite Stock List"));
    compositeList->setObjectName(QStringLiteral("MenuItem6"));
    QAction *barcodeLabel = printMenu->addAction(QStringLiteral("Print Barcode Label"));
    barcodeLabel->setObjectName(QStringLiteral("MenuItem7"));
    QAction *a4Barcodes = printMenu->addAction(QStringLiteral("Print A4 Barcodes"));
    a4Barcodes->setObjectName(QStringLiteral("OrintA4Barcodes1"));
    print->setMenu(printMenu);
    m_printMenu = printMenu;
    connect(summaryList, &QAction::triggered, this, [this] { PrintaSummaryStockList1Click(m_db, this); });
    connect(compositeList, &QAction::triggered, this, [this] { MenuItem6Click(m_db, this); });
    // currentId() is 0 when no row is current, and that 0 is what the barcode label command is
    // given.
    connect(barcodeLabel, &QAction::triggered, this, [this] { MenuItem7Click(m_db, currentId(), this); });
    connect(a4Barcodes, &QAction::triggered, this, [this] { OrintA4Barcodes1Click(m_db, window()); });
    for (QPushButton *b : {m_add, m_edit, m_delete, m_priceModify, scaleExport, print})
        buttons->addWidget(b);
    // The buttons whose pages other rooms keep: a command each, or a drop-down of commands.
    m_rawMaterial = new QPushButton(QStringLiteral("R/Material"), this);
    m_rawMaterial->setObjectName(QStringLiteral("RMComb"));
    auto *rawMenu = new QMenu(m_rawMaterial);
    const std::pair<const char *, RawMaterial> rawCommands[] = {{"Setup", RawMaterial::Setup}, {"Produce", RawMaterial::Produce}, {"ReCost", RawMaterial::ReCost}};
    for (const auto &[caption, command] : rawCommands) {
        // Copied for the same reason as the filter above: the lambda cannot capture the structured
        // binding.
        const RawMaterial c = command;
        connect(rawMenu->addAction(QLatin1String(caption)), &QAction::triggered, this, [this, c] { emit rawMaterialRequested(c); });
    }
    m_rawMaterial->setMenu(rawMenu);
    // Makes a split tool button: clicking its main part emits the execute signal, the same one the
    // menu's "Execute" emits, and "View History" emits the history signal. Both arguments are
    // signals of this class, connected as member pointers.
    auto dropDown = [this](const QString &caption, const QString &name, void (ItemListPage::*execute)(), void (ItemListPage::*history)()) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        auto *menu = new QMenu(b);
        connect(menu->addAction(QStringLiteral("Execute")), &QAction::triggered, this, execute);
        connect(menu->addAction(QStringLiteral("View History")), &QAction::triggered, this, history);
        b->setMenu(menu);
        connect(b, &QToolButton::clicked, this, execute);
        return b;
    };
    m_writeOff = dropDown(QStringLiteral("Write Off"), QStringLiteral("btnWriteOff"), &ItemListPage::writeOffRequested, &ItemListPage::writeOffHistoryRequested);
    m_transfer = dropDown(QStringLiteral("Transfer"), QStringLiteral("btnMoveStock"), &ItemListPage::transferRequested, &ItemListPage::transferHistoryRequested);
    m_purchasesHistory = new QPushButton(QStringLiteral("Purchases History"), this);
    m_purchasesHistory->setObjectName(QStringLiteral("btnPurchHist"));
    connect(m_purchasesHistory, &QPushButton::clicked, this, &ItemListPage::purchasesHistoryRequested);
    // Shown once the room that carries them out has connected them.
    for (QWidget *b : std::initializer_list<QWidget *>{m_rawMaterial, m_writeOff, m_transfer, m_purchasesHistory})
        b->setVisible(false);
    buttons->addWidget(m_rawMaterial);
    buttons->addWidget(m_writeOff);
    buttons->addWidget(m_transfer);
    buttons->addWidget(m_purchasesHistory);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);

    // Each key rebuilds the list at once, as the shop's staff are used to.
    connect(m_search, &QLineEdit::textChanged, this, &ItemListPage::rebuild);
    connect(m_add, &QPushButton::clicked, this, &ItemListPage::StockNewClick);
    connect(m_edit, &QPushButton::clicked, this, &ItemListPage::StockEditClick);
    connect(m_view, &QTableView::doubleClicked, this, &ItemListPage::StockEditClick);
    connect(m_delete, &QPushButton::clicked, this, &ItemListPage::StockDelClick);
    connect(m_priceModify, &QPushButton::clicked, this, &ItemListPage::priceModifyRequested);
    connect(m_exit, &QPushButton::clicked, this, &ItemListPage::exitRequested);
    connect(scaleExport, &QPushButton::clicked, this, [this] { btnScaleExpClick(m_db); });
}

bool ItemListPage::showPage()
{
    // On a database error the message has been shown and the page is not shown, as showPage's
    // callers expect.
    if (!showingDbErrors([&] { m_settings = CatalogueSettings::load(m_db); }))
        return false;
    // A stock point without a name has no column.
    for (int i = 0; i < 6; ++i) {
        // Entry i of the settings belongs to model column 5 + i. For example, a point named "Bar"
        // gets the heading "Bar" with " level" on a second line, while an unnamed point's column
        // is hidden.
        const QString name = m_settings.stockPointNames[i];
        const bool named = StockPoints::isNamed(name);
        m_model->setHeading(5 + i, named ? name + QStringLiteral("\n level") : QString());
        m_view->setColumnHidden(5 + i, !named);
    }
    // The blocker stops clear() from emitting textChanged, which would run rebuild, so the list is
    // rebuilt only once, just below.
    const QSignalBlocker block(m_search);
    m_search->clear();
    rebuild();
    return true;
}

void ItemListPage::setFilter(CatalogueSearch::ItemFilter filter)
{
    m_filter = filter;
    const int index = int(filter);
    // The check brings the radio buttons in line when the filter is set from code; a click has
    // already checked its own button, so nothing is set again.
    if (index >= 0 && index < m_filters.size() && !m_filters[index]->isChecked())
        m_filters[index]->setChecked(true);
    rebuild();
}

void ItemListPage::rebuild()
{
    // A search the database cannot take leaves the list as it was.
    if (ItemTextRules::refusedSearch(m_search->text()))
        return;
    // Taken before the reload, because loading the model replaces its rows and the view's current
    // index.
    const qint64 current = currentId();
    const bool shown =
        showingDbErrors([&] { m_model->loadPages(m_db, std::make_shared<CatalogueSearch::ItemListPages>(m_db, m_search->text(), m_filter)); });
    // The item is looked for again only when the load succeeded and some item was current (0 means
    // none).
    if (shown && current)
        selectItem(current);
    // Runs after every rebuild, because listButtons also depends on whether the list came back
    // empty.
    applyRights();
}

void ItemListPage::selectItem(qint64 id)
{
    // The item may lie beyond the pages read so far.
    int row = -1;
    // A row below 0 means the item is no longer listed, and the view keeps whatever selection the
    // reload left.
    showingDbErrors([&] { row = m_model->showRowOfKey(id); });
    if (row >= 0) {
        m_view->selectRow(row);
        m_view->setCurrentIndex(m_model->index(row, 0));
    }
}

qint64 ItemListPage::currentId() const
{
    const QModelIndex index = m_view->currentIndex();
    // Callers read 0 as "no item"; a valid index gives the key of that row.
    return index.isValid() ? m_model->keyAt(index.row()) : 0;
}

QStringList ItemListPage::selectedCodes() const
{
    // Gives the codes of all selected rows. With no selection it falls back to the current row,
    // and it is empty when there is neither.
    QStringList codes;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        codes << m_model->valueAt(index.row(), QStringLiteral("StkCode")).toString();
    if (codes.isEmpty() && m_view->currentIndex().isValid())
        codes << m_model->valueAt(m_view->currentIndex().row(), QStringLiteral("StkCode")).toString();
    return codes;
}

void ItemListPage::applyRights()
{
    // The second argument tells listButtons whether the list is empty.
    const ItemCatalogue::Buttons b = ItemCatalogue::listButtons(GlobVars::UserRights, m_model->rowCount() == 0);
    m_add->setEnabled(b.add);
    m_edit->setEnabled(b.edit);
    m_delete->setEnabled(b.del);
    m_rawMaterial->setEnabled(b.rawMaterial);
    m_writeOff->setEnabled(b.writeOff);
    // The transfer button follows the same right as write off.
    m_transfer->setEnabled(b.writeOff);
    m_purchasesHistory->setEnabled(b.purchasesHistory);
}

void ItemListPage::StockEditClick()
{
    // More than one selected row is refused with a notice before the edit right is even checked;
    // without REdit, the click does nothing and shows nothing.
    if (m_view->selectionModel()->selectedRows().size() > 1) {
        ShowNotify(QStringLiteral("Multiple items selected. Please select the individual item to be edited."), 1, 1, false);
        return;
    }
    if (!GlobVars::UserRights.REdit)
        return;
    const qint64 id = currentId();
    if (id)
        emit editRequested(id);
}

// Deletes every selected code under the user's rights. When at least one item goes, the search is
// cleared without a rebuild of its own, so the rebuild below lists every item. That rebuild runs
// in every case, also after a database error.
void ItemListPage::StockDelClick()
{
    ItemCatalogue catalogue(m_db, m_settings);
    showingDbErrors([&] {
        if (catalogue.deleteItems(selectedCodes(), GlobVars::UserRights) > 0) {
            const QSignalBlocker block(m_search);
            m_search->clear();
        }
    });
    rebuild();
}
