// The catalogue pages offscreen, along their main paths: what a manager clicks and types.
#include "CatalogueFixture.h"
#include "backoffice/catalogue/DepartmentsPage.h"
#include "backoffice/catalogue/DeptEdit.h"
#include "backoffice/catalogue/GroupingsPage.h"
#include "backoffice/catalogue/ItemEditPage.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/catalogue/PriceIncrease.h"
#include "backoffice/catalogue/QuickEditPage.h"
#include "backoffice/catalogue/SelectDept.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// SetUp grants all four rights so every button starts enabled. It adds the department Grill with
// start and current code 1000 and names two stock points.
struct CataloguePages : CatalogueFixture {
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        GlobVars::UserRights.RAdd = GlobVars::UserRights.REdit = GlobVars::UserRights.RDel = GlobVars::UserRights.RPrnt = true;
        db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Grill")}, {QStringLiteral("DeptStartPLU"), 1000},
                                             {QStringLiteral("DeptCurrPLU"), 1000}});
        // BackPoint and SPoint1 name the first two stock-level columns of the item list, so the
        // headers read Store and Bar.
        db().exec(QStringLiteral("UPDATE System SET BackPoint = 'Store', SPoint1 = 'Bar'"));
    }
    // Each item goes into Grill as a purchasable, non-retail row with unit of measure 1, so it
    // fits the pages' filters and the bulk and grouping lists.
    void item(const char *code, const char *desc, double cost = 1)
    {
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(desc)},
                                              {QStringLiteral("StkDept"), QStringLiteral("Grill")}, {QStringLiteral("StkCost"), cost},
                                              {QStringLiteral("StkPurch"), true}, {QStringLiteral("StkUOM"), 1}, {QStringLiteral("StkRMode"), false}});
    }
    // setCurrentIndex alone does not emit activated, the signal a user's pick raises. It is
    // emitted by hand so the page reacts as to a click. An absent text gives index -1.
    static void choose(QComboBox *box, const QString &text)
    {
        box->setCurrentIndex(box->findText(text));
        emit box->activated(box->currentIndex());
    }
};

TEST_F(CataloguePages, theItemListSearchesAsYouTypeAndFollowsTheRights)
{
    item("B1", "Beef Burger");
    item("C1", "Chicken Wrap");
    item("C2", "Cheese Burger");
    ItemListPage page(db());
    page.show();
    page.showPage();
    // The two named points fill columns 5 and 6. Column 7 has no point and so no header text.
    EXPECT_EQ(page.model()->rowCount(), 3);
    EXPECT_EQ(page.model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Store\n level"));
    EXPECT_EQ(page.model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Bar\n level"));
    EXPECT_EQ(page.model()->headerData(7, Qt::Horizontal).toString(), QString());
    // Only the named stock points have a column.
    for (int column = 5; column <= 10; ++column)
        EXPECT_EQ(page.list()->isColumnHidden(column), column > 6) << column;
    // Each keystroke searches again. "bur" matches Beef Burger and Cheese Burger but not Chicken
    // Wrap, and Beef Burger lists first.
    QTest::keyClicks(page.searchBox(), QStringLiteral("bur"));
    EXPECT_EQ(page.model()->rowCount(), 2);
    EXPECT_EQ(page.model()->valueAt(0, QStringLiteral("StkDesc")).toString(), QStringLiteral("Beef Burger"));
    EXPECT_TRUE(page.editButton()->isEnabled());
    // The text is now "burxx", which matches nothing. Edit is disabled with no row, while Add
    // stays enabled.
    QTest::keyClicks(page.searchBox(), QStringLiteral("xx"));
    EXPECT_EQ(page.model()->rowCount(), 0);
    EXPECT_FALSE(page.editButton()->isEnabled()) << "nothing to edit";
    EXPECT_TRUE(page.addButton()->isEnabled());
    page.searchBox()->clear();
    EXPECT_EQ(page.model()->rowCount(), 3);

    GlobVars::UserRights.REdit = false;
    GlobVars::UserRights.RDel = false;
    // The buttons follow GlobVars rights only after rebuild, not at once.
    page.rebuild();
    EXPECT_FALSE(page.editButton()->isEnabled());
    EXPECT_FALSE(page.deleteButton()->isEnabled());

    GlobVars::UserRights.REdit = true;
    page.rebuild();
    // editRequested carries the database key of the selected row as a qint64.
    QSignalSpy edit(&page, &ItemListPage::editRequested);
    page.list()->selectRow(1);
    page.editButton()->click();
    ASSERT_EQ(edit.size(), 1);
    EXPECT_EQ(edit[0][0].toLongLong(), page.model()->keyAt(1));

    // With several rows selected, Edit emits nothing and asks for a single item instead.
    page.list()->selectAll();
    page.editButton()->click();
    EXPECT_EQ(edit.size(), 1);
    EXPECT_EQ(texts().last(), QStringLiteral("Multiple items selected. Please select the individual item to be edited."));

    GlobVars::UserRights.RDel = true;
    page.rebuild();
    page.list()->selectAll();
    // answer = true confirms the delete question, so every selected row is removed from the model
    // and the Stock table.
    answer = true;
    page.deleteButton()->click();
    EXPECT_EQ(page.model()->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 0);
}

TEST_F(CataloguePages, addingItemsOnTheEditPageOneAfterTheOther)
{
    ItemEditPage page(db());
    page.show();
    ASSERT_TRUE(page.startNew());
    EXPECT_TRUE(page.codeEdit()->isEnabled());
    EXPECT_EQ(page.packUnitsLabel()->text(), QStringLiteral("1 unit in pack"));
    EXPECT_EQ(page.statusCombo()->currentText(), QStringLiteral("Active"));
    QSignalSpy saved(&page, &ItemEditPage::saved);

    // A refusal shows its message and the tab of the wrong field.
    QTest::keyClicks(page.codeEdit(), QStringLiteral("bb-1!x"));
    // The code field upper-cases as it goes and drops characters outside A-Z, 0-9 and "-", so "!"
    // vanishes.
    EXPECT_EQ(page.codeEdit()->text(), QStringLiteral("BB-1X"));
    // Saving from tab 1 with no description must bring back tab 0, where that field lives.
    page.tabs()->setCurrentIndex(1);
    page.saveButton()->click();
    EXPECT_EQ(texts().last(), QStringLiteral("Please enter a Description"));
    EXPECT_EQ(page.tabs()->currentIndex(), 0);
    EXPECT_EQ(saved.size(), 0);

    page.descEdit()->setText(QStringLiteral("Beef Burger"));
    choose(page.deptCombo(), QStringLiteral("Grill"));
    page.costEdit()->setText(QStringLiteral("10"));
    page.markupEdit(0)->setText(QStringLiteral("50"));
    page.findChild<QPushButton *>(QString(), Qt::FindChildrenRecursively); // the page is built
    // The Calculate button has no accessor, so it is found by its text.
    for (QPushButton *b : page.findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Calculate retail prices"))
            b->click();
    // Cost 10 with 50% markup gives 10 x 1.5 x 1.15 = 17.25.
    EXPECT_EQ(page.priceEdit(0)->text(), QStringLiteral("17.25"));
    // Retail is off, so the save does not try to place a touch-screen button. Placing one is what
    // the failure test makes fail.
    page.retailCheck()->setChecked(false);
    notices.clear();
    page.saveButton()->click();
    EXPECT_TRUE(notices.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0][1].toBool());
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT StkPrice1 FROM Stock WHERE StkCode = 'BB-1X'")).toDouble(), 17.25);
    // The next new item starts at once, empty.
    EXPECT_EQ(page.mode(), ItemCatalogue::Mode::Add);
    EXPECT_TRUE(page.descEdit()->text().isEmpty());
    EXPECT_TRUE(page.codeEdit()->text().isEmpty());
}

// Typing takes the code's characters up to its length; a pasted code is kept whole, and Save names
// what it cannot store instead of storing what is left of it.
TEST_F(CataloguePages, theCodeFieldKeepsAPastedCodeWholeAndSaveNamesWhatItCannotStore)
{
    ItemEditPage page(db());
    page.show();
    ASSERT_TRUE(page.startNew());
    // Typing 17 letters keeps only 16, the code's length.
    QTest::keyClicks(page.codeEdit(), QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(page.codeEdit()->text(), QStringLiteral("ABCDEFGHIJKLMNOP")) << "typing stops at 16";
    page.descEdit()->setText(QStringLiteral("Beef Burger"));
    choose(page.deptCombo(), QStringLiteral("Grill"));
    page.costEdit()->setText(QStringLiteral("10"));
    page.retailCheck()->setChecked(false);

    const QString head = QStringLiteral("The code \"%1\" cannot be stored: an item code takes ");
    const struct {
        QString pasted, message;
    } cases[] = {
        {QStringLiteral("ÄÖ1"), head.arg(QStringLiteral("ÄÖ1")) + QStringLiteral("the letters A-Z, the digits 0-9 and \"-\" only, not \"Ä\", \"Ö\"")},
        {QStringLiteral("abcdefghijklmnopqrst"), head.arg(QStringLiteral("ABCDEFGHIJKLMNOPQRST")) + QStringLiteral("at most 16 characters, not 20")},
    };
    QSignalSpy saved(&page, &ItemEditPage::saved);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        page.codeEdit()->clear();
        page.codeEdit()->insert(c.pasted); // what a paste does
        // The tab is moved away each time to check that the refusal brings back tab 0.
        page.tabs()->setCurrentIndex(1);
        notices.clear();
        page.saveButton()->click();
        EXPECT_EQ(texts(), QStringList{c.message});
        EXPECT_EQ(page.tabs()->currentIndex(), 0);
        EXPECT_EQ(saved.size(), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 0);
    }

    // A NUL character in a field is named before anything reaches the database.
    page.codeEdit()->setText(QStringLiteral("B1"));
    page.descEdit()->setText(QStringLiteral("Beef") + QChar(u'\0') + QStringLiteral("Burger"));
    QStringList sent;
    // beforeStatement records every SQL statement sent. An empty list shows the NUL check runs
    // before any database work.
    db().beforeStatement = [&](const QString &sql) { sent << sql; };
    notices.clear();
    page.saveButton()->click();
    // The hook is reset before the checks so a failed expectation cannot leave it appending to
    // this test's local list.
    db().beforeStatement = nullptr;
    EXPECT_EQ(texts(), QStringList{QStringLiteral("The Description holds a NUL character (U+0000), which cannot be stored: remove it and save again")});
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saved.size(), 0);
}

TEST_F(CataloguePages, withAutomaticCodesTheDepartmentProposesTheCodeAndAnEditKeepsIt)
{
    // With AutoPLU set, the code field is locked and the department proposes the next code:
    // Grill's current 1000 becomes 1001.
    db().exec(QStringLiteral("UPDATE System SET AutoPLU = 1"));
    ItemEditPage page(db());
    page.show();
    ASSERT_TRUE(page.startNew());
    EXPECT_FALSE(page.codeEdit()->isEnabled());
    choose(page.deptCombo(), QStringLiteral("Grill"));
    EXPECT_EQ(page.codeEdit()->text(), QStringLiteral("1001"));
    page.descEdit()->setText(QStringLiteral("Steak"));
    page.costEdit()->setText(QStringLiteral("50"));
    page.retailCheck()->setChecked(false);
    QSignalSpy saved(&page, &ItemEditPage::saved);
    page.saveButton()->click();
    ASSERT_EQ(saved.size(), 1);
    // The first argument of saved is the new row's ID.
    const qint64 id = saved[0][0].toLongLong();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkCode FROM Stock WHERE ID = ?"), {id}).toString(), QStringLiteral("1001"));

    QSignalSpy closed(&page, &ItemEditPage::closed);
    ASSERT_TRUE(page.startEdit(id));
    EXPECT_EQ(page.mode(), ItemCatalogue::Mode::Edit);
    EXPECT_FALSE(page.codeEdit()->isEnabled());
    EXPECT_EQ(page.descEdit()->text(), QStringLiteral("Steak"));
    EXPECT_EQ(page.costEdit()->text(), QStringLiteral("50.00"));
    // Status index 1 stores StkStatus as false.
    page.statusCombo()->setCurrentIndex(1);
    page.saveButton()->click();
    // A save in edit mode emits closed rather than starting a new item.
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(sqlFlag(db().scalar(QStringLiteral("SELECT StkStatus FROM Stock WHERE ID = ?"), {id})));
    // count returns the scalar. DeptCurrPLU stays 1001, so the edit did not take another code.
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE DeptName = 'Grill'")), 1001);
}

TEST_F(CataloguePages, theBulkLinkOnTheEditPageSetsTheCost)
{
    // The bulk item holds 12 units at cost 24, so linking to it sets a unit cost of 24 / 12 = 2.00
    // and records BOX as the link.
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("BOX")}, {QStringLiteral("StkDesc"), QStringLiteral("Cola x12")},
                                          {QStringLiteral("StkCost"), 24.0}, {QStringLiteral("StkUomUnits"), 12}});
    ItemEditPage page(db());
    ASSERT_TRUE(page.startNew());
    choose(page.bulkCombo(), QStringLiteral("Cola x12"));
    EXPECT_EQ(page.costEdit()->text(), QStringLiteral("2.00"));
    EXPECT_EQ(page.record().linkCode, QStringLiteral("BOX"));
    // answer = true confirms clearing the link. The link code empties and the cost drops to 0.00.
    answer = true;
    for (QPushButton *b : page.findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Clear link to Bulk item"))
            b->click();
    EXPECT_TRUE(page.record().linkCode.isEmpty());
    EXPECT_EQ(page.costEdit()->text(), QStringLiteral("0.00"));
}

TEST_F(CataloguePages, aUnitCostBrokenOutOfABulkPackKeepsItsDecimalsThroughPricesAndSaves)
{
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("BOX")}, {QStringLiteral("StkDesc"), QStringLiteral("Cola x12")},
                                          {QStringLiteral("StkCost"), 10.0}, {QStringLiteral("StkUomUnits"), 12}});
    ItemEditPage page(db());
    page.show();
    ASSERT_TRUE(page.startNew());
    QTest::keyClicks(page.codeEdit(), QStringLiteral("CAN"));
    page.descEdit()->setText(QStringLiteral("Cola Can"));
    choose(page.deptCombo(), QStringLiteral("Grill"));
    page.controlledCheck()->setChecked(false);
    page.retailCheck()->setChecked(false);
    choose(page.bulkCombo(), QStringLiteral("Cola x12"));
    // 10 / 12 = 0.8333… shows as 0.83, but the page keeps the exact value for the price below.
    EXPECT_EQ(page.costEdit()->text(), QStringLiteral("0.83"));
    page.markupEdit(0)->setText(QStringLiteral("50"));
    page.btnCalcRPriceClick();
    EXPECT_EQ(page.priceEdit(0)->text(), QStringLiteral("1.44")) << "10.00 / 12 x 1.5 x 1.15 = 1.4375, not 0.83 x 1.725 = 1.43";
    QSignalSpy saved(&page, &ItemEditPage::saved);
    page.StockSaveClick();
    ASSERT_EQ(saved.size(), 1) << texts().join(QLatin1Char('|')).toStdString();
    const qint64 id = saved[0][0].toLongLong();
    // The stored cost is the exact quotient, not the two-decimal text shown.
    EXPECT_NEAR(db().scalar(QStringLiteral("SELECT StkCost FROM Stock WHERE ID = ?"), {id}).toDouble(), 10.0 / 12, 1e-12);
    EXPECT_EQ(ItemCatalogue::formatPrice(db().scalar(QStringLiteral("SELECT StkPrice1 FROM Stock WHERE ID = ?"), {id}).toDouble()), QStringLiteral("1.44"));

    // Edited and saved without touching the cost: the cost stays exact, and so do prices worked out again.
    ASSERT_TRUE(page.startEdit(id));
    EXPECT_EQ(page.costEdit()->text(), QStringLiteral("0.83"));
    // The price is zeroed and worked out again from the kept exact cost, giving 1.44 again.
    page.priceEdit(0)->setText(QStringLiteral("0"));
    page.btnCalcRPriceClick();
    EXPECT_EQ(page.priceEdit(0)->text(), QStringLiteral("1.44"));
    page.descEdit()->setText(QStringLiteral("Cola Can 330ml"));
    page.StockSaveClick();
    EXPECT_NEAR(db().scalar(QStringLiteral("SELECT StkCost FROM Stock WHERE ID = ?"), {id}).toDouble(), 10.0 / 12, 1e-12);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkDesc FROM Stock WHERE ID = ?"), {id}).toString(), QStringLiteral("Cola Can 330ml"));

    // A cost typed in is taken as typed.
    ASSERT_TRUE(page.startEdit(id));
    // A cost typed over the shown one replaces the exact value.
    page.costEdit()->setText(QStringLiteral("0.85"));
    page.StockSaveClick();
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT StkCost FROM Stock WHERE ID = ?"), {id}).toDouble(), 0.85);
}

TEST_F(CataloguePages, databaseFailuresOnThePagesAreShownAndTheProgramGoesOn)
{
    item("I1", "Burger");
    item("I2", "Chips");
    const qint64 burger = db().scalar(QStringLiteral("SELECT ID FROM Stock WHERE StkCode = 'I1'")).toLongLong();

    // The edit page: a retail item is stored although its touch button cannot be made.
    db().execDirect(QStringLiteral("DROP TABLE QTSelect"));
    ItemEditPage page(db());
    page.show();
    ASSERT_TRUE(page.startNew());
    QTest::keyClicks(page.codeEdit(), QStringLiteral("B1"));
    page.descEdit()->setText(QStringLiteral("Beef Burger"));
    choose(page.deptCombo(), QStringLiteral("Grill"));
    page.costEdit()->setText(QStringLiteral("10"));
    page.retailCheck()->setChecked(true);
    QSignalSpy saved(&page, &ItemEditPage::saved);
    notices.clear();
    EXPECT_NO_THROW(page.saveButton()->click());
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkCode = 'B1'")), 1);
    ASSERT_EQ(notices.size(), 1);
    // The item is still saved and signalled. One kind-1 notice reports the placement failure.
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("The item was saved, but placing it on the touch screen failed:\r")));
    EXPECT_EQ(notices[0].kind, 1);

    // Opening an item whose recipe cannot be read, or a new item without the departments table.
    db().execDirect(QStringLiteral("DROP TABLE RMComps"));
    notices.clear();
    bool opened = true;
    EXPECT_NO_THROW(opened = page.startEdit(burger));
    EXPECT_FALSE(opened);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.value(0).kind, 1);

    // The groupings page: adding and removing members.
    GroupingsPage groupings(db());
    ASSERT_TRUE(groupings.showPage());
    groupings.masters()->setCurrentRow(0); // Beef Burger
    groupings.addAvailable(0);
    ASSERT_EQ(groupings.members()->rowCount(), 1);
    // One member is added while StockSlave exists. After the drop, the add and the remove each
    // post a notice and the grid keeps its one row.
    db().execDirect(QStringLiteral("DROP TABLE StockSlave"));
    notices.clear();
    EXPECT_NO_THROW(groupings.addAvailable(0));
    EXPECT_NO_THROW(groupings.removeMember(0));
    EXPECT_EQ(notices.size(), 2);
    for (const NotifyRequest &n : notices)
        EXPECT_EQ(n.kind, 1);
    EXPECT_EQ(groupings.members()->rowCount(), 1) << "the grid is left as it was";

    // The department dialog stays open.
    db().execDirect(QStringLiteral("DROP TABLE Dept"));
    TfrmDeptEdit dialog(db());
    // Arguments are name, starting code and row id, with -1 for a new department.
    dialog.setDepartment(QString(), QStringLiteral("0"), -1);
    dialog.nameEdit()->setText(QStringLiteral("Bakery"));
    dialog.startEdit()->setText(QStringLiteral("500"));
    notices.clear();
    EXPECT_NO_THROW(dialog.BtnOKClick());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.value(0).kind, 1);
    notices.clear();
    EXPECT_NO_THROW(opened = page.startNew());
    EXPECT_FALSE(opened);
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(CataloguePages, theDepartmentDialogStaysOpenOnARefusalAndSavesOnOk)
{
    DepartmentsPage page(db());
    page.showPage();
    EXPECT_EQ(page.model()->rowCount(), 1);
    QString typedName = QStringLiteral("");
    int typedStart = 0;
    int runs = 0;
    // execDialog replaces the modal run. It types the current name and start, presses OK and
    // returns the dialog's result. The page reuses one dialog, reached by page.dialog().
    page.execDialog = [&](TfrmDeptEdit *dialog) {
        ++runs;
        dialog->nameEdit()->setText(typedName);
        dialog->startEdit()->setText(QString::number(typedStart));
        dialog->BtnOKClick();
        return dialog->result();
    };
    // An empty name is refused first. A start of 0 is then refused as not a valid starting code.
    page.cxButton28Click();
    EXPECT_EQ(texts().last(), QStringLiteral("Please enter a Department name"));
    EXPECT_EQ(page.dialog()->windowTitle(), QStringLiteral("New Department"));
    typedName = QStringLiteral("Bakery");
    page.cxButton28Click();
    EXPECT_EQ(texts().last(), QStringLiteral("Please enter a valid starting PLU"));
    typedStart = 500;
    page.cxButton28Click();
    // The new department is stored with its current code equal to the start, 500.
    EXPECT_EQ(page.model()->rowCount(), 2);
    EXPECT_EQ(page.dialog()->departmentName(), QStringLiteral("Bakery"));
    EXPECT_EQ(page.dialog()->startingPlu(), QStringLiteral("500"));
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE DeptName = 'Bakery'")), 500);

    // Edit the current row: the dialog gets its name, start and id.
    page.grid()->setCurrentIndex(page.model()->index(0, 0)); // Bakery sorts first
    page.execDialog = [&](TfrmDeptEdit *dialog) {
        EXPECT_EQ(dialog->nameEdit()->text(), QStringLiteral("Bakery"));
        EXPECT_EQ(dialog->startEdit()->text(), QStringLiteral("500"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Department"));
        dialog->startEdit()->setText(QStringLiteral("600"));
        dialog->BtnOKClick();
        return dialog->result();
    };
    // Editing changes Bakery's start to 600 without adding a row.
    page.cxButton33Click();
    EXPECT_EQ(count(QStringLiteral("SELECT DeptStartPLU FROM Dept WHERE DeptName = 'Bakery'")), 600);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dept")), 2);
}

TEST_F(CataloguePages, theStartingCodeTakesDigitsOnlyAndSaysSoWhenAKeyIsRefused)
{
    const struct {
        const char *typed;
        // Refused keys are dropped as typed, so only digits remain, at most five: "123456" keeps
        // "12345". Any refused key shows the hint.
        const char *held;
        bool refused;
    } cases[] = {
        {"12.5", "125", true}, {"12,5", "125", true}, {"1e3", "13", true}, {"-5", "5", true},
        {"PLU", "", true},     {"123456", "12345", true}, {"1000", "1000", false},
    };
    TfrmDeptEdit dialog(db());
    for (const auto &c : cases) {
        // setDepartment resets the field and hides the hint before each case.
        dialog.setDepartment(QString(), QString(), -1);
        // isVisibleTo is used because the dialog itself is never shown.
        EXPECT_FALSE(dialog.startHint()->isVisibleTo(&dialog)) << c.typed;
        QTest::keyClicks(dialog.startEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.startEdit()->text(), QLatin1String(c.held)) << c.typed;
        EXPECT_EQ(dialog.startHint()->isVisibleTo(&dialog), c.refused) << c.typed;
    }
    // What is held saves as shown.
    dialog.setDepartment(QString(), QString(), -1);
    dialog.nameEdit()->setText(QStringLiteral("Bakery"));
    // "x" is refused, so "5x0" is held as "50" and saved as 50.
    QTest::keyClicks(dialog.startEdit(), QStringLiteral("5x0"));
    EXPECT_TRUE(dialog.startHint()->isVisibleTo(&dialog));
    dialog.BtnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(count(QStringLiteral("SELECT DeptStartPLU FROM Dept WHERE DeptName = 'Bakery'")), 50);
}

TEST_F(CataloguePages, theDepartmentDialogOpensOnItsNameEachTime)
{
    DepartmentsPage page(db());
    page.show();
    page.showPage();
    page.grid()->setCurrentIndex(page.model()->index(0, 0));
    QStringList focused;
    // The same dialog opens three times. Each time the focus must start on the name, although the
    // last run left it on the starting code.
    page.execDialog = [&](TfrmDeptEdit *dialog) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        focused << (dialog->focusWidget() ? dialog->focusWidget()->objectName() : QStringLiteral("none"));
        // The manager leaves the focus in the starting code and cancels.
        dialog->startEdit()->setFocus();
        dialog->hide();
        return int(QDialog::Rejected);
    };
    // Object names are set so the focused widget is recorded by name.
    page.dialog()->nameEdit()->setObjectName(QStringLiteral("name"));
    page.dialog()->startEdit()->setObjectName(QStringLiteral("start"));
    page.cxButton28Click();
    page.cxButton28Click();
    page.cxButton33Click();
    EXPECT_EQ(focused, QStringList({QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("name")}));
}

TEST_F(CataloguePages, thePriceDialogUpdatesTheChosenListAndCloses)
{
    db().insert(QStringLiteral("PriceMatrix"), {{QStringLiteral("PrPrice"), 20.0}, {QStringLiteral("PrPrice2"), 20.0}, {QStringLiteral("PrDept"), QStringLiteral("Grill")}});
    TfrmPriceIncrease dialog(db());
    EXPECT_TRUE(dialog.allItems()->isChecked());
    EXPECT_FALSE(dialog.deptList()->isEnabled());
    EXPECT_TRUE(dialog.decimalEdit()->isEnabled());
    // Rounding option 2 disables the decimals field and option 3 enables it again. Choosing
    // departments enables their list.
    dialog.roundingButton(2)->setChecked(true);
    EXPECT_FALSE(dialog.decimalEdit()->isEnabled());
    dialog.roundingButton(3)->setChecked(true);
    EXPECT_TRUE(dialog.decimalEdit()->isEnabled());
    dialog.selectDept()->setChecked(true);
    EXPECT_TRUE(dialog.deptList()->isEnabled());
    dialog.percentEdit()->setText(QStringLiteral("10"));
    dialog.priceListButton(2)->setChecked(true);
    dialog.decimalEdit()->setText(QStringLiteral("95"));
    dialog.btnUpdateClick();
    // With departments selected but none picked, Update refuses and the dialog stays unaccepted.
    EXPECT_EQ(texts().last(), QStringLiteral("Please select a Department"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.deptList()->setCurrentIndex(0);
    answer = true;
    dialog.btnUpdateClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Price list 2 rises 10%, from 20 to 22, and takes the decimals .95, giving 22.95. List 1 is
    // untouched.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT PrPrice2 FROM PriceMatrix")).toDouble(), 22.95);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT PrPrice FROM PriceMatrix")).toDouble(), 20.0);
}

TEST_F(CataloguePages, quickEditGridsWriteInPlaceOnlyWithTheEditRight)
{
    item("B1", "Beef Burger", 10);
    item("C1", "Chips", 3);
    GlobVars::UserRights.REdit = false;
    QuickEditPage prices(db(), QuickEditModel::Kind::Prices);
    prices.showPage();
    QuickEditModel *model = prices.model();
    ASSERT_EQ(model->rowCount(), 2);
    // Column 2 is the cost. Without the edit right it is neither editable nor writable, and the
    // grid has no edit triggers.
    const QModelIndex cost = model->index(0, 2);
    EXPECT_FALSE(model->flags(cost) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(cost, QStringLiteral("12.50")));
    EXPECT_EQ(prices.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT StkCost FROM Stock WHERE StkCode = 'B1'")).toDouble(), 10.0);

    GlobVars::UserRights.REdit = true;
    // showPage reads the rights again, so the model pointer is fetched anew.
    prices.showPage();
    model = prices.model();
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(model->index(0, 2), QStringLiteral("12.50")));
    EXPECT_FALSE(model->setData(model->index(0, 3), QStringLiteral("abc"))) << "a price must be a number";
    // Column 1 is a check box that writes StkRMode.
    EXPECT_TRUE(model->setData(model->index(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT StkCost FROM Stock WHERE StkCode = 'B1'")).toDouble(), 12.5);
    EXPECT_TRUE(sqlFlag(db().scalar(QStringLiteral("SELECT StkRMode FROM Stock WHERE StkCode = 'B1'"))));
    EXPECT_EQ(model->data(model->index(0, 2)).toString(), QStringLiteral("12.50"));
    QTest::keyClicks(prices.searchBox(), QStringLiteral("c"));
    EXPECT_EQ(model->rowCount(), 1) << "any text searches description or code";

    QuickEditPage info(db(), QuickEditModel::Kind::InventoryInfo);
    info.showPage();
    QuickEditModel *infoModel = info.model();
    ASSERT_EQ(infoModel->rowCount(), 2);
    // Column 0 is the code, which cannot change in place. Column 7 writes StkPoints and takes at
    // most four digits.
    EXPECT_FALSE(infoModel->setData(infoModel->index(0, 0), QStringLiteral("X"))) << "codes are not changed in place";
    EXPECT_TRUE(infoModel->setData(infoModel->index(0, 7), QStringLiteral("25")));
    EXPECT_FALSE(infoModel->setData(infoModel->index(0, 7), QStringLiteral("12345"))) << "at most 4 digits";
    EXPECT_EQ(count(QStringLiteral("SELECT StkPoints FROM Stock WHERE StkCode = 'B1'")), 25);
}

TEST_F(CataloguePages, theGroupingsPageAddsAndRemovesMembers)
{
    item("M1", "Combo Meal");
    item("I1", "Burger");
    item("I2", "Chips");
    GroupingsPage page(db());
    ASSERT_TRUE(page.showPage());
    // Masters are listed by description: Burger, Chips, Combo Meal.
    page.masters()->setCurrentRow(2);
    EXPECT_EQ(page.currentMaster(), QStringLiteral("M1"));
    // The master itself is left out of its own available list, so two items remain.
    EXPECT_EQ(page.available()->count(), 2);
    page.addAvailable(0);
    EXPECT_EQ(page.members()->rowCount(), 1);
    EXPECT_EQ(page.members()->item(0, 0)->text(), QStringLiteral("I1"));
    EXPECT_EQ(page.members()->item(0, 2)->text(), QStringLiteral("1.000"));
    EXPECT_EQ(page.available()->count(), 1);
    // Adding a member switches the master's retail mode to Lookup and says so.
    EXPECT_EQ(texts().last(), QStringLiteral("Master Inventory Item:\rCombo Meal\rRetail Mode changed to \"Lookup\""));
    answer = true;
    // answer = true confirms the removal. The member returns to the available list.
    page.removeMember(0);
    EXPECT_EQ(page.members()->rowCount(), 0);
    EXPECT_EQ(page.available()->count(), 2);
}

// A search text with a NUL character gets its own message and leaves the list as it was: no statement is
// sent (PostgreSQL answered such a search with "unterminated quoted string").
TEST_F(CataloguePages, aSearchHoldingANulCharacterIsRefusedAndTheListStays)
{
    item("B1", "Beef Burger");
    item("C1", "Chips");
    const QString nul = QStringLiteral("bur") + QChar(u'\0');
    const QString message = QStringLiteral("The search text holds a NUL character (U+0000), which cannot be searched for: remove it and search again");
    ItemListPage list(db());
    list.showPage();
    QuickEditPage prices(db(), QuickEditModel::Kind::Prices);
    prices.showPage();
    QuickEditPage info(db(), QuickEditModel::Kind::InventoryInfo);
    info.showPage();
    GroupingsPage groupings(db());
    ASSERT_TRUE(groupings.showPage());
    const struct {
        const char *name;
        QLineEdit *box;
        std::function<int()> rows;
    } boxes[] = {
        {"item list", list.searchBox(), [&] { return list.model()->rowCount(); }},
        {"price quick edit", prices.searchBox(), [&] { return prices.model()->rowCount(); }},
        {"item quick edit", info.searchBox(), [&] { return info.model()->rowCount(); }},
        {"grouping masters", groupings.masterSearch(), [&] { return groupings.masters()->count(); }},
        {"grouping's available items", groupings.availableSearch(), [&] { return groupings.available()->count(); }},
    };
    QStringList sent;
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.name);
        const int before = b.rows();
        EXPECT_GT(before, 0);
        notices.clear();
        sent.clear();
        // Statements are recorded only while the NUL text is set, so the list must not query at
        // all.
        db().beforeStatement = [&](const QString &sql) { sent << sql; };
        b.box->setText(nul);
        db().beforeStatement = nullptr;
        EXPECT_EQ(texts(), QStringList{message});
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(b.rows(), before);
        // The box is cleared with its signals blocked so the clear does not search again before
        // the next box.
        const QSignalBlocker quiet(b.box);
        b.box->clear();
    }
}

TEST_F(CataloguePages, theEditPageShowsTheItemsRecipeLines)
{
    item("R1", "Burger Meal");
    db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), QStringLiteral("R1")}, {QStringLiteral("RMRawItem"), QStringLiteral("BUN")},
                                            {QStringLiteral("RMRawDesc"), QStringLiteral("Bun")}, {QStringLiteral("RMQty"), 1.0}, {QStringLiteral("RMCost"), 2.5}});
    ItemEditPage page(db());
    ASSERT_TRUE(page.startEdit(db().scalar(QStringLiteral("SELECT ID FROM Stock WHERE StkCode = 'R1'")).toLongLong()));
    ASSERT_EQ(page.recipeGrid()->rowCount(), 1);
    // Column 0 holds the raw item code and column 3 its cost with two decimals. startNew empties
    // the grid.
    EXPECT_EQ(page.recipeGrid()->item(0, 0)->text(), QStringLiteral("BUN"));
    EXPECT_EQ(page.recipeGrid()->item(0, 3)->text(), QStringLiteral("2.50"));
    ASSERT_TRUE(page.startNew());
    EXPECT_EQ(page.recipeGrid()->rowCount(), 0);
}

TEST_F(CataloguePages, theDepartmentPickerKeepsTheChosenNameAndCancelEmptiesIt)
{
    db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Bakery")}});
    TfrmSelectDept picker(db());
    picker.refresh();
    // The departments list in name order, so row 1 is Grill. Cancel empties the selected name.
    ASSERT_EQ(picker.list()->count(), 2);
    picker.list()->setCurrentRow(1);
    picker.OkClick();
    EXPECT_EQ(picker.selectedDept(), QStringLiteral("Grill"));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    picker.CancelClick();
    EXPECT_TRUE(picker.selectedDept().isEmpty());
}

TEST_F(CataloguePages, theBulkLinkRepairLooksTheCodesUpAgainByDescription)
{
    item("BOX2", "Cola Case");
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("CAN")}, {QStringLiteral("StkLinkCode"), QStringLiteral("BOX")},
                                          {QStringLiteral("StkLinkDesc"), QStringLiteral("Cola Case")}});
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("X")}, {QStringLiteral("StkLinkCode"), QStringLiteral("OLD")},
                                          {QStringLiteral("StkLinkDesc"), QStringLiteral("Gone")}});
    ItemCatalogue catalogue(db(), CatalogueSettings());
    // CAN's link BOX has no Stock row, and its description matches BOX2, so the link is rewritten.
    // X's description matches nothing, so OLD stays. One row is repaired.
    EXPECT_EQ(catalogue.repairBulkLinks(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkLinkCode FROM Stock WHERE StkCode = 'CAN'")).toString(), QStringLiteral("BOX2"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkLinkCode FROM Stock WHERE StkCode = 'X'")).toString(), QStringLiteral("OLD"));
}

TEST_F(CataloguePages, theGroupingsPageNeedsItems)
{
    GroupingsPage page(db());
    // With no items, showPage refuses and says so.
    EXPECT_FALSE(page.showPage());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No Inventory Items on file")});
}

} // namespace

#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/foundation/DialogHook.h"

#include <QAction>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

TEST_F(CataloguePages, theMainWindowOpensTheCataloguePagesFromItsMenu)
{
    item("B1", "Beef Burger");
    BackOfficeWindow main(dm);
    main.show();
    QAction *manage = main.menuCommand(QStringLiteral("Master File/Inventory/Manage Inventory"));
    ASSERT_NE(manage, nullptr);
    manage->trigger();
    // Manage Inventory opens a stack of list and edit pages. A request to add switches to edit,
    // cancel switches back, and exit returns to the home page.
    auto *pages = qobject_cast<ItemPages *>(main.currentPage());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentWidget(), pages->list());
    EXPECT_EQ(pages->list()->model()->rowCount(), 1);
    emit pages->list()->addRequested();
    EXPECT_EQ(pages->currentWidget(), pages->edit());
    pages->edit()->StockCancelClick();
    EXPECT_EQ(pages->currentWidget(), pages->list());
    emit pages->list()->exitRequested();
    EXPECT_TRUE(main.onHomePage());

    main.menuCommand(QStringLiteral("Master File/Inventory/Department Setup"))->trigger();
    auto *departments = qobject_cast<DepartmentsPage *>(main.currentPage());
    ASSERT_NE(departments, nullptr);
    EXPECT_EQ(departments->model()->rowCount(), 1);
    emit departments->exitRequested();
    EXPECT_TRUE(main.onHomePage());

    main.menuCommand(QStringLiteral("Master File/Inventory/Quick Edit/Prices"))->trigger();
    auto *prices = qobject_cast<QuickEditPage *>(main.currentPage());
    ASSERT_NE(prices, nullptr);
    EXPECT_EQ(prices->model()->kind(), QuickEditModel::Kind::Prices);
    emit prices->exitRequested();
    main.menuCommand(QStringLiteral("Master File/Inventory/Combos/Groupings"))->trigger();
    EXPECT_NE(qobject_cast<GroupingsPage *>(main.currentPage()), nullptr);
}

// Master File > Import as a manager runs it: the file's name typed into the chooser, Enter, and the
// message that says why a damaged file was not imported.
TEST_F(CataloguePages, theImportCommandReadsTheFileTypedIntoItsChooserAndRefusesADamagedFileWhole)
{
    // Both descriptions carry a non-ASCII letter, so the import must read the file as UTF-8 to
    // match them.
    for (const auto &[code, desc] : {std::pair{"C1", "Cr\u00E8me single"}, {"CB", "Cr\u00E8me bulk"}})
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QString::fromUtf8(desc)}});
    QTemporaryDir files;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(files.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // UTF-8 but for the heading, saved by another program.
    const QString damaged = write("damaged.csv", "Code;Descripci\xF3n;Pack;Bulk;Rest\r\nC1;Cr\xC3\xA8me single;Each;Cr\xC3\xA8me bulk;x\r\n");
    const QString sound = write("sound.csv", "Code;Descripci\xC3\xB3n;Pack;Bulk;Rest\r\nC1;Cr\xC3\xA8me single;Each;Cr\xC3\xA8me bulk;x\r\n");
    GlobVars::UserRights.MMasterFl = true;
    BackOfficeWindow main(dm);
    main.show();
    QString typing;
    QStringList offered;
    // The hook answers the file chooser as a manager would: it types the path into the name field
    // and presses Return. Any other dialog is rejected.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto *chooser = qobject_cast<QFileDialog *>(&dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        offered = chooser->nameFilters();
        QApplication::setActiveWindow(chooser);
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(name, nullptr);
        if (!name)
            return int(QDialog::Rejected);
        name->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), typing);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return chooser->result();
    });
    // The import links C1 to the bulk item named in its row, found by that item's description.
    const auto link = [this] { return db().scalar(QStringLiteral("SELECT StkLinkCode FROM Stock WHERE StkCode = 'C1'")).toString(); };

    typing = damaged;
    main.menuCommand(QStringLiteral("Master File/Import"))->trigger();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Comma Delimited (*.csv)"), QStringLiteral("Text Files (*.txt)")}));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Import failed:\rLine 1 holds a character that is not UTF-8 (the byte F3,")))
        << notices[0].text.toStdString();
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_TRUE(notices[0].wait);
    // The one bad heading byte refuses the whole file, so C1's link stays empty although its data
    // row is sound.
    EXPECT_EQ(link(), QString());

    notices.clear();
    typing = sound;
    main.menuCommand(QStringLiteral("Master File/Import"))->trigger();
    EXPECT_TRUE(notices.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    // The sound file links C1 to CB, the code of "Crème bulk".
    EXPECT_EQ(link(), QStringLiteral("CB"));
    // The hook holds references to this test's locals, so it is cleared before the test ends.
    setDialogAnswerHook(nullptr);
}

} // namespace
