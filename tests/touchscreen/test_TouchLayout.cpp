// The touch-screen layout: department and item buttons as the tills read them, on both engines.
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/touchscreen/DepartmentLayoutPage.h"
#include "backoffice/touchscreen/ItemLayoutPage.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/FailingTrigger.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for the department and item layout pages over the fixture's database. Every question is
// answered with the answer flag, and a TouchLayout is held for tests that call its load and save
// directly.
struct TouchScreen : BackOfficeFixture {
    bool answer = true;
    TouchLayout layout{dm.DBConnect};

    bool answerNotice(const NotifyRequest &) override { return answer; }
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // The add right enables the pages' save buttons; one test turns it off to see the item
        // page's save disabled.
        GlobVars::UserRights.RAdd = true;
    }
    void TearDown() override
    {
        // Cleared because renameTo installs a hook that captures a name.
        setDialogAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }
    // Returns the new department's id.
    qint64 dept(const char *name) { return db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QLatin1String(name)}}); }
    // Adds a stock item whose department is given by name. Retail is on unless told otherwise, and
    // non-retail items drop out of the department's list.
    void item(const QString &code, const QString &desc, const char *dept, bool retail = true)
    {
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), code}, {QStringLiteral("StkDesc"), desc},
                                              {QStringLiteral("StkDept"), QLatin1String(dept)}, {QStringLiteral("StkRetail"), retail}});
    }
    // Updates a department button row that already exists; it does not insert one. Face defaults
    // to 255 (red) and font to 0.
    void departmentButton(int n, const char *caption, const char *deptName, int face = 255, int font = 0)
    {
        db().update(QStringLiteral("QTDSelect"), {{QStringLiteral("QTdDesc"), QLatin1String(caption)}, {QStringLiteral("QtdName"), QLatin1String(deptName)},
                                                  {QStringLiteral("QTdBtnColor"), face}, {QStringLiteral("QTdFontColor"), font}},
                    QStringLiteral("QTdIdx = ?"), {n});
    }
    // Adds one item button at position idx under department button number dept.
    void itemButton(int dept, int idx, const QString &caption, const QString &code, int face = 1, int font = 2)
    {
        db().insert(QStringLiteral("QTSelect"), {{QStringLiteral("QTIdx"), idx}, {QStringLiteral("QTDesc"), caption}, {QStringLiteral("QTCode"), code},
                                                 {QStringLiteral("QTBtnColor"), face}, {QStringLiteral("QTFontColor"), font},
                                                 {QStringLiteral("QTDIdx"), dept}});
    }
    // The stored captions of one department button, in position order.
    QStringList captions(int dept)
    {
        QStringList list;
        for (QSqlQuery q = db().exec(QStringLiteral("SELECT QTDesc FROM QTSelect WHERE QTDIdx = ? ORDER BY QTIdx"), {dept}); q.next();)
            list << q.value(0).toString();
        return list;
    }
    // Answers the rename dialog with the text.
    void renameTo(const QString &text)
    {
        // Uses a static_cast, so the next dialog shown must be the rename dialog.
        setDialogAnswerHook([text](QDialog &d) {
            static_cast<TfrmRenameButton &>(d).edtNewName->setText(text);
            return int(QDialog::Accepted);
        });
    }
};

TEST(TouchGeometryAndColour, buttonsFillTheirAreaInRowsWithoutOverlapping)
{
    // 52 department buttons in an 800 by 300 area. Button 12 ends its row and button 13 starts the
    // second, so there are 13 columns and 52 / 13 = 4 rows.
    const QSize area(800, 300);
    const TouchGeometry::Grid &g = TouchGeometry::DepartmentGrid;
    QVector<QRect> rects;
    for (int i = 0; i < TouchLayout::DepartmentButtons; ++i)
        rects << TouchGeometry::buttonRect(i, g, area);
    EXPECT_EQ(rects[0].topLeft(), QPoint(g.gap, g.gap));
    // QRect::right() is left + width - 1, hence the -1.
    EXPECT_EQ(rects[12].right(), area.width() - g.gap - 1) << "the last column meets the right edge";
    EXPECT_EQ(rects[51].bottom(), area.height() - g.gap - 1);
    EXPECT_EQ(rects[13].top(), rects[0].bottom() + 1 + g.gap) << "the second row starts below the first";
    // Every pair of buttons is checked for overlap.
    for (int i = 0; i < rects.size(); ++i)
        for (int j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " " << j;
}

TEST(TouchGeometryAndColour, storedColoursKeepBlueInTheHighByte)
{
    EXPECT_EQ(TouchColour::toColor(TouchButton::FreeFace), QColor(47, 95, 130));
    // 255 is stored in the low byte and means red.
    EXPECT_EQ(TouchColour::toColor(255), QColor(255, 0, 0));
    // Pure blue is stored in the high byte.
    EXPECT_EQ(TouchColour::fromColor(QColor(0, 0, 255)), 0xFF0000);
    // Converting the free face to a colour and back gives the same value.
    EXPECT_EQ(TouchColour::fromColor(TouchColour::toColor(TouchButton::FreeFace)), TouchButton::FreeFace);
}

TEST(TouchSort, buttonsOneToEightySortByCaptionWithoutCaseAndStably)
{
    TouchLayout::ItemSet set(TouchLayout::ItemButtons);
    // Sets button n, counted from 1, and gives it face n so the test can follow where it moves.
    const auto put = [&](int n, const char *caption, const char *code) {
        set[n - 1].caption = QLatin1String(caption);
        set[n - 1].code = QLatin1String(code);
        set[n - 1].face = n;
    };
    put(1, "beer", "B");
    put(2, "Apple", "A");
    put(4, "cider", "C1");
    put(5, "Cider", "C2");
    put(80, "aardvark", "Z");
    put(81, "Zebra", "X");
    // Buttons 1 to 80 sort by caption, ignoring case: aardvark, Apple, beer, cider, Cider. The two
    // ciders keep their entry order (C1 before C2), and free buttons fall after the captions.
    TouchLayout::sortButtons(set);
    QStringList first;
    for (int k = 0; k < 6; ++k)
        first << set[k].caption + QLatin1Char('/') + set[k].code;
    EXPECT_EQ(first, (QStringList{"aardvark/Z", "Apple/A", "beer/B", "cider/C1", "Cider/C2", "---/"}));
    // aardvark's face, 80, moved with it to the first place.
    EXPECT_EQ(set[0].face, 80) << "a button's colours travel with it";
    EXPECT_EQ(set[79].caption, QStringLiteral("---"));
    EXPECT_EQ(set[80].caption, QStringLiteral("Zebra")) << "buttons 81-108 take no part";
}

TEST_F(TouchScreen, theDepartmentSaveStoresAllFiftyTwoButtonsInOneTransaction)
{
    db().exec(QStringLiteral("DELETE FROM QTDSelect WHERE QTdIdx = 10")); // a gap among the seeded 48
    dept("Bar");
    dept("Grill");
    DepartmentLayoutPage page(db());
    ASSERT_TRUE(page.showPage());
    // Seeded row 1 is a free button.
    EXPECT_EQ(page.key(1)->button().caption, QStringLiteral("---"));
    page.faceChoice()->setValue(255);
    page.fontChoice()->setValue(0);
    // Drops grid row 1 (Grill, as the stored row below shows) on button 10 with the chosen
    // colours. Button 10 becomes selected and is framed in red.
    page.BtnQTd1DragDrop(10, 1);
    EXPECT_EQ(page.selected(), page.key(10));
    EXPECT_EQ(page.key(10)->frameColor(), QColor(Qt::red));
    // Dropping row 0 (Bar) on button 52 moves the selection there, and button 10's frame turns
    // white again.
    page.BtnQTd1DragDrop(52, 0);
    EXPECT_EQ(page.key(10)->frameColor(), QColor(Qt::white));
    page.BtnQTd1Click(10);
    EXPECT_EQ(page.departmentGrid()->currentRow(), 1) << "the grid follows the button's department";

    {
        // Makes every insert into QTDSelect fail while in scope, so the save cannot finish.
        FailingTrigger fail(db(), QStringLiteral("QTDSelect"), QStringLiteral("INSERT"));
        page.btnQTDSaveClick();
    }
    // Still the 47 rows left after the deletion, with no caption changed: the save was all or
    // nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTDSelect")), 47) << "a failed save changes nothing";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTDSelect WHERE QTdDesc <> '---'")), 0);

    QSignalSpy left(&page, &DepartmentLayoutPage::exitRequested);
    // A successful save asks to leave the page, once.
    page.btnQTDSaveClick();
    EXPECT_EQ(left.count(), 1);
    // All 52 rows now exist, the deleted row 10 included.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTDSelect")), 52);
    QSqlQuery q = db().exec(QStringLiteral("SELECT QTdDesc, QTdCode, QtdName, QTdBtnColor, QTdFontColor FROM QTDSelect WHERE QTdIdx = 10"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Grill"));
    // The code column holds the department's id.
    EXPECT_EQ(q.value(1).toString(), db().scalar(QStringLiteral("SELECT ID FROM Dept WHERE DeptName = 'Grill'")).toString());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Grill"));
    EXPECT_EQ(q.value(3).toInt(), 255);
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT QTdDesc FROM QTDSelect WHERE QTdIdx = 52")).toString(), QStringLiteral("Bar"));
}

TEST_F(TouchScreen, anEmptyTableGetsAllFiftyTwoRowsOnTheFirstSave)
{
    db().exec(QStringLiteral("DELETE FROM QTDSelect"));
    dept("Bar");
    layout.saveDepartmentButtons(layout.loadDepartmentButtons());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTDSelect WHERE QTdDesc = '---'")), 52);
    // count() returns the first value of the first row, here the highest index.
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(QTdIdx) FROM QTDSelect")), 52);
}

TEST_F(TouchScreen, departmentButtonsAreRenamedClearedAndRecoloured)
{
    dept("Bar");
    DepartmentLayoutPage page(db());
    ASSERT_TRUE(page.showPage());
    // Button 5 was never linked to a department.
    page.BtnQTd1Click(5);
    page.btnRenameDeptClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot rename unlinked button")});
    // The refusal does not wait for an answer.
    EXPECT_EQ(notices.at(0).wait, false);

    page.BtnQTd1DragDrop(5, 0);
    // Bar is dropped on 5 and then on 6, which leaves 6 selected for the rename.
    page.BtnQTd1DragDrop(6, 0);
    renameTo(QStringLiteral("Drinks"));
    page.btnRenameDeptClick();
    // The rename changes only the caption; the department stays Bar.
    EXPECT_EQ(page.key(6)->button().caption, QStringLiteral("Drinks"));
    EXPECT_EQ(page.key(6)->button().deptName, QStringLiteral("Bar"));
    page.faceChoice()->setValue(0x00FF00);
    // Applies the chosen face colour to the selected button.
    page.cxButton10Click();
    EXPECT_EQ(page.key(6)->button().face, 0x00FF00);
    // Clears the selected button back to the free face.
    page.cxButton11Click();
    EXPECT_TRUE(page.key(6)->button().isFree());
    EXPECT_EQ(page.key(6)->button().face, TouchButton::FreeFace);
    EXPECT_EQ(page.key(6)->button().deptName, QStringLiteral("Bar")) << "the department name stays";
    EXPECT_EQ(page.key(5)->button().caption, QStringLiteral("Bar")) << "only the selected button is cleared";
}

TEST_F(TouchScreen, updateItemButtonColoursColoursOnlyButtonsWhoseDepartmentButtonExists)
{
    dept("Bar");
    // Department button 1 gets face 111 and font 222.
    departmentButton(1, "Bar", "Bar", 111, 222);
    for (int k = 1; k <= 108; ++k)
        itemButton(1, k, QStringLiteral("---"), QString());
    // Department button 60 lies beyond the 52 that exist, so this button has no department button.
    itemButton(60, 1, QStringLiteral("Orphan"), QStringLiteral("O1"), 7, 8);
    DepartmentLayoutPage page(db());
    ASSERT_TRUE(page.showPage());
    answer = false;
    // No to the question changes nothing.
    page.cxButton4Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTBtnColor = 111")), 0) << "No changes nothing";
    answer = true;
    page.cxButton4Click();
    EXPECT_EQ(texts().last(), QStringLiteral("Update touch button colours?\r\rDepartment buttons will be saved also"));
    // All 108 of department button 1's item buttons take its colours.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTDIdx = 1 AND QTBtnColor = 111 AND QTFontColor = 222")), 108);
    // These read the orphan's own colours, 7 and 8, unchanged.
    EXPECT_EQ(count(QStringLiteral("SELECT QTBtnColor FROM QTSelect WHERE QTDIdx = 60")), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT QTFontColor FROM QTSelect WHERE QTDIdx = 60")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTDSelect")), 52) << "the department buttons were saved too";
}

TEST_F(TouchScreen, theItemPageRefusesToOpenWithoutItemsOrCategories)
{
    ItemLayoutPage page(db());
    // With no stock, the item page does not open.
    EXPECT_FALSE(page.showPage());
    item(QStringLiteral("B1"), QStringLiteral("Beer"), "Bar");
    // With stock but no categories, it still does not open; each refusal has its own notice.
    EXPECT_FALSE(page.showPage());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("No Inventory Items on file"), QStringLiteral("No Quick Touch categories on file")}));
    DepartmentLayoutPage departments(db());
    // With no departments, the department page does not open.
    EXPECT_FALSE(departments.showPage());
    EXPECT_EQ(texts().last(), QStringLiteral("No Departments have been set up"));
}

TEST_F(TouchScreen, itemButtonsLoadInRowOrderAndSaveAsExactlyOneHundredAndEightRows)
{
    dept("Bar");
    // Department button 3 is the only category, so the page opens on it.
    departmentButton(3, "Drinks", "Bar");
    item(QStringLiteral("B1"), QStringLiteral("Beer"), "Bar");
    item(QStringLiteral("W1"), QStringLiteral("Wine"), "Bar");
    // Not retail, so it is missing from the department's list.
    item(QStringLiteral("X1"), QStringLiteral("Crisps"), "Bar", false);
    itemButton(3, 9, QStringLiteral("Wine"), QStringLiteral("W1"));
    // Stored at positions 9 and 2, the rows load into keys 1 and 2 in position order: Beer, then
    // Wine.
    itemButton(3, 2, QStringLiteral("Beer"), QStringLiteral("B1"));
    ItemLayoutPage page(db());
    ASSERT_TRUE(page.showPage());
    EXPECT_EQ(page.shownCategory(), 3);
    EXPECT_EQ(page.items()->rowCount(), 2) << "retail items of the department";
    EXPECT_EQ(page.key(1)->button().caption, QStringLiteral("Beer")) << "rows are placed by their order";
    EXPECT_EQ(page.key(2)->button().caption, QStringLiteral("Wine"));
    EXPECT_TRUE(page.key(3)->button().isFree());
    EXPECT_EQ(page.key(3)->button().hover, TouchButton::FreeFace);

    // Face 42 is applied to the button dropped next.
    page.faceChoice()->setValue(42);
    page.btnQS1DragDrop(40, 1); // Wine
    EXPECT_EQ(page.selected(), page.key(40));
    // Clicking key 1 (Beer) moves the list to Beer's row.
    page.btnQS22Click(1);
    EXPECT_EQ(page.itemGrid()->currentIndex().row(), 0) << "the list follows the button's item";
    // Clears key 1, so its saved row below is free.
    page.btnClearItemClick();

    {
        FailingTrigger fail(db(), QStringLiteral("QTSelect"), QStringLiteral("INSERT"));
        // A failed insert makes the save report false and keeps the stored rows.
        EXPECT_FALSE(page.btnSaveQTClick());
    }
    EXPECT_EQ(captions(3), (QStringList{QStringLiteral("Beer"), QStringLiteral("Wine")})) << "a failed save keeps the old buttons";

    EXPECT_TRUE(page.btnSaveQTClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTDIdx = 3")), 108);
    // Positions 1 to 108, once each: their sum is 108 * 109 / 2 = 5886.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(QTIdx) FROM QTSelect WHERE QTDIdx = 3")), 108 * 109 / 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT QTCode FROM QTSelect WHERE QTDIdx = 3 AND QTIdx = 40")).toString(), QStringLiteral("W1"));
    EXPECT_EQ(count(QStringLiteral("SELECT QTBtnColor FROM QTSelect WHERE QTDIdx = 3 AND QTIdx = 40")), 42);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT QTDesc FROM QTSelect WHERE QTDIdx = 3 AND QTIdx = 1")).toString(), QStringLiteral("---"));

    answer = true;
    page.btnQS1DragDrop(5, 0);
    // Reset (answered Yes) drops the unsaved drop on key 5 and shows what was saved.
    page.btnResetQTClick();
    EXPECT_TRUE(page.key(5)->button().isFree()) << "Reset reloads what was saved";
}

TEST_F(TouchScreen, changingTheCategoryStoresTheButtonsShownBefore)
{
    dept("Bar");
    dept("Grill");
    departmentButton(1, "Drinks", "Bar");
    departmentButton(2, "Food", "Grill");
    item(QStringLiteral("B1"), QStringLiteral("Beer"), "Bar");
    item(QStringLiteral("G1"), QStringLiteral("Burger"), "Grill");
    // Without the add right, the save button is disabled.
    GlobVars::UserRights.RAdd = false;
    ItemLayoutPage page(db());
    ASSERT_TRUE(page.showPage());
    EXPECT_FALSE(page.saveButton()->isEnabled());
    page.btnQS1DragDrop(1, 0);
    page.setupCategory()->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated in Qt, so the signal is raised by hand, as a
    // user's choice would raise it.
    emit page.setupCategory()->activated(1);
    // Changing category stored key 1's Beer under category 1, even without the add right.
    EXPECT_EQ(captions(1).value(0), QStringLiteral("Beer")) << "stored whatever the rights";
    EXPECT_EQ(page.shownCategory(), 2);
    EXPECT_EQ(page.items()->valueAt(0, QStringLiteral("StkDesc")).toString(), QStringLiteral("Burger"));
    // Category 2's keys start free.
    EXPECT_TRUE(page.key(1)->button().isFree());

    // All items lists both retail items. Switching it stores nothing for category 2.
    page.showOption(TouchLayout::ItemShow::AllItems)->click();
    EXPECT_EQ(page.items()->rowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTDIdx = 2")), 0) << "the show option does not save";
    page.inventoryCategory()->setCurrentIndex(page.inventoryCategory()->findText(QStringLiteral("Bar")));
    // The inventory category Bar with the selected-category option lists Beer again.
    page.showOption(TouchLayout::ItemShow::SelectedCategory)->click();
    EXPECT_EQ(page.items()->valueAt(0, QStringLiteral("StkDesc")).toString(), QStringLiteral("Beer"));
}

TEST_F(TouchScreen, theSearchRunsOncePastAPauseAndFiltersFromFourCharacters)
{
    dept("Bar");
    departmentButton(1, "Drinks", "Bar");
    item(QStringLiteral("B1"), QStringLiteral("Beer"), "Bar");
    item(QStringLiteral("G1"), QStringLiteral("Burger"), "Grill");
    item(QStringLiteral("G2"), QStringLiteral("Burger Deluxe"), "Grill", false);
    ItemLayoutPage page(db());
    ASSERT_TRUE(page.showPage());
    // The list starts with Bar's one retail item.
    EXPECT_EQ(page.items()->rowCount(), 1);
    // Typing starts a 500 ms single-shot timer instead of filtering at once.
    QTest::keyClicks(page.searchBox(), QStringLiteral("bur"));
    EXPECT_TRUE(page.searchTimer()->isActive());
    EXPECT_EQ(page.searchTimer()->interval(), 500);
    EXPECT_TRUE(page.searchTimer()->isSingleShot());
    EXPECT_EQ(page.items()->rowCount(), 1) << "nothing runs before the pause";
    // The timer's slot is called directly. Under four characters no filter applies, so all three
    // items show, including the non-retail one.
    page.SearchTimerTimer();
    EXPECT_EQ(page.items()->rowCount(), 3) << "three characters list every item";
    QTest::keyClicks(page.searchBox(), QStringLiteral("g"));
    // With the fourth character, the real timer fires and leaves the two Burger items, non-retail
    // included; the text's case is ignored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.items()->rowCount() == 2; }, 2000));
    // The single-shot timer has finished, so the search ran once.
    EXPECT_FALSE(page.searchTimer()->isActive());
}

TEST_F(TouchScreen, sortingAndRenamingChangeOnlyThePageUntilSaved)
{
    dept("Bar");
    departmentButton(1, "Drinks", "Bar");
    item(QStringLiteral("B1"), QStringLiteral("Beer"), "Bar");
    itemButton(1, 1, QStringLiteral("beer"), QStringLiteral("B1"));
    itemButton(1, 2, QStringLiteral("Apple"), QStringLiteral("A1"));
    itemButton(1, 3, QStringLiteral("---"), QString());
    itemButton(1, 4, QStringLiteral("cider"), QStringLiteral("C1"));
    ItemLayoutPage page(db());
    ASSERT_TRUE(page.showPage());
    // Sorting gives Apple, beer, cider, with the free button last.
    page.btnSortItemClick();
    EXPECT_EQ(page.key(1)->button().caption, QStringLiteral("Apple"));
    EXPECT_EQ(page.key(3)->button().caption, QStringLiteral("cider"));
    EXPECT_TRUE(page.key(4)->button().isFree());
    page.btnQS22Click(1);
    renameTo(QStringLiteral("Apple Juice"));
    page.btnRenameTouchClick();
    // Renaming keeps the button's item code.
    EXPECT_EQ(page.key(1)->button().caption, QStringLiteral("Apple Juice"));
    EXPECT_EQ(page.key(1)->button().code, QStringLiteral("A1"));
    // Until saved, the stored first caption is still beer.
    EXPECT_EQ(captions(1).value(0), QStringLiteral("beer"));
    page.btnSaveQTClick();
    // After the save, the stored order matches the page.
    EXPECT_EQ(captions(1).mid(0, 4), (QStringList{"Apple Juice", "beer", "cider", "---"}));
}

} // namespace
