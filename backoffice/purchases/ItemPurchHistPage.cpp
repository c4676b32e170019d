/*
 * Shows the purchases of one stock item between two dates, read through Purchases::itemHistory
 * into a read-only grid. start() looks the item up in Stock, shows its code and description, sets
 * the dates to the current month and runs the query; "Refresh Query" runs it again after checking
 * the dates, and "Print List" hands the same item and dates, with the description, to printList
 * when the main window has set it.
 */
#include "ItemPurchHistPage.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/stock/PageParts.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

ItemPurchHistPage::ItemPurchHistPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_purchases(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Item Purchases History"));
    m_item = new QLabel(this);
    m_item->setObjectName(QStringLiteral("lblPHItem"));
    layout->addWidget(m_item);
    auto *filters = new QHBoxLayout;
    m_from = PageParts::dateEdit(this, QStringLiteral("edtPHFrom"));
    m_to = PageParts::dateEdit(this, QStringLiteral("edtPHTo"));
    btnPHExec = PageParts::button(this, QStringLiteral("Refresh Query"), QStringLiteral("btnPHExec"));
    filters->addWidget(new QLabel(QStringLiteral("From"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("To"), this));
    filters->addWidget(m_to);
    filters->addWidget(btnPHExec);
    filters->addStretch(1);
    layout->addLayout(filters);

    m_model = new RowsModel(this);
    using C = RowsModel::Column;
    m_model->setColumns({{QStringLiteral("PurNo"), QStringLiteral("Invoice/GRV #")},
                         {QStringLiteral("PurDate"), QStringLiteral("Date"), C::Date},
                         {QStringLiteral("PurDetQty"), QStringLiteral("Qty"), C::Quantity},
                         {QStringLiteral("PurDetPrice"), QStringLiteral("Cost Price"), C::Amount},
                         {QStringLiteral("PurDetTotal"), QStringLiteral("Total"), C::Amount},
                         {QStringLiteral("PurDetVAT"), QStringLiteral("VAT"), C::Amount},
                         {QStringLiteral("PurDetRetail"), QStringLiteral("Retail Price"), C::Amount},
                         {QStringLiteral("PurName"), QStringLiteral("Supplier")}});
    auto *view = PageParts::grid(this, m_model, QStringLiteral("grdItemPurch"), 7);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(view, 1);
    btnPrtItmHist = PageParts::button(this, QStringLiteral("Print List"), QStringLiteral("btnPrtItmHist"));
    btnPHExit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("btnPHExit"));
    layout->addLayout(PageParts::buttonRow({btnPrtItmHist}, btnPHExit));
    connect(btnPHExec, &QPushButton::clicked, this, &ItemPurchHistPage::btnPHExecClick);
    connect(btnPrtItmHist, &QPushButton::clicked, this, &ItemPurchHistPage::btnPrtItmHistClick);
    connect(btnPHExit, &QPushButton::clicked, this, &ItemPurchHistPage::exitRequested);
}

bool ItemPurchHistPage::start(const QString &code)
{
    QString desc;
    bool found = false;
    // False both when the lookup raises a database error and when no Stock row matches; the page's
    // item, dates and rows are then left as they were.
    if (!showingDbErrors([&] {
            // The code is matched ignoring case, with the dialect giving the SQL and its bound
            // values.
            const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), code);
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkDesc FROM Stock WHERE ") + item.sql, item.values);
            found = q.next();
            // The first matching row gives the description.
            desc = found ? q.value(0).toString() : QString();
        }) ||
        !found)
        return false;
    m_code = code;
    m_desc = desc;
    m_item->setText(code + QStringLiteral("  ") + desc);
    const QDate today = TDM::programNow().date();
    // The dates cover the current month, e.g. a day in a 30-day month gives the 1st to the 30th.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    // Print is offered only when printList has been set.
    btnPrtItmHist->setEnabled(bool(printList));
    query();
    return true;
}

ItemPurchaseFilter ItemPurchHistPage::filter() const
{
    // The filter takes the dates as they are shown, even if they have been changed since the last
    // query.
    return {m_code, m_from->date(), m_to->date()};
}

void ItemPurchHistPage::query()
{
    showingDbErrors([&] { m_model->load(m_db, m_purchases.itemHistory(m_code, m_from->date(), m_to->date())); });
}

void ItemPurchHistPage::btnPHExecClick()
{
    // Equal dates are allowed; only an end before the start is refused, and the shown rows are
    // kept.
    if (m_to->date() < m_from->date()) {
        ShowNotify(QStringLiteral("Invalid date sequence"), 1, 1, false);
        return;
    }
    query();
}

void ItemPurchHistPage::btnPrtItmHistClick()
{
    if (printList)
        printList(filter(), m_desc);
}
