/*
 * Builds the three back-office pages of this group and hooks them to the main window's menu. The
 * SMS Manager page turns its criteria into a ClientSelection, asks SmsManager for the client
 * query, loads the result into SmsClientsModel and hands the grid's numbers to SmsManager::send
 * with a gateway made for that one click. The log page reads SmsLog into a plain item model whose
 * message rows grow through LogRowDelegate and SmsLogPage::rowHeight. The area page edits
 * DeliveryAreas in place through AreaModel, which stores each edit at once and reloads.
 * registerSmsPages gives the main window a factory for each page and calls the page's showPage
 * each time its menu command opens it.
 */
#include "SmsPages.h"

#include "DeliveryAreas.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"
#include "common/ColumnEdits.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"
#include "platform/SmsGateway.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Mask for the clients' spend column; AreaModel writes the same mask out literally for the charge.
const QString SpendMask = QStringLiteral("### ##0.00");

QLabel *pageTitle(QWidget *parent, const QString &title, const QString &subtitle)
{
    // Bold title over a grey subtitle; the label is owned by parent.
    auto *label = new QLabel(QStringLiteral("<b style='font-size:15px'>%1</b><br><span style='color:#55606e'>%2</span>").arg(title, subtitle), parent);
    return label;
}

// Shared grid setup: whole-row single selection, no row numbers.
QTableView *gridView(QWidget *parent, const char *name)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->setAlternatingRowColors(true);
    return view;
}

// The areas, with an empty row at the end for a new one; each edit is stored at once.
class AreaModel : public QAbstractTableModel
{
public:
    AreaModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_areas(db) {}

    void reload()
    {
        // The rows are cleared before the read, so a failed read leaves the grid with only the
        // empty new row rather than the old areas.
        beginResetModel();
        m_rows.clear();
        showingDbErrors([&] { m_rows = m_areas.list(); });
        endResetModel();
    }
    // One row more than the areas: the last is the empty row where a new area is typed.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()) + 1; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // The Delete column has no caption; section is used directly as an index, so it must be 0
        // to 2.
        static const char *captions[] = {"Area Name", "Delivery Charge", ""};
        return QLatin1String(captions[section]);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const bool newRow = index.row() >= m_rows.size();
        // The charge is right-aligned and Delete is centred; the name keeps the default alignment.
        if (role == Qt::TextAlignmentRole && index.column() > 0)
            return int(index.column() == 1 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        // The Delete text is drawn in dark red.
        if (role == Qt::ForegroundRole && index.column() == 2)
            return QColor(0xB0, 0x20, 0x20);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        // The new row shows and edits as empty in every column.
        if (newRow)
            return index.column() == 0 && role == Qt::DisplayRole ? QVariant() : QVariant();
        const DeliveryArea &area = m_rows[index.row()];
        switch (index.column()) {
        case 0: return area.name;
        // The editor gets plain two-decimal text (12.5 becomes "12.50"), while the cell shows the
        // charge through the spend mask.
        case 1: return role == Qt::EditRole ? QString::number(area.charge, 'f', 2) : FormatFloat(QStringLiteral("### ##0.00"), area.charge);
        // "Delete" is display-only text, so an editor would get nothing.
        default: return role == Qt::DisplayRole ? QStringLiteral("Delete") : QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Only name and charge are editable; a click on the Delete column is handled by
        // DeliveryAreaPage instead.
        if (index.column() < 2)
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        QString refusal;
        const bool stored = showingDbErrors([&] {
            // On the new row, a typed name adds an area with no charge and a typed charge adds one
            // with no name; a blank name adds nothing.
            if (index.row() >= m_rows.size()) {
                if (index.column() == 0 && value.toString().trimmed().isEmpty())
                    return; // nothing typed on the new row
                refusal = index.column() == 0 ? m_areas.add(value.toString(), QString()) : m_areas.add(QString(), value.toString());
            } else if (index.column() == 0) {
                refusal = m_areas.rename(m_rows[index.row()].id, value.toString());
            } else {
                refusal = m_areas.setCharge(m_rows[index.row()].id, value.toString());
            }
        });
        // A non-empty refusal from DeliveryAreas is shown and makes the edit count as not stored.
        if (!refusal.isEmpty())
            ShowNotify(refusal, 1, 1, false);
        // Always reloads, so the grid shows what the table holds after the edit, refused or not,
        // and the last row is empty again.
        reload();
        // True only when showingDbErrors reported success and nothing was refused.
        return stored && refusal.isEmpty();
    }
    const QVector<DeliveryArea> &rows() const { return m_rows; }
    DeliveryAreas &areas() { return m_areas; }

private:
    DeliveryAreas m_areas;
    QVector<DeliveryArea> m_rows;
};

// The log's message column grows with its text by the old grid's rule.
class LogRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() == 1) {
            // The message is wrapped to the column's width, or 420 before the view has given it
            // one, never narrower than 50, inside a box tall enough to measure its full height;
            // other columns keep the default hint.
            const QRect bounds = option.fontMetrics.boundingRect(QRect(0, 0, qMax(50, option.rect.width() > 0 ? option.rect.width() : 420), 10000),
                                                                 Qt::TextWordWrap, index.data().toString());
            // Four pixels of margin are added before the old grid's step rule in rowHeight is
            // applied.
            size.setHeight(SmsLogPage::rowHeight(bounds.height() + 4));
        }
        return size;
    }
};

} // namespace

// ------------------------------------------------------------------------------------------ clients

void SmsClientsModel::load(const Database &db, const ClientQuery &query)
{
    // Rows go into a local vector and replace the model's rows only after throwIfReadFailed
    // passes, so a failed read, which throws, leaves the previous clients shown.
    QVector<Row> rows;
    QSqlQuery q = db.exec(query.sql, query.values);
    while (q.next())
        rows.append({q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(), q.value(4)});
    db.throwIfReadFailed(q);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QVariant SmsClientsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &row = m_rows[index.row()];
    if (role == Qt::TextAlignmentRole)
        return int(index.column() >= 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return row.name;
    case 1: return row.phone;
    case 2: return FormatFloat(SpendMask, row.spend);
    // A null day count shows as an empty cell; any other shows as a whole number.
    default: return row.days.isNull() ? QVariant() : QVariant(row.days.toInt());
    }
}

QVariant SmsClientsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // section is used directly as an index, so it must be 0 to 3.
    static const char *captions[] = {"Client Name", "Mobile#", "Spend to Date", "Days since Last Purchase"};
    return QLatin1String(captions[section]);
}

QStringList SmsClientsModel::phones() const
{
    QStringList list;
    list.reserve(m_rows.size());
    // Every row in grid order, which is the query's CltID order; empty or other numbers are passed
    // as they are, for SmsManager::recipients to skip.
    for (const Row &row : m_rows)
        list << row.phone;
    return list;
}

// ------------------------------------------------------------------------------------------ SMS manager

SmsManagerPage::SmsManagerPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_manager(db)
{
    // Default gateway factory; btnSendSMSClick calls makeGateway on every send, so a replacement
    // set after construction is the one used.
    makeGateway = [] { return std::make_unique<SmsGateway>(); };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(this, QStringLiteral("SMS Manager"), QStringLiteral("Send promotional SMS's to Clients")));

    auto *top = new QHBoxLayout;
    auto *messageBox = new QGroupBox(QStringLiteral("SMS Message"), this);
    auto *messageLayout = new QVBoxLayout(messageBox);
    memSMSTxt = new QPlainTextEdit(messageBox);
    memSMSTxt->setObjectName(QStringLiteral("memSMSTxt"));
    lblChrCnt = new QLabel(messageBox);
    lblChrCnt->setObjectName(QStringLiteral("lblChrCnt"));
    messageLayout->addWidget(memSMSTxt);
    messageLayout->addWidget(lblChrCnt, 0, Qt::AlignRight);
    top->addWidget(messageBox, 3);

    auto *criteria = new QVBoxLayout;
    auto *areaBox = new QGroupBox(QStringLiteral("Select the area"), this);
    auto *areaLayout = new QVBoxLayout(areaBox);
    rdAllAreas = new QRadioButton(QStringLiteral("All"), areaBox);
    rdSpecArea = new QRadioButton(QStringLiteral("Select Area"), areaBox);
    auto *areaGroup = new QButtonGroup(areaBox);
    areaGroup->addButton(rdAllAreas);
    areaGroup->addButton(rdSpecArea);
    cmbAreaList = new QComboBox(areaBox);
    cmbAreaList->setObjectName(QStringLiteral("cmbAreaList"));
    areaLayout->addWidget(rdAllAreas);
    areaLayout->addWidget(rdSpecArea);
    areaLayout->addWidget(cmbAreaList);
    criteria->addWidget(areaBox);
    auto *otherBox = new QGroupBox(QStringLiteral("Other Criteria"), this);
    auto *other = new QGridLayout(otherBox);
    edtSPend = new QLineEdit(otherBox);
    edtSPend->setObjectName(QStringLiteral("edtSPend"));
    // With the C locale and standard notation the decimal point is always "." and exponents such
    // as "1e3" are refused, whatever the machine's locale; values run from 0 to 1e12 with at most
    // two decimals.
    auto *spendValidator = new QDoubleValidator(0, 1e12, 2, edtSPend);
    spendValidator->setLocale(QLocale::c());
    spendValidator->setNotation(QDoubleValidator::StandardNotation);
    edtSPend->setValidator(spendValidator);
    edtLastVisit = new QLineEdit(otherBox);
    edtLastVisit->setObjectName(QStringLiteral("edtLastVisit"));
    // 0 to 9999 days, matching the four-character limit.
    edtLastVisit->setValidator(new QIntValidator(0, 9999, edtLastVisit));
    edtLastVisit->setMaxLength(4);
    other->addWidget(new QLabel(QStringLiteral("Spend >"), otherBox), 0, 0);
    other->addWidget(edtSPend, 0, 1);
    other->addWidget(new QLabel(QStringLiteral("Last purchase within"), otherBox), 1, 0);
    other->addWidget(edtLastVisit, 1, 1);
    other->addWidget(new QLabel(QStringLiteral("(days. Use 0 for unlimited)"), otherBox), 1, 2);
    criteria->addWidget(otherBox);
    top->addLayout(criteria, 2);
    layout->addLayout(top);

    clients = new SmsClientsModel(this);
    grdClients = gridView(this, "grdClients");
    grdClients->setModel(clients);
    grdClients->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const auto &[column, width] : {std::pair{1, 120}, {2, 120}, {3, 200}})
        grdClients->setColumnWidth(column, width);
    layout->addWidget(grdClients, 1);

    auto *buttons = new QHBoxLayout;
    btnSendSMS = new QPushButton(QStringLiteral("Send"), this);
    btnSMSExit = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addStretch();
    buttons->addWidget(btnSendSMS);
    buttons->addWidget(btnSMSExit);
    layout->addLayout(buttons);

    // The All click both disables the area list and refilters; the Select Area toggle only sets
    // whether the list is enabled, and its click refilters.
    connect(rdAllAreas, &QRadioButton::clicked, this, &SmsManagerPage::rdAllAreasClick);
    connect(rdSpecArea, &QRadioButton::toggled, this, &SmsManagerPage::rdSpecAreaClick);
    connect(rdSpecArea, &QRadioButton::clicked, this, &SmsManagerPage::SetClientFilter);
    // activated fires only on the user's choice, so filling the list in showPage does not
    // refilter; each keystroke in either criterion reruns the query.
    connect(cmbAreaList, &QComboBox::activated, this, &SmsManagerPage::SetClientFilter);
    connect(edtSPend, &QLineEdit::textChanged, this, &SmsManagerPage::SetClientFilter);
    connect(edtLastVisit, &QLineEdit::textChanged, this, &SmsManagerPage::SetClientFilter);
    connect(memSMSTxt, &QPlainTextEdit::textChanged, this, &SmsManagerPage::memSMSTxtPropertiesChange);
    connect(btnSendSMS, &QPushButton::clicked, this, &SmsManagerPage::btnSendSMSClick);
    connect(btnSMSExit, &QPushButton::clicked, this, &SmsManagerPage::exitRequested);
}

void SmsManagerPage::showPage()
{
    showingDbErrors([&] {
        m_manager.refreshDaysSinceLastOrder(today());
        // Signals stay blocked while the list is refilled.
        const QSignalBlocker block(cmbAreaList);
        cmbAreaList->clear();
        cmbAreaList->addItems(m_manager.areaNames());
        // The first area is chosen when there is any; -1 leaves the list blank.
        cmbAreaList->setCurrentIndex(cmbAreaList->count() > 0 ? 0 : -1);
    });
    {
        // Cleared with signals blocked so the three clears run no query and no count update; the
        // count and one filter run follow explicitly.
        const QSignalBlocker a(memSMSTxt), b(edtSPend), c(edtLastVisit);
        memSMSTxt->clear();
        edtSPend->clear();
        edtLastVisit->clear();
    }
    memSMSTxtPropertiesChange();
    // setChecked does not emit clicked, so rdAllAreasClick is called directly to disable the area
    // list and load the clients once.
    rdAllAreas->setChecked(true);
    rdAllAreasClick();
}

void SmsManagerPage::rdAllAreasClick()
{
    rdSpecAreaClick();
    SetClientFilter();
}

void SmsManagerPage::rdSpecAreaClick()
{
    cmbAreaList->setEnabled(rdSpecArea->isChecked());
}

ClientSelection SmsManagerPage::selection() const
{
    // The list's current text is passed whether or not All is checked.
    return {rdAllAreas->isChecked(), cmbAreaList->currentText(), edtSPend->text(), edtLastVisit->text()};
}

void SmsManagerPage::SetClientFilter()
{
    const ClientQuery query = SmsManager::clientQuery(m_db.dialect(), selection());
    // A criterion that is not a number is reported and nothing is loaded, so the grid keeps the
    // clients of the last criteria that ran.
    if (!query.error.isEmpty()) {
        ShowNotify(query.error, 1, 1, false);
        return;
    }
    showingDbErrors([&] { clients->load(m_db, query); });
}

void SmsManagerPage::memSMSTxtPropertiesChange()
{
    QString text = memSMSTxt->toPlainText();
    // Text over 400 characters, as from a paste of 450, is cut to the first 400 and put back with
    // signals blocked, so this handler does not rerun on its own change; the cursor then goes to
    // the end and the label reads "0 chars left", while an empty memo reads "400 chars left".
    if (text.size() > SmsManager::MaxMessage) {
        // The memo holds 400 characters at most, as the gateway's message does.
        text.truncate(SmsManager::MaxMessage);
        const QSignalBlocker block(memSMSTxt);
        memSMSTxt->setPlainText(text);
        memSMSTxt->moveCursor(QTextCursor::End);
    }
    lblChrCnt->setText(QString::number(SmsManager::MaxMessage - text.size()) + QStringLiteral(" chars left"));
}

void SmsManagerPage::btnSendSMSClick()
{
    // Blank or whitespace-only text is refused here; the text sent is the untrimmed memo.
    if (memSMSTxt->toPlainText().trimmed().isEmpty()) {
        ShowNotify(QStringLiteral("Please compose your sms text.  Cannot send blank sms"), 1, 1, false);
        memSMSTxt->setFocus();
        return;
    }
    // A new gateway for each send, destroyed when the handler returns.
    std::unique_ptr<SmsGateway> gateway = makeGateway();
    // Every row of the grid is passed; when the batch is accepted the page closes as Exit does.
    if (m_manager.send(memSMSTxt->toPlainText(), selection(), clients->phones(), *gateway))
        emit exitRequested();
}

// ------------------------------------------------------------------------------------------ SMS log

SmsLogPage::SmsLogPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(this, QStringLiteral("SMS Manager History"), QStringLiteral("Record of SMS messages sent to Clients")));
    grid = gridView(this, "grdSmsLog");
    grid->setItemDelegate(new LogRowDelegate(grid));
    // Word wrap lets the message text fill the taller rows the delegate asks for.
    grid->setWordWrap(true);
    layout->addWidget(grid, 1);
    auto *buttons = new QHBoxLayout;
    cxButton23 = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addStretch();
    buttons->addWidget(cxButton23);
    layout->addLayout(buttons);
    connect(cxButton23, &QPushButton::clicked, this, &SmsLogPage::exitRequested);
}

int SmsLogPage::rowHeight(int naturalHeight)
{
    // Integer division comes first: a natural height of 40 gives 40 / 17 = 2 steps, 48, which is
    // kept; 80 gives 4 steps, 96, less 24, 72.
    int height = naturalHeight / 17 * 24;
    if (height > 48)
        height -= 24;
    return height;
}

void SmsLogPage::showPage()
{
    // The model is made on the first showing only; later showings reuse it and clear its rows.
    auto *model = qobject_cast<QStandardItemModel *>(grid->model());
    if (!model) {
        model = new QStandardItemModel(0, 4, grid);
        model->setHorizontalHeaderLabels({QStringLiteral("Date & Time"), QStringLiteral("SMS Message"), QStringLiteral("# SMS's"), QStringLiteral("Criteria")});
        grid->setModel(model);
        grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        for (const auto &[column, width] : {std::pair{0, 130}, {2, 70}, {3, 380}})
            grid->setColumnWidth(column, width);
    }
    model->removeRows(0, model->rowCount());
    showingDbErrors([&] {
        // Newest first; SmsId orders batches with the same SMSSent time, the later id first.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT SMSSent, SMSText, SMSNoSent, SMSCriteria FROM SmsLog ORDER BY SMSSent DESC, SmsId DESC"));
        while (q.next()) {
            auto *count = new QStandardItem(QString::number(q.value(2).toInt()));
            count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The send time is shown to the minute, day first.
            model->appendRow({new QStandardItem(DateText::format(SqlDates::toDateTime(q.value(0)), QStringLiteral("dd/MM/yyyy HH:mm"))),
                              new QStandardItem(q.value(1).toString()), count, new QStandardItem(q.value(3).toString())});
        }
        // Rows appended before a read failure stay in the grid.
        m_db.throwIfReadFailed(q);
    });
    // Every cell is made read-only after loading, whether or not the read succeeded.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < 4; ++column)
            model->item(row, column)->setEditable(false);
    // Heights come from LogRowDelegate's hint, so message rows grow by the rowHeight rule.
    grid->resizeRowsToContents();
}

// ------------------------------------------------------------------------------------------ delivery areas

DeliveryAreaPage::DeliveryAreaPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageTitle(this, QStringLiteral("Delivery Area"), QStringLiteral("Setup Delivery Areas and optional charges")));
    // The page owns the model and keeps it as a plain table model, casting it back to AreaModel
    // when needed.
    auto *areas = new AreaModel(db, this);
    model = areas;
    grdAreaDel = gridView(this, "grdAreaDel");
    grdAreaDel->setModel(areas);
    limitColumnEdits(grdAreaDel, u"Areas", {{0, u"AreaName"}});
    // Any trigger, a single click included, opens an editor on the name or charge column.
    grdAreaDel->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdAreaDel->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdAreaDel->setColumnWidth(1, 130);
    grdAreaDel->setColumnWidth(2, 90);
    grdAreaDel->setMaximumWidth(620);
    layout->addWidget(grdAreaDel, 1);
    auto *buttons = new QHBoxLayout;
    btnAreaExit = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addStretch();
    buttons->addWidget(btnAreaExit);
    layout->addLayout(buttons);
    // A click in column 2 asks to delete that row's area.
    connect(grdAreaDel, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 2)
            grdAreaDelPropertiesButtonClick(index.row());
    });
    connect(btnAreaExit, &QPushButton::clicked, this, &DeliveryAreaPage::exitRequested);
}

void DeliveryAreaPage::showPage()
{
    auto *areas = static_cast<AreaModel *>(model);
    // ensureOne runs before the list is read so that whatever it does is shown.
    showingDbErrors([&] { areas->areas().ensureOne(); });
    areas->reload();
}

void DeliveryAreaPage::grdAreaDelPropertiesButtonClick(int row)
{
    auto *areas = static_cast<AreaModel *>(model);
    // The empty last row and any row out of range are ignored.
    if (row < 0 || row >= areas->rows().size())
        return;
    const qint64 id = areas->rows().at(row).id;
    showingDbErrors([&] {
        // A true answer from the question removes the area; otherwise ensureOne runs. The list is
        // reloaded either way.
        if (ShowNotify(QStringLiteral("Delete selected delivery Area?"), 3, 0, true))
            areas->areas().remove(id);
        else
            areas->areas().ensureOne();
    });
    areas->reload();
}

// ------------------------------------------------------------------------------------------ registration

void registerSmsPages(TfrmMain &main)
{
    // All three pages and the Send SMS check use the main data module's connection.
    Database &db = main.dm().DBConnect;
    TfrmMain *window = &main;
    // The factory builds the page on the parent it is given and connects its exitRequested to
    // closePage.
    main.registerPage(QStringLiteral("SmsManager"), [window, &db](QWidget *parent) {
        auto *page = new SmsManagerPage(db, parent);
        QObject::connect(page, &SmsManagerPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(QStringLiteral("SmsLog"), [window, &db](QWidget *parent) {
        auto *page = new SmsLogPage(db, parent);
        QObject::connect(page, &SmsLogPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(QStringLiteral("DeliveryArea"), [window, &db](QWidget *parent) {
        auto *page = new DeliveryAreaPage(db, parent);
        QObject::connect(page, &DeliveryAreaPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    // Connects a handler to the menu command found by path; a path with no action leaves it
    // unconnected.
    auto on = [window](const char *path, std::function<void()> run) {
        if (QAction *action = window->menuCommand(QLatin1String(path)))
            QObject::connect(action, &QAction::triggered, window, std::move(run));
    };
    // SendSMS1Click: the account and the gateway must be set before the page opens.
    on("System/SMS/Send SMS", [window, &db] {
        bool ready = false;
        // When showingDbErrors reports a failure the handler stops without the not-set-up message;
        // otherwise both the account and the gateway must be set.
        if (!showingDbErrors([&] { ready = SmsManager(db).credentials().isSet() && SmsGateway().isConfigured(); }))
            return;
        if (!ready) {
            ShowNotify(SmsManager::NotSetUp, 1, 1, false);
            return;
        }
        // showPage runs on each opening, so the days are refreshed and the message and criteria
        // reset every time.
        if (auto *page = qobject_cast<SmsManagerPage *>(window->openPage(QStringLiteral("SmsManager"))))
            page->showPage();
    });
    on("System/SMS/View SMS Log", [window] {
        // The log is reread on each opening.
        if (auto *page = qobject_cast<SmsLogPage *>(window->openPage(QStringLiteral("SmsLog"))))
            page->showPage();
    });
    on("Master File/Delivery Area", [window] {
        // The areas are reread on each opening.
        if (auto *page = qobject_cast<DeliveryAreaPage *>(window->openPage(QStringLiteral("DeliveryArea"))))
            page->showPage();
    });
}
