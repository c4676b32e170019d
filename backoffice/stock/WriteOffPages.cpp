/*
 * Holds two pages. WriteOffPage shows an item's unit cost, level and stock value at a chosen stock
 * point, takes a reason and a quantity, and hands them to StockOperations::recordWriteOff; it asks
 * to exit only once the confirmation question was answered and no field needs fixing.
 * WriteOffHistoryPage lists write-offs for a date period and search text, building the filter from
 * its fields each time for both the grid and the printed list. The printed list is a function the
 * main window sets in printList, and the Print List button works only when it is set.
 */
#include "WriteOffPages.h"

#include "PageParts.h"
#include "backoffice/foundation/DModule.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

WriteOffPage::WriteOffPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_ops(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Inventory Write-Off"), QStringLiteral("Write off a quantity of this item at a stock point"));
    auto *form = new QFormLayout;
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("lblWrCode"));
    m_desc = new QLabel(this);
    m_desc->setObjectName(QStringLiteral("lblWrDesc"));
    cmbWrStockPt = new QComboBox(this);
    cmbWrStockPt->setObjectName(QStringLiteral("cmbWrStockPt"));
    edtWrUnitCost = PageParts::shownField(this, QStringLiteral("edtWrUnitCost"));
    edtWrQtyOnHand = PageParts::shownField(this, QStringLiteral("edtWrQtyOnHand"));
    edtWrTotValue = PageParts::shownField(this, QStringLiteral("edtWrTotValue"));
    edtWrReason = new QLineEdit(this);
    edtWrReason->setObjectName(QStringLiteral("edtWrReason"));
    // The reason field holds no more than the operation's limit of 50 characters.
    edtWrReason->setMaxLength(StockOperations::WriteOffReasonLength);
    edtWrQty = new QLineEdit(this);
    edtWrQty->setObjectName(QStringLiteral("edtWrQty"));
    for (QLineEdit *number : {edtWrUnitCost, edtWrQtyOnHand, edtWrTotValue, edtWrQty})
        number->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Item Code"), m_code);
    form->addRow(QStringLiteral("Description"), m_desc);
    form->addRow(QStringLiteral("Stock Point"), cmbWrStockPt);
    form->addRow(QStringLiteral("Unit Cost"), edtWrUnitCost);
    form->addRow(QStringLiteral("Qty on Hand"), edtWrQtyOnHand);
    form->addRow(QStringLiteral("Total Stock Value"), edtWrTotValue);
    form->addRow(QStringLiteral("Reason"), edtWrReason);
    form->addRow(QStringLiteral("Write-Off Qty"), edtWrQty);
    layout->addLayout(form);
    layout->addStretch(1);
    cxButton26 = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("cxButton26"));
    m_exit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("cxButton16"));
    layout->addLayout(PageParts::buttonRow({cxButton26}, m_exit));

    connect(cmbWrStockPt, &QComboBox::activated, this, &WriteOffPage::cmbWrStockPtPropertiesCloseUp);
    connect(cxButton26, &QPushButton::clicked, this, &WriteOffPage::cxButton26Click);
    connect(m_exit, &QPushButton::clicked, this, &WriteOffPage::cxButton16Click);
}

bool WriteOffPage::start(const QString &code)
{
    std::optional<StockOperations::Item> item;
    std::array<QString, StockPoints::Count> names;
    if (!showingDbErrors([&] {
            item = m_ops.item(code);
            names = StockPoints::names(m_db);
        }) ||
        !item)
        return false;
    m_item = *item;
    m_code->setText(m_item.code);
    m_desc->setText(m_item.desc);
    // All six points, named or not, so a shop that has not named its points can still write off at them.
    cmbWrStockPt->clear();
    // Each entry carries its point number as data, which chosenPoint reads instead of the list
    // index.
    for (int point = 0; point < StockPoints::Count; ++point)
        cmbWrStockPt->addItem(names[size_t(point)], point);
    cmbWrStockPt->setCurrentIndex(0);
    // start shows the unit cost, the level and the value with two decimals, while a later choice
    // of point shows three: a level of 3.5 reads 3.50 at first and 3.500 after a point is picked.
    edtWrUnitCost->setText(FormatFloat(QStringLiteral("### ##0.00"), m_item.cost));
    showPoint(chosenPoint(), QStringLiteral("### ##0.00"));
    edtWrReason->clear();
    edtWrQty->setText(QStringLiteral("0"));
    edtWrReason->setFocus();
    return true;
}

void WriteOffPage::showPoint(int point, const QString &mask)
{
    // The value is level times unit cost, for example 4 at 2.50 gives 10.00.
    const double level = m_item.levels[size_t(point)];
    edtWrQtyOnHand->setText(FormatFloat(mask, level));
    edtWrTotValue->setText(FormatFloat(mask, level * m_item.cost));
}

int WriteOffPage::chosenPoint() const
{
    return cmbWrStockPt->currentIndex() < 0 ? -1 : cmbWrStockPt->currentData().toInt();
}

void WriteOffPage::cmbWrStockPtPropertiesCloseUp()
{
    const int point = chosenPoint();
    // Checked before indexing levels, so a list with no current entry (-1) changes nothing.
    if (point >= 0 && point < StockPoints::Count)
        showPoint(point, QStringLiteral("### ##0.000"));
}

void WriteOffPage::cxButton26Click()
{
    // The point is passed even when it is -1; the operation does its own checks.
    const StockOperations::WriteOffResult r = m_ops.recordWriteOff(m_item, chosenPoint(), edtWrReason->text(), edtWrQty->text());
    if (r.focus == StockOperations::Field::Reason)
        edtWrReason->setFocus();
    else if (r.focus == StockOperations::Field::Quantity)
        edtWrQty->setFocus();
    // Only an answered question with no field to fix leaves the page; answering No leaves it too,
    // with recorded false.
    if (r.confirmed && r.focus == StockOperations::Field::None)
        emit exitRequested(r.recorded);
}

WriteOffHistoryPage::WriteOffHistoryPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_ops(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Inventory Write-Off History"));
    auto *filters = new QHBoxLayout;
    m_from = PageParts::dateEdit(this, QStringLiteral("edtWOFrom"));
    m_to = PageParts::dateEdit(this, QStringLiteral("edtWOTo"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtWOSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(QStringLiteral("Description or reason"));
    btnWriteOffQry = PageParts::button(this, QStringLiteral("Refresh Query"), QStringLiteral("btnWriteOffQry"));
    filters->addWidget(new QLabel(QStringLiteral("From"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("To"), this));
    filters->addWidget(m_to);
    filters->addWidget(new QLabel(QStringLiteral("Search"), this));
    filters->addWidget(m_search, 1);
    filters->addWidget(btnWriteOffQry);
    layout->addLayout(filters);

    m_model = new RowsModel(this);
    using C = RowsModel::Column;
    // Each column names the stored field, its heading and, where given, the kind that sets how it
    // is shown.
    m_model->setColumns({{QStringLiteral("WO_Date"), QStringLiteral("Date"), C::Date},
                         {QStringLiteral("WO_Plu"), QStringLiteral("Plu Code")},
                         {QStringLiteral("WO_Desc"), QStringLiteral("Description")},
                         {QStringLiteral("WO_Reason"), QStringLiteral("Reason")},
                         {QStringLiteral("WO_Qty"), QStringLiteral("No of Items"), C::Quantity},
                         {QStringLiteral("WO_UCost"), QStringLiteral("Unit Cost"), C::Amount},
                         {QStringLiteral("WO_TotVal"), QStringLiteral("Total Value"), C::Amount}});
    m_view = PageParts::grid(this, m_model, QStringLiteral("grdWriteOff"), 2);
    // The history is read-only; rows are only shown and printed.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_view, 1);
    cxButton30 = PageParts::button(this, QStringLiteral("Print List"), QStringLiteral("cxButton30"));
    m_exit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("cxButton16"));
    layout->addLayout(PageParts::buttonRow({cxButton30}, m_exit));

    connect(btnWriteOffQry, &QPushButton::clicked, this, &WriteOffHistoryPage::btnWriteOffQryClick);
    connect(cxButton30, &QPushButton::clicked, this, &WriteOffHistoryPage::cxButton30Click);
    // clicked's checked argument is dropped, since exitRequested takes none.
    connect(m_exit, &QPushButton::clicked, this, &WriteOffHistoryPage::exitRequested);
}

void WriteOffHistoryPage::start()
{
    // Both dates start at the program clock's today, so the first query shows only today's
    // write-offs.
    const QDate today = TDM::programNow().date();
    m_from->setDate(today);
    m_to->setDate(today);
    // A page whose printList is not set cannot print.
    cxButton30->setEnabled(bool(printList));
    // The grid is filled at once, with no need to press Refresh Query.
    btnWriteOffQryClick();
}

WriteOffFilter WriteOffHistoryPage::filter() const
{
    // Read from the fields at each call, so a date changed without Refresh Query is printed by
    // Print List while the grid still shows the old period.
    return {m_from->date(), m_to->date(), m_search->text()};
}

void WriteOffHistoryPage::btnWriteOffQryClick()
{
    // A failed query is shown through the database error message.
    showingDbErrors([&] { m_model->load(m_db, m_ops.writeOffHistory(filter())); });
}

void WriteOffHistoryPage::cxButton30Click()
{
    if (printList)
        printList(filter());
}
