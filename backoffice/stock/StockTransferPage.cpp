/*
 * Builds the transfer form and runs one transfer. start reads the item and the stock point names,
 * fills both lists with the same named points in m_choices order, and shows the chosen points'
 * levels. The levels come from the Item read at start and are not read again when a list changes.
 * Save passes the chosen source, destination and the quantity text to StockOperations::transfer,
 * and a finished transfer asks to exit with moved true.
 */
#include "StockTransferPage.h"

#include "PageParts.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Levels are shown with three decimals.
const QString LevelMask = QStringLiteral("#####0.000");
}

StockTransferPage::StockTransferPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_ops(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Stock Transfer"), QStringLiteral("Move stock of this item from one stock point to another"));
    auto *form = new QFormLayout;
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("lblTrfCode"));
    m_desc = new QLabel(this);
    m_desc->setObjectName(QStringLiteral("lblTrfDesc"));
    cmbStockPoint = new QComboBox(this);
    cmbStockPoint->setObjectName(QStringLiteral("cmbStockPoint"));
    cmbDestSpoint = new QComboBox(this);
    cmbDestSpoint->setObjectName(QStringLiteral("cmbDestSpoint"));
    edtSourceLevel = PageParts::shownField(this, QStringLiteral("edtSourceLevel"));
    edtDestLevel = PageParts::shownField(this, QStringLiteral("edtDestLevel"));
    edtTrfQty = new QLineEdit(this);
    edtTrfQty->setObjectName(QStringLiteral("edtTrfQty"));
    // Quantity text is limited to nine characters.
    edtTrfQty->setMaxLength(9);
    for (QLineEdit *number : {edtSourceLevel, edtDestLevel, edtTrfQty})
        number->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Item Code"), m_code);
    form->addRow(QStringLiteral("Description"), m_desc);
    form->addRow(QStringLiteral("From Stock Point"), cmbStockPoint);
    form->addRow(QStringLiteral("Current Level"), edtSourceLevel);
    form->addRow(QStringLiteral("To Stock Point"), cmbDestSpoint);
    form->addRow(QStringLiteral("Current Level "), edtDestLevel);
    form->addRow(QStringLiteral("Quantity to Transfer"), edtTrfQty);
    layout->addLayout(form);
    layout->addStretch(1);
    btnStkTrfSave = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("btnStkTrfSave"));
    btnStkTrfExit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("btnStkTrfExit"));
    layout->addLayout(PageParts::buttonRow({btnStkTrfSave}, btnStkTrfExit));

    // activated fires only on the user's choice, not on setCurrentIndex, so start calls both slots
    // itself.
    connect(cmbStockPoint, &QComboBox::activated, this, &StockTransferPage::cmbStockPointPropertiesCloseUp);
    connect(cmbDestSpoint, &QComboBox::activated, this, &StockTransferPage::cmbDestSpointPropertiesCloseUp);
    connect(btnStkTrfSave, &QPushButton::clicked, this, &StockTransferPage::btnStkTrfSaveClick);
    connect(btnStkTrfExit, &QPushButton::clicked, this, &StockTransferPage::btnStkTrfExitClick);
}

bool StockTransferPage::start(const QString &code)
{
    std::optional<StockOperations::Item> item;
    std::array<QString, StockPoints::Count> names;
    // The item and the names are read under one error handler; a database error or an item no
    // longer on file returns false, and the caller goes back to the Stock page.
    if (!showingDbErrors([&] {
            item = m_ops.item(code);
            names = StockPoints::names(m_db);
        }) ||
        !item)
        return false;
    m_item = *item;
    m_code->setText(m_item.code);
    m_desc->setText(m_item.desc);
    // Only named points are offered here, unlike the write-off page, which lists all six. Both
    // lists start at the first choice, so source and destination start as the same point.
    m_choices = StockPoints::namedPoints(names);
    for (QComboBox *list : {cmbStockPoint, cmbDestSpoint}) {
        list->clear();
        for (const StockPoints::Choice &c : m_choices)
            list->addItem(c.name, c.index);
        // With no named points both lists have no current entry and both level fields stay blank.
        list->setCurrentIndex(m_choices.isEmpty() ? -1 : 0);
    }
    cmbStockPointPropertiesCloseUp();
    cmbDestSpointPropertiesCloseUp();
    edtTrfQty->setText(QStringLiteral("0.000"));
    edtTrfQty->setFocus();
    edtTrfQty->selectAll();
    return true;
}

// Maps a list's index to m_choices, which both lists follow; no entry or an index out of range
// gives a choice with index -1 and an empty name.
StockPoints::Choice StockTransferPage::chosen(const QComboBox *list) const
{
    const int at = list->currentIndex();
    return at >= 0 && at < m_choices.size() ? m_choices[at] : StockPoints::Choice{-1, QString()};
}

void StockTransferPage::cmbStockPointPropertiesCloseUp()
{
    const StockPoints::Choice c = chosen(cmbStockPoint);
    // Index -1 blanks the field; otherwise the point's level from m_item is shown, for example
    // 12.5 as three decimals.
    edtSourceLevel->setText(c.index < 0 ? QString() : FormatFloat(LevelMask, m_item.levels[size_t(c.index)]));
}

void StockTransferPage::cmbDestSpointPropertiesCloseUp()
{
    const StockPoints::Choice c = chosen(cmbDestSpoint);
    edtDestLevel->setText(c.index < 0 ? QString() : FormatFloat(LevelMask, m_item.levels[size_t(c.index)]));
}

void StockTransferPage::btnStkTrfSaveClick()
{
    const StockOperations::TransferResult r = m_ops.transfer(m_item, chosen(cmbStockPoint), chosen(cmbDestSpoint), edtTrfQty->text());
    // A quantity the operation refuses puts focus back on the quantity field; other refusals leave
    // focus where it is.
    if (r.focus == StockOperations::Field::Quantity)
        edtTrfQty->setFocus();
    if (r.done)
        emit exitRequested(true);
}
