// Every edit bound to a text column takes no more than the column holds, so nothing typed is cut on its
// way to the database: line edits of the pages and the text cells of their grids.
#include "backoffice/mainwindow/catalogue/DeptEdit.h"
#include "backoffice/mainwindow/catalogue/ItemEditPage.h"
#include "backoffice/mainwindow/catalogue/QuickEditPage.h"
#include "backoffice/mainwindow/debtors/DBCreditNote.h"
#include "backoffice/mainwindow/debtors/DebtorEditPage.h"
#include "backoffice/mainwindow/modifiers/GlobalInstructionsPage.h"
#include "backoffice/mainwindow/modifiers/ModifiersPage.h"
#include "backoffice/mainwindow/purchases/SupplierPages.h"
#include "backoffice/mainwindow/sms/SmsPages.h"
#include "backoffice/mainwindow/stock/StockCountPage.h"
#include "backoffice/mainwindow/users/UsersPage.h"
#include "common/ColumnEdits.h"
#include "tests/support/BackOfficeFixture.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {

using ColumnEditsTest = BackOfficeFixture;

TEST_F(ColumnEditsTest, aLineEditBoundToATextColumnTakesNoMoreThanTheColumnHolds)
{
    DebtorEditPage debtor(db());
    SupplierFormPage supplier(db());
    TfrmDeptEdit dept(db());
    UsersPage users(db());
    TfrmDBCreditNote journal(dm, QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"));
    ItemEditPage item(db());
    StockCountPage count(db());
    const auto named = [](QWidget &page, const char *name) { return page.findChild<QLineEdit *>(QLatin1String(name)); };
    struct {
        QLineEdit *edit;
        const char *table, *column;
        int width; // as the schema gives it
    } cases[] = {
        {named(debtor, "edtName"), "Debtors", "DbtCompany", 30},       {named(debtor, "edtAcc"), "Debtors", "DbtAcc", 15},
        {named(debtor, "edtContact"), "Debtors", "DbtCntact", 20},     {named(debtor, "edtEmail"), "Debtors", "DbtEmail", 50},
        {named(supplier, "edtSuppCompany"), "Supplier", "SuppCompany", 30}, {named(supplier, "edtSuppAdd1"), "Supplier", "SuppAdd1", 30},
        {dept.nameEdit(), "Dept", "DeptName", 20},                     {users.edtUName, "Users", "Name", 20},
        {journal.edtCompany, "Debtors", "DbtCompany", 30},             {journal.edtReason, "DbtHistory", "DbtReason", 30},
        {item.descEdit(), "Stock", "StkDesc", 50},
        {count.countName(), "StkTakeHead", "StMDept", 20},             {count.countedBy(), "StkTakeHead", "StMCountBy", 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_NE(c.edit, nullptr);
        EXPECT_EQ(textColumnWidth(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.width);
        EXPECT_EQ(c.edit->maxLength(), c.width);
        if (!c.edit->isEnabled() || c.edit->isReadOnly())
            continue; // filled by the page, not typed into
        c.edit->clear();
        QTest::keyClicks(c.edit, QString(c.width + 10, QLatin1Char('x')));
        EXPECT_EQ(c.edit->text().size(), c.width) << "what is typed past the column is not taken";
    }
}

TEST_F(ColumnEditsTest, aGridsTextCellTakesNoMoreThanItsColumnHolds)
{
    ModifiersPage modifiers(db());
    GlobalInstructionsPage instructions(db());
    QuickEditPage prices(db(), QuickEditModel::Kind::Prices);
    prices.showPage();
    DeliveryAreaPage areas(db());
    struct {
        QAbstractItemView *view;
        int column, width;
    } cases[] = {{modifiers.entryGrid(), 0, 25}, {instructions.instructionGrid(), 0, 25}, {prices.grid(), 0, 50}, {areas.grdAreaDel, 0, 30}};
    for (const auto &c : cases) {
        auto *delegate = qobject_cast<ColumnTextDelegate *>(c.view->itemDelegateForColumn(c.column));
        ASSERT_NE(delegate, nullptr) << c.view->objectName().toStdString();
        EXPECT_EQ(delegate->width(), c.width);
        QStandardItemModel model(1, 1);
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(delegate->createEditor(nullptr, option, model.index(0, 0)));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->maxLength(), c.width);
    }
    EXPECT_EQ(textColumnWidth(u"Stock", u"StkCost"), 0) << "a number column has no width";
    EXPECT_EQ(textColumnWidth(u"NoSuchTable", u"X"), 0);
}

} // namespace
