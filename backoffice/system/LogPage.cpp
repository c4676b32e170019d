/*
 * Builds the Log File page. Two date edits and a search box form a SysLogFilter; DoLogQryClick
 * turns it, through SysLogQuery, into a bound statement whose result becomes the model behind the
 * grid. Typing in the search box, the refresh button and the menu command all rerun the query, and
 * the menu command first sets both dates to today. Printing hands the same filter to the log print
 * report. rowCount and cell read the grid's content as it is shown.
 */
#include "LogPage.h"

#include "SystemPage.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/reports/UReports.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolButton>

namespace {

// Field and heading of each grid column, in the order the query selects them. Model column i is
// Columns[i], and cell finds a column by its heading here.
const struct {
    const char *field;
    const char *heading;
} Columns[] = {{"LogFunc", "Function"}, {"LogMsg", "Details"},   {"LogTerm", "Station"}, {"LogUser", "User"},
               {"LogAuth", "Authorised by"}, {"LogDate", "Date"}, {"LogTime", "Time"}};
// Index of LogDate in Columns. It must move with that entry, or LogModel formats the wrong column.
constexpr int DateColumn = 5;

// The rows of the query, fetched as the grid scrolls; the date as "dd/MM/yyyy".
class LogModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Only the displayed date column is reformatted; every other role and column comes from the
    // query unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == DateColumn)
            return SqlDates::toDate(QSqlQueryModel::data(index, role)).toString(QStringLiteral("dd/MM/yyyy"));
        return QSqlQueryModel::data(index, role);
    }
};

} // namespace

LogPage::LogPage(TDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    auto *layout = new QVBoxLayout(this);
    QHBoxLayout *heading = addPageHeading(layout, this, QStringLiteral("System Log File"), QStringLiteral("View system log entries for audit purposes"));
    btnPrintLog = new QPushButton(QStringLiteral("Print"), this);
    btnPrintLog->setObjectName(QStringLiteral("btnPrintLog"));
    btnPrintLog->setToolTip(QStringLiteral("Print the log file"));
    btnLogExit = new QPushButton(QStringLiteral("Exit"), this);
    btnLogExit->setObjectName(QStringLiteral("btnLogExit"));
    for (QPushButton *b : {btnPrintLog, btnLogExit}) {
        b->setMinimumSize(90, 32);
        heading->addWidget(b);
    }

    auto *choice = new QHBoxLayout;
    const auto dateEdit = [this](const char *name) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    };
    dtLogSt = dateEdit("dtLogSt");
    dtLogEnd = dateEdit("dtLogEnd");
    choice->addWidget(new QLabel(QStringLiteral("Start date"), this));
    choice->addWidget(dtLogSt);
    choice->addSpacing(12);
    choice->addWidget(new QLabel(QStringLiteral("End date"), this));
    choice->addWidget(dtLogEnd);
    choice->addSpacing(12);
    choice->addWidget(new QLabel(QStringLiteral("Search"), this));
    edtLogSearch = new QLineEdit(this);
    edtLogSearch->setObjectName(QStringLiteral("edtLogSearch"));
    edtLogSearch->setMinimumWidth(260);
    choice->addWidget(edtLogSearch);
    btnClearSearch = new QToolButton(this);
    btnClearSearch->setObjectName(QStringLiteral("cxButtonEdit14"));
    btnClearSearch->setText(QStringLiteral("X"));
    btnClearSearch->setToolTip(QStringLiteral("Clear search"));
    choice->addWidget(btnClearSearch);
    btnRefresh = new QToolButton(this);
    btnRefresh->setObjectName(QStringLiteral("DoLogQry"));
    btnRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnRefresh->setToolTip(QStringLiteral("Refresh Query"));
    choice->addWidget(btnRefresh);
    choice->addStretch(1);
    layout->addLayout(choice);

    m_model = new LogModel(this);
    grdLog = new QTableView(this);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLog->setModel(m_model);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->verticalHeader()->hide();
    grdLog->setAlternatingRowColors(true);
    layout->addWidget(grdLog, 1);

    // Every change of the search text reruns the query, so the list narrows as the user types.
    connect(edtLogSearch, &QLineEdit::textChanged, this, &LogPage::DoLogQryClick);
    connect(btnClearSearch, &QToolButton::clicked, this, &LogPage::cxButtonEdit14PropertiesButtonClick);
    connect(btnRefresh, &QToolButton::clicked, this, &LogPage::DoLogQryClick);
    connect(btnPrintLog, &QPushButton::clicked, this, &LogPage::btnPrintLogClick);
    connect(btnLogExit, &QPushButton::clicked, this, &LogPage::exitRequested);
}

// The filter is read from the widgets each time, so the query and the print use whatever is shown
// at that moment.
SysLogFilter LogPage::filter() const
{
    return {dtLogSt->date(), dtLogEnd->date(), edtLogSearch->text()};
}

// Setting the dates does not run the query, since only the search text and the refresh button are
// connected. So the query is run once here.
void LogPage::ViewLogFile1Click()
{
    const QDate today = m_dm.Now().date();
    dtLogSt->setDate(today);
    dtLogEnd->setDate(today);
    DoLogQryClick();
}

void LogPage::DoLogQryClick()
{
    const SysLogFilter f = filter();
    // An end date before the start date only shows a notice; the grid keeps the rows of the last
    // query.
    if (f.to < f.from) {
        ShowNotify(QStringLiteral("Invalid date sequence"), 1, 0, false);
        return;
    }
    QStringList fields;
    for (const auto &c : Columns)
        fields << QLatin1String(c.field);
    const Database &db = m_dm.DBConnect;
    // The field list follows Columns, so the model's column indexes match DateColumn and the
    // headings set below.
    const SysLogQuery query = SysLogQuery::build(db.dialect(), f, fields.join(QStringLiteral(", ")));
    QSqlQuery q(db.handle());
    if (!q.prepare(query.sql)) {
        ShowNotify(q.lastError().text(), 1, 1, false);
        return;
    }
    // Values are bound in the order SysLogQuery lists them, each converted by the dialect's
    // toStored.
    for (const QVariant &value : query.values)
        q.addBindValue(db.dialect().toStored(value));
    // A failure shows the database's own text when there is one, otherwise Qt's error text. Either
    // way the previous rows stay.
    if (!q.exec()) {
        ShowNotify(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText(), 1, 1, false);
        return;
    }
    // Headings are set after setQuery, on the columns of the new result.
    m_model->setQuery(std::move(q));
    for (int i = 0; i < int(std::size(Columns)); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, QLatin1String(Columns[i].heading));
    // Column 1, the details, takes the spare width.
    grdLog->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void LogPage::cxButtonEdit14PropertiesButtonClick()
{
    // Emptying the text runs the query through the text's change; an empty text already runs it here.
    if (edtLogSearch->text().isEmpty())
        DoLogQryClick();
    else
        edtLogSearch->clear();
}

// The print uses the same dates and search text as the grid, run inside showingDbErrors.
void LogPage::btnPrintLogClick()
{
    const SysLogFilter f = filter();
    showingDbErrors([&] { ShowLogPrintReport(m_dm.DBConnect, f.from, f.to, f.search, window()); });
}

// The model fetches rows as the grid scrolls, so all remaining rows are fetched first to count the
// whole result.
int LogPage::rowCount() const
{
    while (m_model->canFetchMore())
        m_model->fetchMore();
    return m_model->rowCount();
}

// An unknown heading gives an empty string. A known one gives the display text, so the date reads
// as dd/MM/yyyy.
QString LogPage::cell(int row, const QString &heading) const
{
    for (int i = 0; i < int(std::size(Columns)); ++i)
        if (heading == QLatin1String(Columns[i].heading))
            return m_model->data(m_model->index(row, i), Qt::DisplayRole).toString();
    return QString();
}

// Registers a factory for the Log File page whose Exit closes the page, and connects the
// System/View Log File menu command when the menu has it.
void registerLogPage(TfrmMain &main)
{
    TfrmMain *window = &main;
    TDM &dm = main.dm();
    main.registerPage(QStringLiteral("Log File"), [window, &dm](QWidget *parent) {
        auto *page = new LogPage(dm, parent);
        QObject::connect(page, &LogPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    if (QAction *action = main.menuCommand(QStringLiteral("System/View Log File")))
        QObject::connect(action, &QAction::triggered, window, [window] {
            // openPage may return another widget or none; the dates are reset and the query run
            // only when it is a LogPage.
            if (auto *page = qobject_cast<LogPage *>(window->openPage(QStringLiteral("Log File"))))
                page->ViewLogFile1Click();
        });
}
