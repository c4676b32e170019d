/*
 * Three back-office pages over CarcassBreakdown, and their wiring into the main window. The
 * templates page lists templates, shows the selected one's cuts and a searchable item catalogue
 * whose rows are dragged onto the cuts grid to link them. The capture page asks for a template,
 * resets this station's cut weights, writes each typed or scale-read weight through at once and
 * saves the breakdown. The history page lists saved breakdowns, shows the selected one's details
 * and prints it. Most database calls run inside showingDbErrors, whose result decides whether a
 * page goes on to use what the call produced.
 */
#include "CarcassPages.h"

#include "CarcBreakRep.h"
#include "CarcassDialogs.h"
#include "backoffice/widgets/GridEditing.h"
#include "GetWeight.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/widgets/GridCells.h"
#include "backoffice/widgets/GridDrop.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/reports/QRPrev.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Read-only table with single-row selection and one column per heading; columns size to their
// contents except column stretch (the first by default), which takes the spare width.
QTableWidget *makeGrid(const QStringList &headings, QWidget *parent, int stretch = 0)
{
    auto *grid = new QTableWidget(0, int(headings.size()), parent);
    grid->setHorizontalHeaderLabels(headings);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// Items are made non-editable one by one as well; in the capture grid, whose edit triggers stay at
// the default, this is what keeps the component column read-only while the weight column can be
// typed in.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Three decimals, the gram precision the weights are kept to.
QString kg(double weight)
{
    return FormatFloat(QStringLiteral("###0.000"), weight);
}

} // namespace

// ---- templates ----

CarcassTemplatesPage::CarcassTemplatesPage(TDM &dm, QWidget *parent) : QWidget(parent), m_rules(dm), m_db(dm.DBConnect)
{
    // Three columns: templates with their buttons, the selected template's cuts, and the item
    // catalogue with its search; the last two share the spare width.
    setObjectName(QStringLiteral("CarcassSetupPage"));
    auto *grid = new QGridLayout(this);
    auto *title = new QLabel(QStringLiteral("Carcass BreakDown"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    grid->addWidget(title, 0, 0, 1, 3);
    m_templates = new QListWidget(this);
    m_templates->setObjectName(QStringLiteral("grdCarcassHead"));
    m_cuts = makeGrid({QStringLiteral("Carcass components (drag items here)")}, this);
    m_cuts->setObjectName(QStringLiteral("grdCarcComponents"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("srchCarcItem"));
    m_search->setPlaceholderText(QStringLiteral("Search items"));
    m_search->setClearButtonEnabled(true);
    // Only StkDesc is shown, but the drop handler reads StkCode from the same rows, so the query
    // must return both.
    m_items = new RowsModel(this);
    m_items->setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Inventory items")}});
    m_itemGrid = new QTableView(this);
    m_itemGrid->setModel(m_items);
    m_itemGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_itemGrid->verticalHeader()->hide();
    // Several items can be selected and dragged at once; each dropped row becomes its own cut.
    m_itemGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    makeDragSource(m_itemGrid);
    auto *add = new QPushButton(QStringLiteral("New"), this);
    auto *edit = new QPushButton(QStringLiteral("Edit"), this);
    auto *del = new QPushButton(QStringLiteral("Delete"), this);
    auto *delCut = new QPushButton(QStringLiteral("Delete component"), this);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(add);
    groupButtons->addWidget(edit);
    groupButtons->addWidget(del);
    grid->addWidget(new QLabel(QStringLiteral("Carcass templates"), this), 1, 0);
    grid->addWidget(m_templates, 2, 0);
    grid->addLayout(groupButtons, 3, 0);
    grid->addWidget(m_cuts, 1, 1, 2, 1);
    grid->addWidget(delCut, 3, 1, Qt::AlignLeft);
    grid->addWidget(m_search, 1, 2);
    grid->addWidget(m_itemGrid, 2, 2);
    grid->addWidget(exit, 3, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    // The handler gets the dragged rows as indexes into m_items as currently filtered, which is
    // why it reads them back through m_items.
    GridDrop::install(m_cuts, {m_itemGrid}, [this](QAbstractItemView *, const QList<int> &rows) { grdCarcComponentsDragDrop(rows); });
    // loadTemplates blocks this signal while it refills the list and calls loadCuts itself once at
    // the end.
    connect(m_templates, &QListWidget::currentRowChanged, this, &CarcassTemplatesPage::loadCuts);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        showingDbErrors([&] { m_items->load(m_db, CatalogueSearch::masterItems(m_db, m_search->text())); });
    });
    connect(add, &QPushButton::clicked, this, &CarcassTemplatesPage::btnCarcNewClick);
    connect(edit, &QPushButton::clicked, this, &CarcassTemplatesPage::btnCarcEditClick);
    connect(del, &QPushButton::clicked, this, &CarcassTemplatesPage::btnCarcDelClick);
    connect(delCut, &QPushButton::clicked, this, &CarcassTemplatesPage::btnCardDetDelClick);
    connect(exit, &QPushButton::clicked, this, &CarcassTemplatesPage::exitRequested);
}

// The search is cleared with its signals blocked so that only the explicit full-catalogue load
// below queries the database; the first template is then selected.
void CarcassTemplatesPage::showPage()
{
    {
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    showingDbErrors([&] { m_items->load(m_db, CatalogueSearch::masterItems(m_db, QString())); });
    loadTemplates(0);
}

// Returns 0 when the list is empty or nothing is selected; every caller checks for 0 before
// acting.
qint64 CarcassTemplatesPage::currentTemplate() const
{
    const int row = m_templates->currentRow();
    return row >= 0 && row < m_list.size() ? m_list[row].id : 0;
}

// Selects the template whose id is keep, else the first, so keep 0 selects the first. If the query
// fails, m_list keeps its old contents and the list is rebuilt from them.
void CarcassTemplatesPage::loadTemplates(qint64 keep)
{
    showingDbErrors([&] { m_list = m_rules.templates(); });
    {
        const QSignalBlocker block(m_templates);
        m_templates->clear();
        // -1 leaves nothing selected when there are no templates.
        int current = m_list.isEmpty() ? -1 : 0;
        for (int r = 0; r < m_list.size(); ++r) {
            m_templates->addItem(m_list[r].name);
            if (m_list[r].id == keep)
                current = r;
        }
        m_templates->setCurrentRow(current);
    }
    loadCuts();
}

void CarcassTemplatesPage::loadCuts()
{
    // Cleared first so that a failed query or no template shows no cuts rather than those of the
    // previous template.
    m_cutList.clear();
    const qint64 id = currentTemplate();
    if (id)
        showingDbErrors([&] { m_cutList = m_rules.cuts(id); });
    // A group without cuts offers one empty line to drop the first item on.
    m_cuts->setRowCount(id && m_cutList.isEmpty() ? 1 : int(m_cutList.size()));
    // Rows past m_cutList, which can only be the placeholder line, get empty text.
    for (int r = 0; r < m_cuts->rowCount(); ++r)
        m_cuts->setItem(r, 0, cell(r < m_cutList.size() ? m_cutList[r].desc : QString()));
}

void CarcassTemplatesPage::btnCarcNewClick()
{
    TfrmNewCarcHead dialog(QString(), this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    CarcassBreakdown::Template added;
    // The new template is selected after the reload; when adding fails the list is left untouched.
    if (showingDbErrors([&] { added = m_rules.addTemplate(dialog.name()); }))
        loadTemplates(added.id);
}

void CarcassTemplatesPage::btnCarcEditClick()
{
    const int row = m_templates->currentRow();
    if (row < 0 || row >= m_list.size())
        return;
    TfrmNewCarcHead dialog(m_list[row].name, this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    // The id is read before the call; the list is reloaded even when the rename failed,
    // reselecting the same template.
    const qint64 id = m_list[row].id;
    showingDbErrors([&] { m_rules.renameTemplate(id, dialog.name()); });
    loadTemplates(id);
}

void CarcassTemplatesPage::btnCarcDelClick()
{
    const qint64 id = currentTemplate();
    // Without a selected template, or without the user's confirmation, nothing is deleted;
    // afterwards the first remaining template is selected.
    if (!id || !ShowNotify(QStringLiteral("Carcass components in this group will also be deleted.\r\rAre you sure?"), 3, 2, true))
        return;
    showingDbErrors([&] { m_rules.deleteTemplate(id); });
    loadTemplates(0);
}

void CarcassTemplatesPage::grdCarcComponentsDragDrop(const QList<int> &rows)
{
    // With no template selected the drop only shows the message. Otherwise each dropped row in
    // range is linked by its StkCode; rows all go through one showingDbErrors call, so a database
    // error skips the remaining rows, and the cuts are reloaded either way.
    const qint64 id = currentTemplate();
    if (!id) {
        ShowNotify(QStringLiteral("Cannot link. Carcass group is empty"), 1, 1, false);
        return;
    }
    showingDbErrors([&] {
        for (int row : rows)
            if (row >= 0 && row < m_items->rowCount())
                m_rules.addCut(id, m_items->valueAt(row, QStringLiteral("StkCode")).toString());
    });
    loadCuts();
}

void CarcassTemplatesPage::btnCardDetDelClick()
{
    const int row = m_cuts->currentRow();
    // The placeholder row of an empty template lies beyond m_cutList, so it cannot be chosen for
    // deletion.
    if (row < 0 || row >= m_cutList.size() || !ShowNotify(QStringLiteral("Delete this carcasscomponent?"), 3, 2, true))
        return;
    const qint64 id = m_cutList[row].id;
    showingDbErrors([&] { m_rules.deleteCut(id); });
    loadCuts();
}

// ---- capture ----

CarcassCapturePage::CarcassCapturePage(TDM &dm, QWidget *parent) : QWidget(parent), m_rules(dm), m_dm(dm)
{
    setObjectName(QStringLiteral("CarcassCapturePage"));
    // Both the total and each cut read the scale through this one callable, with the name shown to
    // the user; callers ignore a result of -1.
    m_weigh = [this](const QString &description) { return GetScaleWeight(description, this); };
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Carcass Capture"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    layout->addWidget(title);
    auto *form = new QGridLayout;
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblCarcTemplate"));
    m_name->setFont(f);
    m_total = new QDoubleSpinBox(this);
    m_total->setObjectName(QStringLiteral("edtCarcWeight"));
    // The same range and precision that weightEdited allows for a cut.
    m_total->setRange(0, 99999.999);
    m_total->setDecimals(3);
    m_total->setSuffix(QStringLiteral(" kg"));
    auto *readScale = new QPushButton(QStringLiteral("Read from scale"), this);
    m_variance = new QDoubleSpinBox(this);
    m_variance->setEnabled(false);
    form->addWidget(new QLabel(QStringLiteral("Carcass Template"), this), 0, 0);
    form->addWidget(m_name, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Total Carcass Weight"), this), 1, 0);
    form->addWidget(m_total, 1, 1);
    form->addWidget(readScale, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Allowed Variance (%)"), this), 2, 0);
    form->addWidget(m_variance, 2, 1);
    form->setColumnStretch(3, 1);
    layout->addLayout(form);
    // Columns: the component name (read-only), its weight (editable, three decimals) and a Scale
    // button placed as a cell widget.
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grdCarcCap"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Component"), QStringLiteral("Weight"), QString()});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_grid->setColumnWidth(1, 110);
    m_grid->setColumnWidth(2, 70);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("Save"), this);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(readScale, &QPushButton::clicked, this, &CarcassCapturePage::spdCarcWeightClick);
    // Typing a weight reaches weightEdited; loadCuts' own setItem calls also raise cellChanged,
    // which m_filling screens out.
    connect(m_grid, &QTableWidget::cellChanged, this, &CarcassCapturePage::weightEdited);
    connect(save, &QPushButton::clicked, this, &CarcassCapturePage::btnSaveCarcClick);
    connect(exit, &QPushButton::clicked, this, &CarcassCapturePage::exitRequested);
}

// Returns false when there is nothing to capture: the query failed, the dialog was cancelled or no
// template was chosen (id 0); the caller then closes the page. A DbError from resetting the
// weights is shown under its own heading rather than through showingDbErrors.
bool CarcassCapturePage::startCapture()
{
    QVector<CarcassBreakdown::Template> templates;
    if (!showingDbErrors([&] { templates = m_rules.templates(); }))
        return false;
    TfrmCarcList list(templates, this);
    if (runModal(list) != QDialog::Accepted || list.chosen().id == 0)
        return false;
    m_template = list.chosen();
    try {
        m_cutList = m_rules.startCapture(m_template.id);
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Error on Carcass capture\r") + e.message(), 1, 1, false);
        return false;
    }
    m_name->setText(m_template.name);
    // Total and variance start at 0 for each capture; the cut weights come from startCapture, all
    // 0 for this station.
    m_total->setValue(0);
    m_variance->setValue(0);
    loadCuts();
    return true;
}

void CarcassCapturePage::loadCuts()
{
    // The scope guard resets the flag on every way out of this method.
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    m_grid->setRowCount(int(m_cutList.size()));
    for (int r = 0; r < m_cutList.size(); ++r) {
        m_grid->setItem(r, 0, cell(m_cutList[r].desc));
        auto *weight = new QTableWidgetItem(QString::number(m_cutList[r].weight, 'f', 3));
        weight->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, 1, weight);
        auto *scale = new QToolButton(m_grid);
        scale->setText(QStringLiteral("Scale"));
        // Each button keeps its row index; a reload makes new buttons, and setCellWidget deletes
        // the one it replaces.
        connect(scale, &QToolButton::clicked, this, [this, r] { grdCarcCapScalePropertiesButtonClick(r); });
        m_grid->setCellWidget(r, 2, scale);
    }
}

void CarcassCapturePage::weightEdited(int row, int column)
{
    // Ignores fills in progress, other columns and rows with no cut behind them.
    if (m_filling || column != 1 || row < 0 || row >= m_cutList.size())
        return;
    // A cut weighs what the carcass may weigh: up to 99 999.999 kg, three decimals.
    const std::optional<double> weight = typedNumber(m_grid->item(row, 1)->text(), NumberField{QStringLiteral("Weight"), 0, 99999.999, 3});
    // Text that typedNumber rejects, or a failed write, leaves m_cutList as it was, so the reload
    // below puts the last stored weight back in the cell.
    if (weight && showingDbErrors([&] { m_rules.setCutWeight(m_cutList[row].id, *weight); }))
        m_cutList[row].weight = *weight;
    // Queued so the grid is rebuilt after this cellChanged handler returns, not while Qt is still
    // handling the change of the item that loadCuts would replace.
    QMetaObject::invokeMethod(this, &CarcassCapturePage::loadCuts, Qt::QueuedConnection);
}

void CarcassCapturePage::spdCarcWeightClick()
{
    const double weight = m_weigh(m_template.name);
    // A reading of -1 leaves the total as it was; any other reading replaces it.
    if (weight != -1)
        m_total->setValue(weight);
}

// Same write-through as typing: the database first, m_cutList only when that succeeded, then the
// grid redrawn from m_cutList. It reloads directly because, unlike weightEdited, it does not run
// inside a cellChanged signal.
void CarcassCapturePage::grdCarcCapScalePropertiesButtonClick(int row)
{
    if (row < 0 || row >= m_cutList.size())
        return;
    const double weight = m_weigh(m_cutList[row].desc);
    if (weight == -1)
        return;
    if (showingDbErrors([&] { m_rules.setCutWeight(m_cutList[row].id, weight); }))
        m_cutList[row].weight = weight;
    loadCuts();
}

void CarcassCapturePage::btnSaveCarcClick()
{
    commitOpenEdit(m_grid);
    const double total = m_total->value();
    bool fits = false;
    // The fit is decided by CarcassBreakdown, not from the grid. Example: total 100.000 kg with
    // cuts of 60.000 and 40.001 kg does not fit and shows the message below; 60.000 and 40.000 kg
    // fits. A database error stops the save with only that error shown.
    if (!showingDbErrors([&] { fits = m_rules.cutsFit(m_template.id, total); }))
        return;
    if (!fits) {
        ShowNotify(QStringLiteral("Total carcass Component weight cannot be greater than Total carcass Weight"), 1, 1, false);
        return;
    }
    if (!ShowNotify(QStringLiteral("Are you sure you want to save this carcass breakdown?"), 3, 2, true))
        return;
    // On success the page closes through exitRequested; on failure it stays open with the weights
    // kept, so the save can be tried again.
    if (showingDbErrors([&] { m_rules.save(m_template.id, m_template.name, total, GlobVars::CurrentUser, m_dm.Now()); }))
        emit exitRequested();
}

// ---- history ----

CarcassHistoryPage::CarcassHistoryPage(TDM &dm, QWidget *parent) : QWidget(parent), m_rules(dm), m_db(dm.DBConnect)
{
    // Heads above, taking the larger share of the height, and the selected head's details below.
    setObjectName(QStringLiteral("CarcassHistoryPage"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Carcass History"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    layout->addWidget(title);
    m_heads = makeGrid({QStringLiteral("Serial#"), QStringLiteral("Description"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Total Weight"),
                        QStringLiteral("Captured Weight"), QStringLiteral("Captured by"), QStringLiteral("Yield (%)")},
                       this, 1);
    m_heads->setObjectName(QStringLiteral("grdCarcHead"));
    m_cuts = makeGrid({QStringLiteral("Code"), QStringLiteral("Item Description"), QStringLiteral("Captured Weight")}, this, 1);
    m_cuts->setObjectName(QStringLiteral("grdCarcDets"));
    layout->addWidget(m_heads, 3);
    layout->addWidget(m_cuts, 2);
    auto *buttons = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("Print"), this);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // currentCellChanged passes the new row first; the lambda keeps just that.
    connect(m_heads, &QTableWidget::currentCellChanged, this, [this](int row) { grdCarcHeadCellClick(row); });
    connect(print, &QPushButton::clicked, this, &CarcassHistoryPage::btnCCHPrintClick);
    connect(exit, &QPushButton::clicked, this, &CarcassHistoryPage::exitRequested);
}

void CarcassHistoryPage::showPage()
{
    // The grid's signals stay blocked for the rest of this method, so setCurrentCell below does
    // not load details; the explicit call at the end does, for the first row or, with no history,
    // clears them.
    showingDbErrors([&] { m_list = m_rules.history(); });
    const QSignalBlocker block(m_heads);
    m_heads->setRowCount(int(m_list.size()));
    for (int r = 0; r < m_list.size(); ++r) {
        const CarcassBreakdown::Head &h = m_list[r];
        // Yield is captured over total in percent, e.g. 92.5 kg captured of 100 kg shows 92.50; a
        // 0 total shows 0.
        const QStringList texts{QString::number(h.serial), h.name, h.date, h.time, kg(h.totalWeight), kg(h.capturedWeight), h.user,
                                FormatFloat(QStringLiteral("##0.00"), h.yield())};
        for (int c = 0; c < texts.size(); ++c)
            m_heads->setItem(r, c, cell(texts[c], c == 0 || (c >= 4 && c != 6)));
    }
    m_heads->setCurrentCell(m_list.isEmpty() ? -1 : 0, 0);
    grdCarcHeadCellClick(m_list.isEmpty() ? -1 : 0);
}

int CarcassHistoryPage::currentSerial() const
{
    const int row = m_heads->currentRow();
    // -1 means no breakdown is selected; the print button checks for it.
    return row >= 0 && row < m_list.size() ? m_list[row].serial : -1;
}

void CarcassHistoryPage::grdCarcHeadCellClick(int row)
{
    QVector<CarcassBreakdown::Detail> details;
    // A row of -1 or out of range, or a failed query, leaves the details grid empty.
    if (row >= 0 && row < m_list.size())
        showingDbErrors([&] { details = m_rules.details(m_list[row].serial); });
    m_cuts->setRowCount(int(details.size()));
    for (int r = 0; r < details.size(); ++r) {
        m_cuts->setItem(r, 0, cell(details[r].code));
        m_cuts->setItem(r, 1, cell(details[r].desc));
        m_cuts->setItem(r, 2, cell(kg(details[r].weight), true));
    }
}

void CarcassHistoryPage::btnCCHPrintClick()
{
    const int serial = currentSerial();
    // Printing needs a selected breakdown.
    if (serial < 0)
        return;
    TfrmCarcBreakRep report;
    report.Serial = serial;
    report.RepLabel = QStringLiteral("Carcass Breakdown History");
    showingDbErrors([&] {
        // The page count is known only once the document is prepared, and is given to the report
        // before the preview opens.
        ReportDocument document = report.prepare(m_db);
        report.PageTotal = document.pageCount();
        previewReport(std::move(document), window());
    });
}

// ---- the main window ----

void registerCarcassPages(TfrmMain &main)
{
    // Each page is registered under a key with a factory that ties its Exit to closePage; the menu
    // commands then open a page by key and prepare it. The lambdas keep the main window and its
    // data module by pointer and reference, so both must outlive the pages and actions.
    TDM &dm = main.dm();
    TfrmMain *window = &main;
    main.registerPage(QStringLiteral("CarcassSetup"), [window, &dm](QWidget *parent) {
        auto *page = new CarcassTemplatesPage(dm, parent);
        QObject::connect(page, &CarcassTemplatesPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(QStringLiteral("CarcassCapture"), [window, &dm](QWidget *parent) {
        auto *page = new CarcassCapturePage(dm, parent);
        QObject::connect(page, &CarcassCapturePage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(QStringLiteral("CarcassHistory"), [window, &dm](QWidget *parent) {
        auto *page = new CarcassHistoryPage(dm, parent);
        QObject::connect(page, &CarcassHistoryPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    const auto on = [window](const QString &path, std::function<void()> run) {
        // A menu path that does not resolve to an action is skipped without notice.
        if (QAction *a = window->menuCommand(path))
            QObject::connect(a, &QAction::triggered, window, std::move(run));
    };
    on(QStringLiteral("Master File/Inventory/Carcass Management/Carcass Setup"), [window] {
        if (auto *page = qobject_cast<CarcassTemplatesPage *>(window->openPage(QStringLiteral("CarcassSetup"))))
            page->showPage();
    });
    const auto capture = [window] {
        // The template list comes first; without a choice the page closes again.
        auto *page = qobject_cast<CarcassCapturePage *>(window->openPage(QStringLiteral("CarcassCapture")));
        if (page && !page->startCapture())
            window->closePage();
    };
    // The same capture runs from both menus.
    on(QStringLiteral("Master File/Inventory/Carcass Management/Carcass Capture"), capture);
    on(QStringLiteral("General/Carcass Capture"), capture);
    on(QStringLiteral("Master File/Inventory/Carcass Management/Carcass History"), [window] {
        if (auto *page = qobject_cast<CarcassHistoryPage *>(window->openPage(QStringLiteral("CarcassHistory"))))
            page->showPage();
    });
}
