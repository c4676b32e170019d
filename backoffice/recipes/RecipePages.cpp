/*
 * Builds the recipe and production pages on top of a Recipes object, which supplies each page's
 * SQL and does every write, and registers both pages, their menu commands and the Stock page's
 * raw-material hooks with the main window. On the recipe page, choosing a product reloads its
 * lines and then the raw materials still free to add; adding or deleting a line reloads both
 * lists. The production page is one grid whose "# to Produce" column writes each entry straight to
 * this station's work. runRecipeCommand sets returnToItemList before it opens a page, and leave
 * reads that flag when the page exits.
 */
#include "RecipePages.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/widgets/GridDrop.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/catalogue/ItemEditPage.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/stock/PageParts.h"
#include "common/ShowDbError.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Page keys used both to register the page factories and to open the pages, so registerRecipePages
// and runRecipeCommand must use the same strings.
const QString RecipeKey = QStringLiteral("RM Compose");
const QString ProductionKey = QStringLiteral("RM Production");

// Where the recipe pages go back to.
bool returnToItemList = false;

// Stacks a bold caption, an optional search box and a grid; the grid gets stretch 1 so it takes
// the spare height, and a null search (the recipe column) is skipped.
QWidget *column(QWidget *parent, const QString &caption, QLineEdit *search, QTableView *grid)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("<b>") + caption + QStringLiteral("</b>"), box));
    if (search)
        layout->addWidget(search);
    layout->addWidget(grid, 1);
    return box;
}

// The clear button empties the text, which fires textChanged, so clearing refreshes the lists just
// as typing does.
QLineEdit *searchBox(QWidget *parent, const QString &name, const QString &hint)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setClearButtonEnabled(true);
    box->setPlaceholderText(hint);
    return box;
}

} // namespace

// ---- Recipes ----

RecipePage::RecipePage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_recipes(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Recipes / Bill of Materials"),
                        QStringLiteral("Choose a product, then drag its raw materials onto its recipe (or double-click them)"));
    using C = RowsModel::Column;
    m_products = new RowsModel(this);
    m_products->setColumns({{QStringLiteral("StkCode"), QStringLiteral("Code")}, {QStringLiteral("StkDesc"), QStringLiteral("Description")}});
    m_raw = new RowsModel(this);
    m_raw->setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Description")}});
    m_lines = new EditableRowsModel(this);
    // Column order must match LineColumns (LineDesc, LineQty, LineCost, LineDelete), because the
    // edit hook, the fixed width and the delete click use those indices. RMRawItem and RMUnitCost
    // are read by name with valueAt, although they are not shown.
    m_lines->setColumns({{QStringLiteral("RMRawDesc"), QStringLiteral("Description")},
                         {QStringLiteral("RMQty"), QStringLiteral("Qty Req"), C::Quantity},
                         {QStringLiteral("RMCost"), QStringLiteral("Cost Price"), C::Amount},
                         {QStringLiteral("RMDelete"), QString()}});
    // A Qty Req edit is written to RMComps for this product and raw item. Only when that write
    // succeeds is the shown RMCost recomputed in place from the row's RMUnitCost, so the grid is
    // not reloaded. Sign::Any also accepts negative quantities.
    m_lines->setEditable(LineQty, [this](int row, const QVariant &value) {
        const QString raw = m_lines->valueAt(row, QStringLiteral("RMRawItem")).toString();
        const bool stored = showingDbErrors([&] { m_recipes.setLineQty(currentProduct(), raw, value.toDouble()); });
        if (stored)
            m_lines->setValueAt(row, QStringLiteral("RMCost"), TDM::qRMCompBeforePost(value.toDouble(), m_lines->valueAt(row, QStringLiteral("RMUnitCost")).toDouble()));
        return stored;
    }, NumberField::Sign::Any);

    grdRMCompMast = PageParts::grid(this, m_products, QStringLiteral("grdRMCompMast"), 1);
    // The product and raw-material grids are read-only; only the recipe's quantity column can be
    // edited.
    grdRMCompMast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRMChoice = PageParts::grid(this, m_raw, QStringLiteral("grdRMChoice"), 0);
    grdRMChoice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRMComps = PageParts::grid(this, m_lines, QStringLiteral("grdRMComps"), LineDesc);
    // The delete column keeps a fixed 32-pixel width for its "X".
    grdRMComps->horizontalHeader()->setSectionResizeMode(LineDelete, QHeaderView::Fixed);
    grdRMComps->setColumnWidth(LineDelete, 32);
    edtRMCode = searchBox(this, QStringLiteral("edtRMCode"), QStringLiteral("Search products"));
    edtRmKey = searchBox(this, QStringLiteral("edtRmKey"), QStringLiteral("Search raw materials"));
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(column(split, QStringLiteral("Products"), edtRMCode, grdRMCompMast));
    split->addWidget(column(split, QStringLiteral("Raw Materials"), edtRmKey, grdRMChoice));
    split->addWidget(column(split, QStringLiteral("Recipe"), nullptr, grdRMComps));
    // The three columns share width 3:2:3: products, raw materials, recipe.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 3);
    layout->addWidget(split, 1);
    btnRMSave = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("btnRMSave"));
    btnRMExit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("btnRMExit"));
    layout->addLayout(PageParts::buttonRow({btnRMSave}, btnRMExit));

    makeDragSource(grdRMChoice);
    // Drops are accepted only from the raw-material grid, and each dropped row is added in turn
    // through the same path as a double-click.
    GridDrop::install(grdRMComps, {grdRMChoice}, [this](QAbstractItemView *, const QList<int> &rows) {
        for (int row : rows)
            addRawMaterial(row);
    });
    connect(grdRMChoice, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { addRawMaterial(index.row()); });
    // Moving to another product row reloads that product's lines and raw materials.
    connect(grdRMCompMast->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RecipePage::grdRMCompMastFocusedRecordChanged);
    // A single click on the "X" column deletes that line after deleteLine's question.
    connect(grdRMComps, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == LineDelete)
            grdRMCompsDelPropertiesButtonClick(index.row());
    });
    // The product search lists the products; both boxes refresh the raw materials.
    connect(edtRMCode, &QLineEdit::textChanged, this, [this] {
        // After the product list reloads, the first row becomes current, or none when the list is
        // empty, and the lines and raw materials follow.
        showingDbErrors([&] { m_products->load(m_db, m_recipes.products(edtRMCode->text())); });
        selectProduct(0);
    });
    // The raw-material search reloads only the raw-material list. Searches shorter than three
    // characters list everything.
    connect(edtRmKey, &QLineEdit::textChanged, this, &RecipePage::RmTimerTimer);
    connect(btnRMSave, &QPushButton::clicked, this, &RecipePage::btnRMSaveClick);
    connect(btnRMExit, &QPushButton::clicked, this, &RecipePage::btnRMExitClick);
}

bool RecipePage::start()
{
    // The boxes are cleared with their signals blocked, so clearing runs no queries before
    // openSetup has checked that a product exists.
    for (QLineEdit *box : {edtRMCode, edtRmKey}) {
        const QSignalBlocker block(box);
        box->clear();
    }
    // A false result makes runRecipeCommand leave the page.
    if (!m_recipes.openSetup())
        return false;
    if (!showingDbErrors([&] { m_products->load(m_db, m_recipes.products()); }))
        return false;
    selectProduct(0);
    return true;
}

// Returns an empty code when no product row is current. addRawMaterial refuses an empty code.
QString RecipePage::currentProduct() const
{
    const int row = grdRMCompMast->currentIndex().row();
    return row >= 0 ? m_products->valueAt(row, QStringLiteral("StkCode")).toString() : QString();
}

// An out-of-range row leaves the current row as it is. The refresh below still runs, which covers
// an empty list and a row that is already current, where currentRowChanged does not fire.
void RecipePage::selectProduct(int row)
{
    if (row >= 0 && row < m_products->rowCount())
        grdRMCompMast->setCurrentIndex(m_products->index(row, 0));
    grdRMCompMastFocusedRecordChanged();
}

void RecipePage::grdRMCompMastFocusedRecordChanged()
{
    // Lines load first, then the raw materials; both are keyed by currentProduct.
    loadLines();
    RmTimerTimer();
}

void RecipePage::loadLines()
{
    showingDbErrors([&] {
        // The lines with the text of their delete button.
        SqlStatement s = m_recipes.lines(currentProduct());
        // The lines query starts with "SELECT ", so this prepends RMKey (a copy of RMRawItem) and
        // a constant 'X' shown in the delete column. For example, "SELECT RMRawItem, …" becomes
        // "SELECT RMRawItem AS RMKey, 'X' AS RMDelete, RMRawItem, …".
        s.sql.replace(QStringLiteral("SELECT "), QStringLiteral("SELECT RMRawItem AS RMKey, 'X' AS RMDelete, "));
        m_lines->load(m_db, s);
    });
}

void RecipePage::RmTimerTimer()
{
    // Lists the raw materials not yet in the current recipe, never the product itself, filtered by
    // the search text.
    showingDbErrors([&] { m_raw->load(m_db, m_recipes.rawMaterials(currentProduct(), edtRmKey->text())); });
}

void RecipePage::addRawMaterial(int rawRow)
{
    const QString product = currentProduct();
    // Nothing happens without a product or with a row outside the raw list.
    if (product.isEmpty() || rawRow < 0 || rawRow >= m_raw->rowCount())
        return;
    if (m_recipes.addLine(product, m_raw->valueAt(rawRow, QStringLiteral("StkCode")).toString())) {
        // Both lists are reloaded so the added item moves from the raw list into the recipe.
        loadLines();
        RmTimerTimer();
    }
}

void RecipePage::grdRMCompsDelPropertiesButtonClick(int row)
{
    if (row < 0 || row >= m_lines->rowCount())
        return;
    // When the question is answered No, deleteLine returns false and nothing reloads.
    if (m_recipes.deleteLine(currentProduct(), m_lines->valueAt(row, QStringLiteral("RMRawItem")).toString())) {
        loadLines();
        RmTimerTimer();
    }
}

void RecipePage::btnRMSaveClick()
{
    // Commits any open quantity edit first so that it reaches RMComps before saveCosts sums the
    // lines. The page exits whatever saveCosts returns.
    PageParts::commitEdit(grdRMComps);
    m_recipes.saveCosts();
    emit exitRequested();
}

// ---- Production ----

ProductionPage::ProductionPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_recipes(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Production"),
                        QStringLiteral("Type the number of each product made: its raw materials are taken from the warehouse"));
    m_model = new EditableRowsModel(this);
    using C = RowsModel::Column;
    // Column order must match Columns. StkTake1 is this station's entry, aliased that way in
    // productionList.
    m_model->setColumns({{QStringLiteral("StkCode"), QStringLiteral("Stock Code")},
                         {QStringLiteral("StkDept"), QStringLiteral("Department")},
                         {QStringLiteral("StkDesc"), QStringLiteral("Description")},
                         {QStringLiteral("StkBLevel"), QStringLiteral("Warehouse Level"), C::Quantity},
                         {QStringLiteral("StkTake1"), QStringLiteral("# to Produce"), C::Quantity}});
    // Each entry is stored at once in this station's work under the row's key. Nothing touches
    // stock until the page's Save produces it.
    m_model->setEditable(ProduceColumn, [this](int row, const QVariant &value) {
        return showingDbErrors([&] { m_recipes.setToProduce(m_model->keyAt(row), value.toDouble()); });
    }, NumberField::Sign::Any); // a negative quantity produces in reverse
    m_view = PageParts::grid(this, m_model, QStringLiteral("grdRMProd"), DescColumn);
    layout->addWidget(m_view, 1);
    btnRMProd = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("btnRMProd"));
    btnRMProdExit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("btnRMProdExit"));
    layout->addLayout(PageParts::buttonRow({btnRMProd}, btnRMProdExit));
    connect(btnRMProd, &QPushButton::clicked, this, &ProductionPage::btnRMProdClick);
    connect(btnRMProdExit, &QPushButton::clicked, this, &ProductionPage::btnRMProdExitClick);
}

bool ProductionPage::start()
{
    // openProduction clears this station's entries, so the grid always opens with zero in every "#
    // to Produce" cell.
    if (!m_recipes.openProduction())
        return false;
    return showingDbErrors([&] { m_model->load(m_db, m_recipes.productionList()); });
}

void ProductionPage::btnRMProdClick()
{
    // Commits an open cell edit so the last typed quantity reaches station work before production
    // reads it. The page stays only when the first question is answered No.
    PageParts::commitEdit(m_view);
    if (m_recipes.btnRMProdClick() != Recipes::Produced::Stay)
        emit exitRequested();
}

// ---- The main window ----

namespace {

// Returns to the Stock page's item list when the command came from there and that page opens as
// ItemPages; otherwise it closes the current page.
void leave(TfrmMain *window)
{
    if (returnToItemList) {
        if (auto *pages = qobject_cast<ItemPages *>(window->openPage(QStringLiteral("Stock")))) {
            pages->showList();
            return;
        }
    }
    window->closePage();
}

} // namespace

void runRecipeCommand(TfrmMain &main, RecipeCommand command, bool fromItemList)
{
    TfrmMain *window = &main;
    // Set before a page opens, because leave runs later on exitRequested and reads this flag to
    // choose where to go.
    returnToItemList = fromItemList;
    switch (command) {
    case RecipeCommand::Setup:
        // Leaves at once when the page is missing or its start refuses, for example when there are
        // no products or no recipes.
        if (auto *page = qobject_cast<RecipePage *>(window->openPage(RecipeKey)); !page || !page->start())
            leave(window);
        break;
    case RecipeCommand::Produce:
        if (auto *page = qobject_cast<ProductionPage *>(window->openPage(ProductionKey)); !page || !page->start())
            leave(window);
        break;
    case RecipeCommand::ReCost:
        // Re-costing opens no page; it runs on a temporary Recipes with the default clock and
        // station.
        Recipes(window->dm().DBConnect).ReCOst1Click();
        if (fromItemList)
            if (auto *pages = qobject_cast<ItemPages *>(window->page(QStringLiteral("Stock"))))
                pages->showList();
        break;
    }
}

void registerRecipePages(TfrmMain &main)
{
    Database &db = main.dm().DBConnect;
    TfrmMain *window = &main;
    // Each factory connects the page's exit to leave, so Exit, Save and Save-then-leave all return
    // by the same rule.
    main.registerPage(RecipeKey, [window, &db](QWidget *parent) {
        auto *page = new RecipePage(db, parent);
        QObject::connect(page, &RecipePage::exitRequested, window, [window] { leave(window); });
        return page;
    });
    main.registerPage(ProductionKey, [window, &db](QWidget *parent) {
        auto *page = new ProductionPage(db, parent);
        QObject::connect(page, &ProductionPage::exitRequested, window, [window] { leave(window); });
        return page;
    });
    auto on = [window](const char *path, RecipeCommand command) {
        // A menu path that menuCommand does not find is skipped. Menu commands never return to the
        // item list.
        if (QAction *action = window->menuCommand(QLatin1String(path)))
            QObject::connect(action, &QAction::triggered, window, [window, command] { runRecipeCommand(*window, command, false); });
    };
    on("Master File/Inventory/Recipe/Setup", RecipeCommand::Setup);
    on("Master File/Inventory/Recipe/Produce", RecipeCommand::Produce);
    on("Master File/Inventory/Recipe/Re-Cost", RecipeCommand::ReCost);
    // The Stock page's raw-material commands, and the item save re-costs the recipes an item is part of.
    main.extendPage(QStringLiteral("Stock"), [window, &db](QWidget *page) {
        auto *pages = qobject_cast<ItemPages *>(page);
        if (!pages)
            return;
        QObject::connect(pages->list(), &ItemListPage::rawMaterialRequested, window, [window](ItemListPage::RawMaterial command) {
            // Any command other than Setup or Produce is treated as Re-Cost.
            const RecipeCommand c = command == ItemListPage::RawMaterial::Setup     ? RecipeCommand::Setup
                                    : command == ItemListPage::RawMaterial::Produce ? RecipeCommand::Produce
                                                                                     : RecipeCommand::ReCost;
            runRecipeCommand(*window, c, true);
        });
        // Every item save re-costs all recipes; the item code passed in is not used.
        pages->edit()->catalogue().recostRecipes = [&db](const QString &) { Recipes(db).recost(); };
        // The Stock list's raw-material button is shown only after this extension has run.
        pages->list()->rawMaterialButton()->setVisible(true);
    });
}
