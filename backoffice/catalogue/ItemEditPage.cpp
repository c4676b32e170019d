/*
 * Edits one stock item on a page with a stock tab, a price and levels tab, a read-only recipe tab
 * and any tabs added later, and leaves the checking and storing to ItemCatalogue. startNew and
 * startEdit go through start, which reloads settings and lists in fillLists, fetches the record
 * and shows it with showItem. m_item keeps the shown record, so record() returns the fields the
 * page does not edit (ID, levels, bulk link, exact cost) unchanged. Save checks the price fields,
 * then passes record() and the cost text to ItemCatalogue::save, then either points the user at
 * the refused field or emits saved. m_mode, m_savePressed and m_filling are shared state that the
 * handlers read.
 */
#include "ItemEditPage.h"

#include "common/ColumnEdits.h"
#include "backoffice/stocklevels/StockLevels.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QHeaderView>
#include <QTimer>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {


} // namespace

// The catalogue starts with default settings; the real System values replace them in fillLists
// each time an item is started.
ItemEditPage::ItemEditPage(Database &db, QWidget *parent)
    : QWidget(parent), m_db(db), m_catalogue(db, CatalogueSettings())
{
    setObjectName(QStringLiteral("StockEditPage"));
    build();
}

void ItemEditPage::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Inventory Information</b><br>Maintain inventory information"), this));

    // "Stock Item"
    auto *stockTab = new QWidget(this);
    auto *form = new QFormLayout(stockTab);
    m_code = new QLineEdit(stockTab);
    m_code->setObjectName(QStringLiteral("edtStkCode"));
    // Typing takes the code's characters only, up to its length (the key filter below); a pasted text is
    // kept whole, so that Save can name what it cannot store instead of the field dropping it unseen.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString &text) {
        // upperCaseCode changes only a-z, so typing "ab-1" becomes "AB-1". setText moves the
        // cursor to the end, which is why the position is saved and restored. textEdited is not
        // emitted by setText, so this handler does not call itself again.
        const QString upper = ItemCatalogue::upperCaseCode(text);
        if (upper == text)
            return;
        const int at = m_code->cursorPosition();
        m_code->setText(upper);
        m_code->setCursorPosition(at);
    });
    m_barcode = new QLineEdit(stockTab);
    // Unlike the code field, the barcode has a plain maximum length, so a longer pasted barcode is
    // cut to 16 characters by the line edit itself.
    m_barcode->setMaxLength(ItemCatalogue::CodeLength);
    m_desc = new QLineEdit(stockTab);
    limitToColumn(m_desc, u"Stock", u"StkDesc");
    m_dept = new QComboBox(stockTab);
    m_dept->setObjectName(QStringLiteral("edtStkDept"));
    m_controlled = new QCheckBox(QStringLiteral("Controlled item?"), stockTab);
    m_retail = new QCheckBox(QStringLiteral("Retail Item?"), stockTab);
    m_purch = new QCheckBox(QStringLiteral("Purchase Item?"), stockTab);
    m_recipe = new QCheckBox(QStringLiteral("Recipe Item?"), stockTab);
    form->addRow(QStringLiteral("PLU/Code"), m_code);
    form->addRow(QStringLiteral("Barcode"), m_barcode);
    form->addRow(QStringLiteral("Description"), m_desc);
    form->addRow(QStringLiteral("Department"), m_dept);
    auto *ticks = new QHBoxLayout;
    for (QCheckBox *c : {m_controlled, m_retail, m_purch, m_recipe})
        ticks->addWidget(c);
    form->addRow(ticks);
    auto *routing = new QGroupBox(QStringLiteral("Section Order Routing"), stockTab);
    auto *routingLayout = new QHBoxLayout(routing);
    // Six routing ticks in the order of ItemRecord::printers; their captions come from the printer
    // names in fillLists.
    for (auto &p : m_printers) {
        p = new QCheckBox(routing);
        routingLayout->addWidget(p);
    }
    form->addRow(routing);
    m_count = new QCheckBox(QStringLiteral("Count Stock?"), stockTab);
    m_weigh = new QCheckBox(QStringLiteral("Send to Scale?"), stockTab);
    m_scaleMode = new QComboBox(stockTab);
    m_scaleMode->addItems({QStringLiteral("Weighed"), QStringLiteral("Unit")});
    m_getWeight = new QCheckBox(QStringLiteral("Get scale weight?"), stockTab);
    auto *scale = new QHBoxLayout;
    scale->addWidget(m_count);
    scale->addWidget(m_weigh);
    scale->addWidget(new QLabel(QStringLiteral("Scale mode"), stockTab));
    scale->addWidget(m_scaleMode);
    scale->addWidget(m_getWeight);
    form->addRow(scale);
    m_status = new QComboBox(stockTab);
    m_status->addItems({QStringLiteral("Active"), QStringLiteral("Inactive")});
    // Needed so that the palette colour set in showStatusColour fills the box.
    m_status->setAutoFillBackground(true);
    connect(m_status, &QComboBox::currentIndexChanged, this, &ItemEditPage::showStatusColour);
    form->addRow(QStringLiteral("Status"), m_status);
    m_binLoc = new QLineEdit(stockTab);
    limitToColumn(m_binLoc, u"Stock", u"StkBinLoc");
    form->addRow(QStringLiteral("Bin/Location"), m_binLoc);
    m_label = new QCheckBox(QStringLiteral("Print package label?"), stockTab);
    form->addRow(m_label);
    // The weekday ticks that fill the availability are kept on the page but not shown.
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // Sunday first, matching the order of ItemRecord::avail; record() rebuilds avail from these
    // ticks, so a loaded availability is stored again as it was.
    for (int i = 0; i < 7; ++i) {
        m_days[i] = new QCheckBox(QLatin1String(days[i]), stockTab);
        m_days[i]->hide();
    }

    // "Price && Levels"
    auto *priceTab = new QWidget(this);
    auto *grid = new QGridLayout(priceTab);
    // The cost is kept as text and read through costFromField, so an exact cost held in m_item
    // survives a save while the field still shows it rounded.
    m_cost = new QLineEdit(priceTab);
    m_cost->setObjectName(QStringLiteral("edtCP"));
    grid->addWidget(new QLabel(QStringLiteral("Cost Price (excl VAT)"), priceTab), 0, 0);
    grid->addWidget(m_cost, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Retail Price (incl)"), priceTab), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Markup %"), priceTab), 1, 2);
    for (int i = 0; i < 3; ++i) {
        m_prices[i] = new QLineEdit(priceTab);
        m_markups[i] = new QLineEdit(priceTab);
        grid->addWidget(new QLabel(QStringLiteral("Price %1").arg(i + 1), priceTab), 2 + i, 0);
        grid->addWidget(m_prices[i], 2 + i, 1);
        grid->addWidget(m_markups[i], 2 + i, 2);
    }
    m_calc = new QPushButton(QStringLiteral("Calculate retail prices"), priceTab);
    grid->addWidget(m_calc, 5, 1);
    m_vat = new QCheckBox(QStringLiteral("Vatable?"), priceTab);
    m_prompt = new QCheckBox(QStringLiteral("Prompt for price"), priceTab);
    grid->addWidget(m_vat, 6, 0);
    grid->addWidget(m_prompt, 6, 1);
    m_pack = new QComboBox(priceTab);
    m_packUnits = new QLabel(priceTab);
    grid->addWidget(new QLabel(QStringLiteral("Pack Size"), priceTab), 7, 0);
    grid->addWidget(m_pack, 7, 1);
    grid->addWidget(m_packUnits, 7, 2);
    m_bulk = new QComboBox(priceTab);
    m_clearLink = new QPushButton(QStringLiteral("Clear link to Bulk item"), priceTab);
    grid->addWidget(new QLabel(QStringLiteral("Bulk Link"), priceTab), 8, 0);
    grid->addWidget(m_bulk, 8, 1);
    grid->addWidget(m_clearLink, 8, 2);
    m_pointsLabel = new QLabel(QStringLiteral("Loyalty Points"), priceTab);
    m_points = new QSpinBox(priceTab);
    m_points->setRange(0, 9999);
    grid->addWidget(m_pointsLabel, 9, 0);
    grid->addWidget(m_points, 9, 1);
    grid->addWidget(new QLabel(QStringLiteral("R/O Level"), priceTab), 10, 2);
    // One row per stock point, back store first. Levels are labels only; the re-order levels are
    // spin boxes allowing -999999 to 999999.
    for (int i = 0; i < 6; ++i) {
        m_levelNames[i] = new QLabel(priceTab);
        m_levels[i] = new QLabel(priceTab);
        m_lowLevels[i] = new QSpinBox(priceTab);
        m_lowLevels[i]->setRange(-999999, 999999);
        grid->addWidget(m_levelNames[i], 11 + i, 0);
        grid->addWidget(m_levels[i], 11 + i, 1);
        grid->addWidget(m_lowLevels[i], 11 + i, 2);
    }

    // "Recipe / Bill of Materials": the item's recipe lines, shown only (the recipe pages keep them).
    m_recipeLines = new QTableWidget(0, 4, this);
    m_recipeLines->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Qty Req"), QStringLiteral("Cost Price")});
    m_recipeLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recipeLines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_recipeLines->verticalHeader()->hide();

    // focusField and pricesHeld rely on the stock tab being index 0 and the price tab index 1;
    // addItemTab appends after these three, which keeps those indexes.
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(stockTab, QStringLiteral("Stock Item"));
    m_tabs->addTab(priceTab, QStringLiteral("Price && Levels"));
    m_tabs->addTab(m_recipeLines, QStringLiteral("Recipe / Bill of Materials"));
    // The tabs other rooms add show a new item under its typed code.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        // In Edit mode the added tabs already got the stored code in showItem. In Add mode they
        // get whatever is typed at the moment each is shown.
        if (auto *tab = qobject_cast<ItemEditTab *>(m_tabs->currentWidget()); tab && m_mode == ItemCatalogue::Mode::Add)
            tab->setItem(m_code->text().trimmed());
    });
    layout->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);

    // QComboBox::activated fires only on a user's choice, so the setCurrentIndex calls in showItem
    // do not start a department, pack or bulk reaction.
    connect(m_save, &QPushButton::clicked, this, &ItemEditPage::StockSaveClick);
    connect(m_exit, &QPushButton::clicked, this, &ItemEditPage::StockCancelClick);
    connect(m_calc, &QPushButton::clicked, this, &ItemEditPage::btnCalcRPriceClick);
    connect(m_clearLink, &QPushButton::clicked, this, &ItemEditPage::cxButton1Click);
    connect(m_dept, &QComboBox::activated, this, &ItemEditPage::departmentChosen);
    connect(m_pack, &QComboBox::activated, this, &ItemEditPage::packChosen);
    connect(m_bulk, &QComboBox::activated, this, &ItemEditPage::bulkChosen);

    // Enter moves to the next field, Shift+Enter to the previous one; leaving the code field checks it.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QSpinBox *>(w))
            w->installEventFilter(this);
}

// Returning true swallows the key, so the field never receives Enter or a refused code key.
// FocusOut is passed on after codeLeft, so the field still loses focus normally.
bool ItemEditPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (watched == m_code && typedIntoCodeRefused(*key))
            return true;
    } else if (event->type() == QEvent::FocusOut && watched == m_code) {
        codeLeft();
    }
    return QWidget::eventFilter(watched, event);
}

// A key counts by its text. Empty or non-printable text (Backspace, Tab, Ctrl+V) always passes,
// which is why a paste gets past this check. The selection is subtracted because typing replaces
// it: 16 characters with 2 selected plus 1 typed gives 15, which is allowed.
bool ItemEditPage::typedIntoCodeRefused(const QKeyEvent &key) const
{
    const QString typed = key.text();
    if (typed.isEmpty() || !typed[0].isPrint())
        return false; // Backspace, Tab, shortcuts such as paste
    for (const QChar c : typed)
        if (!ItemCatalogue::isCodeCharacter(c))
            return true;
    return m_code->text().size() - m_code->selectedText().size() + typed.size() > ItemCatalogue::CodeLength;
}

// The check runs only after Save has been pressed in an Add session whose code is typed by hand
// (with automatic codes the field is disabled). The catalogue shows the message; focus is put back
// through the event loop so it happens after the focus change now in progress.
void ItemEditPage::codeLeft()
{
    if (!m_savePressed || !m_code->isEnabled() || m_mode != ItemCatalogue::Mode::Add)
        return;
    bool refused = false;
    showingDbErrors([&] { refused = !m_catalogue.checkCodeOnLeave(m_code->text()).isEmpty(); });
    if (refused)
        QTimer::singleShot(0, this, [this] { focusField(ItemCatalogue::Field::Code, ItemCatalogue::Tab::StockItem); });
}

// m_filling is true while the lists are rebuilt; the scope guard clears it even when a read
// throws. The settings are read again here, so System changes show on the next item.
void ItemEditPage::fillLists()
{
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    m_catalogue.setSettings(CatalogueSettings::load(m_db));
    const CatalogueSettings &s = m_catalogue.settings();
    for (int i = 0; i < 6; ++i) {
        m_printers[i]->setText(s.printerNames[i]);
        m_levelNames[i]->setText(s.stockPointNames[i]);
        // A stock point without a name is not shown.
        m_levelNames[i]->setVisible(StockPoints::isNamed(s.stockPointNames[i]));
        m_levels[i]->setVisible(StockPoints::isNamed(s.stockPointNames[i]));
    }
    m_dept->clear();
    // A blank first entry, so index 0 means no department; showItem falls back to it for an
    // unknown department.
    m_dept->addItem(QString());
    m_dept->addItems(m_catalogue.departments());
    m_pack->clear();
    for (const PackSize &size : m_catalogue.packSizes())
        m_pack->addItem(size.name, size.index);
    m_bulk->clear();
    // Entry 0 carries ID 0, which bulkChosen reads as no bulk item.
    m_bulk->addItem(QString(), qint64(0));
    for (const ItemCatalogue::BulkItem &b : m_catalogue.bulkItems())
        m_bulk->addItem(b.desc, b.id);
}

bool ItemEditPage::startNew()
{
    // With automatic codes the code field is disabled, because the code is taken only at save, and
    // typing starts at the barcode.
    if (!start(ItemCatalogue::Mode::Add, [this] { return m_catalogue.newItem(); }))
        return false;
    m_code->setEnabled(!m_catalogue.settings().autoPlu);
    (m_catalogue.settings().autoPlu ? m_barcode : m_code)->setFocus();
    return true;
}

bool ItemEditPage::startEdit(qint64 id)
{
    if (!start(ItemCatalogue::Mode::Edit, [this, id] { return m_catalogue.load(id); }))
        return false;
    // An existing item's code cannot be changed here.
    m_code->setEnabled(false);
    m_desc->setFocus();
    return true;
}

// The lists are filled before the record is fetched so showItem can find its department, pack size
// and bulk entry. Mode and m_savePressed change only when a record came back; on refusal or a
// database error the page keeps its previous state and returns false.
bool ItemEditPage::start(ItemCatalogue::Mode mode, const std::function<std::optional<ItemRecord>()> &item)
{
    bool started = false;
    showingDbErrors([&] {
        fillLists();
        const std::optional<ItemRecord> shown = item();
        if (!shown)
            return;
        m_mode = mode;
        m_savePressed = false;
        showItem(*shown);
        started = true;
    });
    if (started)
        m_tabs->setCurrentIndex(0);
    return started;
}

// Lines are matched case-insensitively on RMStock. The table is emptied first and filled only
// after the read succeeds, so a failed read leaves it empty rather than half filled. A new item
// (empty code) shows no lines.
void ItemEditPage::showRecipe(const QString &code)
{
    m_recipeLines->setRowCount(0);
    if (code.isEmpty())
        return;
    QVector<QStringList> rows;
    const SqlDialect::Condition ofProduct = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("RMStock"), code);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT RMRawItem, RMRawDesc, RMQty, RMCost FROM RMComps WHERE ") + ofProduct.sql + QStringLiteral(" ORDER BY RMRawItem"),
                                 ofProduct.values);
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toDouble(), 'f', 3),
                        ItemCatalogue::formatPrice(q.value(3).toDouble())});
    m_db.throwIfReadFailed(q);
    m_recipeLines->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            m_recipeLines->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

// The tab is told the stored code, or an empty code while the item has not been stored yet.
void ItemEditPage::addItemTab(ItemEditTab *tab, const QString &caption)
{
    tab->setParent(this);
    m_tabs->addTab(tab, caption);
    m_itemTabs.append(tab);
    tab->setItem(m_item.id ? m_item.code : QString());
}

// The whole record is kept in m_item, so values with no widget, or with a label only, come back
// through record(). Fields the page cannot match fall back: an unknown department shows the blank
// entry, any scale mode other than 0 shows "Unit", and an availability shorter than seven leaves
// the remaining days unticked.
void ItemEditPage::showItem(const ItemRecord &item)
{
    m_item = item;
    showRecipe(item.id ? item.code : QString());
    for (ItemEditTab *tab : std::as_const(m_itemTabs))
        tab->setItem(item.id ? item.code : QString());
    m_code->setText(item.code);
    m_barcode->setText(item.barCode);
    m_desc->setText(item.desc);
    const int dept = m_dept->findText(item.dept);
    m_dept->setCurrentIndex(dept < 0 ? 0 : dept);
    m_controlled->setChecked(item.rMode);
    m_retail->setChecked(item.retail);
    m_purch->setChecked(item.purch);
    m_recipe->setChecked(item.recipe);
    for (int i = 0; i < 6; ++i) {
        m_printers[i]->setChecked(item.printers[i]);
        m_levels[i]->setText(QString::number(item.levels[i], 'f', 3));
        m_lowLevels[i]->setValue(item.lowLevels[i]);
    }
    m_count->setChecked(item.sCount);
    m_weigh->setChecked(item.weigh);
    m_scaleMode->setCurrentIndex(item.scaleMode == 0 ? 0 : 1);
    m_getWeight->setChecked(item.getWeight);
    m_status->setCurrentIndex(item.status ? 0 : 1);
    showStatusColour();
    m_binLoc->setText(item.binLoc);
    m_label->setChecked(item.label);
    for (int i = 0; i < 7; ++i)
        m_days[i]->setChecked(i < item.avail.size() && item.avail[i] == QLatin1Char('1'));
    m_cost->setText(ItemCatalogue::formatPrice(item.cost));
    for (int i = 0; i < 3; ++i) {
        m_prices[i]->setText(ItemCatalogue::formatPrice(item.prices[i]));
        // Mark-ups are shown by QString::number, which drops trailing zeros; 12.50 shows as
        // "12.5".
        m_markups[i]->setText(QString::number(item.markups[i]));
    }
    m_vat->setChecked(item.vat);
    m_prompt->setChecked(item.retailPrompt);
    // The pack size by its index, or "Each" when the item's is unknown.
    const PackSize size = m_catalogue.packSizeOf(item.uom);
    m_pack->setCurrentIndex(m_pack->findData(size.index));
    m_packUnitsValue = size.units;
    m_packUnits->setText(ItemCatalogue::packUnitsText(size, false));
    // The bulk entry is found by description, not ID. A link whose description is not in the list
    // shows the blank entry, while m_item still holds the link.
    const int bulk = item.linkCode.isEmpty() ? 0 : m_bulk->findText(item.linkDesc);
    m_bulk->setCurrentIndex(bulk < 0 ? 0 : bulk);
    m_points->setValue(item.points);
    const bool loyalty = m_catalogue.settings().loyalty;
    m_points->setVisible(loyalty);
    m_pointsLabel->setVisible(loyalty);
}

ItemRecord ItemEditPage::record() const
{
    // Starting from m_item keeps ID, levels, link and cost as loaded; the cost text goes to save
    // separately. The price and mark-up values are used without checking, because StockSaveClick
    // runs pricesHeld first.
    ItemRecord r = m_item;
    r.code = m_code->text();
    r.barCode = m_barcode->text();
    r.desc = m_desc->text();
    r.dept = m_dept->currentText();
    r.rMode = m_controlled->isChecked();
    r.retail = m_retail->isChecked();
    r.purch = m_purch->isChecked();
    r.recipe = m_recipe->isChecked();
    for (int i = 0; i < 6; ++i) {
        r.printers[i] = m_printers[i]->isChecked();
        r.lowLevels[i] = m_lowLevels[i]->value();
    }
    r.sCount = m_count->isChecked();
    r.weigh = m_weigh->isChecked();
    r.scaleMode = m_scaleMode->currentIndex();
    r.getWeight = m_getWeight->isChecked();
    r.status = m_status->currentIndex() == 0;
    r.binLoc = m_binLoc->text();
    r.label = m_label->isChecked();
    QString avail;
    for (QCheckBox *day : m_days)
        avail += day->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    r.avail = avail;
    for (int i = 0; i < 3; ++i) {
        r.prices[i] = readNumber(m_prices[i]->text(), ItemCatalogue::priceField(i).orBlankAsZero()).value;
        r.markups[i] = readNumber(m_markups[i]->text(), ItemCatalogue::markupField(i).orBlankAsZero()).value;
    }
    r.vat = m_vat->isChecked();
    r.retailPrompt = m_prompt->isChecked();
    // -1 when no pack size is selected, as ItemRecord::uom expects.
    r.uom = m_pack->currentIndex() < 0 ? -1 : m_pack->currentData().toInt();
    r.uomUnits = m_packUnitsValue;
    r.points = m_points->value();
    return r;
}

// Ignored while fillLists rebuilds the lists. proposedCode returns empty unless this is a new item
// with automatic codes, so the code field changes only in that case.
void ItemEditPage::departmentChosen()
{
    if (m_filling)
        return;
    QString code;
    showingDbErrors([&] { code = m_catalogue.proposedCode(m_dept->currentText(), m_mode); });
    if (!code.isEmpty())
        m_code->setText(code);
}

// m_packUnitsValue is what record() stores as uomUnits; it is left unchanged when the lookup
// fails.
void ItemEditPage::packChosen()
{
    PackSize size;
    if (!showingDbErrors([&] { size = m_catalogue.packSizeOf(m_pack->currentData().toInt()); }))
        return;
    m_packUnitsValue = size.units;
    m_packUnits->setText(ItemCatalogue::packUnitsText(size, true));
}

// If m_item.cost is 0.8333 and the field still shows "0.83", the result is 0.8333; a typed "0.90"
// gives 0.9. An empty or unreadable field counts as 0.
double ItemEditPage::fieldCost() const
{
    return ItemCatalogue::costFromField(m_cost->text(), m_item.cost).value_or(0.0);
}

// Choosing the blank entry does nothing, so an existing link is removed only by the Clear button.
void ItemEditPage::bulkChosen()
{
    const qint64 id = m_bulk->currentData().toLongLong();
    if (id == 0)
        return;
    ItemRecord r = record();
    r.cost = fieldCost();
    bool linked = false;
    if (!showingDbErrors([&] { linked = m_catalogue.linkBulk(r, id); })) {
        m_bulk->setCurrentIndex(0);
        return;
    }
    // The link fields are copied whether or not the link was accepted, because linkBulk clears
    // them when it refuses.
    m_item.linkCode = r.linkCode;
    m_item.linkDesc = r.linkDesc;
    if (!linked) {
        m_bulk->setCurrentIndex(0);
        return;
    }
    // The page keeps the exact cost per unit; the field shows it to the cent.
    m_item.cost = r.cost;
    m_cost->setText(ItemCatalogue::formatPrice(r.cost));
}

void ItemEditPage::cxButton1Click()
{
    ItemRecord r = record();
    // The catalogue asks first when a link exists; false leaves the page unchanged.
    if (!m_catalogue.clearBulkLink(r))
        return;
    m_item.linkCode.clear();
    m_item.linkDesc.clear();
    m_item.cost = 0;
    m_bulk->setCurrentIndex(0);
    m_cost->setText(ItemCatalogue::formatPrice(0));
}

// The typed prices are passed along so a mark-up of 0 keeps its price. With cost 10, mark-up 50
// and a VAT factor of 1.15, the price is 10 × 1.5 × 1.15 = "17.25".
void ItemEditPage::btnCalcRPriceClick()
{
    const double cost = fieldCost();
    std::array<double, 3> markups{};
    std::array<QString, 3> prices;
    for (int i = 0; i < 3; ++i) {
        markups[i] = readNumber(m_markups[i]->text(), ItemCatalogue::markupField(i).orBlankAsZero()).value;
        prices[i] = m_prices[i]->text();
    }
    const std::array<QString, 3> result = ItemCatalogue::retailPrices(cost, markups, prices, m_catalogue.settings().vatFactor);
    for (int i = 0; i < 3; ++i)
        m_prices[i]->setText(result[i]);
}

void ItemEditPage::showStatusColour()
{
    QPalette palette = m_status->palette();
    const QColor colour = ItemCatalogue::statusColour(m_status->currentIndex() == 0);
    // Button colours the closed combo box and Base its list, so both show the status colour.
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Base, colour);
    m_status->setPalette(palette);
}

void ItemEditPage::focusField(ItemCatalogue::Field field, ItemCatalogue::Tab tab)
{
    // The tab is switched first so the target widget is visible when it takes focus; Field::None
    // only switches the tab.
    m_tabs->setCurrentIndex(tab == ItemCatalogue::Tab::StockItem ? 0 : 1);
    QWidget *target = nullptr;
    switch (field) {
    case ItemCatalogue::Field::Code:
        target = m_code;
        break;
    case ItemCatalogue::Field::Barcode:
        target = m_barcode;
        break;
    case ItemCatalogue::Field::Description:
        target = m_desc;
        break;
    case ItemCatalogue::Field::Department:
        target = m_dept;
        break;
    case ItemCatalogue::Field::Cost:
        target = m_cost;
        break;
    case ItemCatalogue::Field::Controlled:
        target = m_controlled;
        break;
    case ItemCatalogue::Field::PackSize:
        target = m_pack;
        break;
    case ItemCatalogue::Field::BinLocation:
        target = m_binLoc;
        break;
    case ItemCatalogue::Field::None:
        break;
    }
    if (target)
        target->setFocus();
}

// Row by row, price before mark-up, with a blank field counting as 0. The first value that cannot
// be read is shown, its tab opened and its field focused.
bool ItemEditPage::pricesHeld()
{
    for (int i = 0; i < 3; ++i) {
        for (const auto &[edit, field] : {std::pair{m_prices[i], ItemCatalogue::priceField(i)}, std::pair{m_markups[i], ItemCatalogue::markupField(i)}}) {
            const BoundedNumber typed = readNumber(edit->text(), field.orBlankAsZero());
            if (!typed) {
                ShowNotify(typed.refusal, 1, 1, true);
                m_tabs->setCurrentIndex(1);
                edit->setFocus();
                return false;
            }
        }
    }
    return true;
}

void ItemEditPage::StockSaveClick()
{
    // Set before any check, so from now on leaving the code field checks it in codeLeft.
    m_savePressed = true;
    if (!pricesHeld())
        return;
    ItemRecord r = record();
    // Taken before save, while m_mode still says whether this was an add.
    const bool adding = m_mode == ItemCatalogue::Mode::Add;
    ItemCatalogue::SaveResult result;
    if (!showingDbErrors([&] { result = m_catalogue.save(r, m_mode, m_cost->text()); }))
        return;
    if (!result.saved) {
        // A refusal on the controlled item tick also unticks it, then the user is sent to the
        // field the result names.
        if (result.field == ItemCatalogue::Field::Controlled)
            m_controlled->setChecked(false);
        focusField(result.field, result.tab);
        return;
    }
    // After a successful save, r holds the stored ID and code, including an automatic code.
    emit saved(r.id, adding);
    // The next new item starts at once; when it cannot, the page must not keep offering the stored one.
    if (!adding || !startNew())
        emit closed();
}

void ItemEditPage::StockCancelClick()
{
    // Cleared so no code check runs when focus leaves the page; nothing typed is stored.
    m_savePressed = false;
    emit closed();
}
