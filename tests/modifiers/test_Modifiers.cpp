// Modifier groups, their entries, the groups items offer and the general instructions, on both engines.
#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/catalogue/ItemEditPage.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/modifiers/GlobalInstructionsPage.h"
#include "backoffice/modifiers/ModifierAssignPage.h"
#include "backoffice/modifiers/ModifierAssignPanel.h"
#include "backoffice/modifiers/ModifierPages.h"
#include "backoffice/modifiers/ModifiersPage.h"
#include "backoffice/modifiers/NewModHead.h"
#include "backoffice/modifiers/Modifiers.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/FailingTrigger.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Fixture on the back-office database. `answer` is what every notice returns, so a test can say
// yes or no to a question. `rules` is a Modifiers object on the fixture's connection, used to set
// up and check what the pages store.
struct ModifierRules : BackOfficeFixture {
    bool answer = true;
    Modifiers rules{dm.DBConnect};

    // Overrides the base fixture's answer so a test can flip a delete question to no and back in
    // the middle of the test.
    bool answerNotice(const NotifyRequest &) override { return answer; }
    void TearDown() override
    {
        // The dialog hook is cleared before the base teardown, so a closure from one test never
        // answers a dialog in the next.
        setDialogAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }
    // Inserts one Stock row with code, description, department (Grill unless given) and first
    // price. Item entries and the assignment search read these rows.
    void item(const char *code, const char *desc, double price, const char *dept = "Grill")
    {
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(desc)},
                                              {QStringLiteral("StkDept"), QLatin1String(dept)}, {QStringLiteral("StkPrice1"), price}});
    }
};

// Group numbers are one past the highest stored ModID: 1, then 2, then 6 once a row with 5 exists,
// so gaps are never filled.
TEST_F(ModifierRules, groupsAreNumberedOnePastTheHighest)
{
    EXPECT_EQ(rules.addGroup(QStringLiteral("Sauces")).id, 1);
    EXPECT_EQ(rules.addGroup(QStringLiteral("Sides")).id, 2);
    db().insert(QStringLiteral("ModHead"), {{QStringLiteral("ModID"), 5}, {QStringLiteral("ModName"), QStringLiteral("Old")}});
    const Modifiers::Group next = rules.addGroup(QStringLiteral("A name longer than twenty characters"));
    EXPECT_EQ(next.id, 6);
    // Names are cut to 20 characters, so "A name longer than twenty characters" is stored as "A
    // name longer than t".
    EXPECT_EQ(next.name, QStringLiteral("A name longer than t"));
    // renameGroup takes the row id. The group is then looked up again by its number, 6.
    rules.renameGroup(next.rowId, QStringLiteral("Extras"));
    EXPECT_EQ(rules.group(6)->name, QStringLiteral("Extras"));
}

TEST_F(ModifierRules, entriesNeedANamedGroupAndItemEntriesKeepTheItemsDescription)
{
    item("B1", "Beef Burger", 12.5);
    const Modifiers::Group sauces = rules.addGroup(QStringLiteral("Sauces"));
    Modifiers::Entry typed{0, 0, QStringLiteral("No onions"), 0, QString()};
    // storeEntry returns an error text, empty on success, and writes the new id back into the
    // entry it was given.
    EXPECT_EQ(rules.storeEntry(sauces, typed), QString());
    EXPECT_GT(typed.id, 0);
    EXPECT_TRUE(Modifiers::canEditDescription(typed));

    Modifiers::Entry refused{0, 0, QStringLiteral("Extra cheese"), 0, QString()};
    // A group with an empty name is refused with the blank-name text, and the entry's id stays 0,
    // so nothing was inserted.
    EXPECT_EQ(rules.storeEntry(Modifiers::Group{0, 9, QString()}, refused), QStringLiteral("Modifier Name cannot be blank"));
    EXPECT_EQ(refused.id, 0);

    // addItemEntry copies the Stock description and price (12.5) and keeps the code as plu. Such
    // an entry cannot have its description edited, but its amount can be changed and stored again.
    Modifiers::Entry burger = rules.addItemEntry(sauces, QStringLiteral("B1"));
    EXPECT_EQ(burger.desc, QStringLiteral("Beef Burger"));
    EXPECT_DOUBLE_EQ(burger.amount, 12.5);
    EXPECT_EQ(burger.plu, QStringLiteral("B1"));
    EXPECT_FALSE(Modifiers::canEditDescription(burger));
    burger.amount = 10;
    rules.storeEntry(sauces, burger);
    // Entries come back in insertion order here: the typed entry first, then the item entry with
    // its new amount of 10.
    const QVector<Modifiers::Entry> entries = rules.entries(sauces.id);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].desc, QStringLiteral("No onions"));
    EXPECT_DOUBLE_EQ(entries[1].amount, 10);
    rules.deleteEntry(entries[0].id);
    EXPECT_EQ(rules.entries(sauces.id).size(), 1);
}

TEST_F(ModifierRules, deletingAGroupTakesItsEntriesTogetherAndLeavesAssignments)
{
    item("B1", "Beef Burger", 12.5);
    const Modifiers::Group sauces = rules.addGroup(QStringLiteral("Sauces"));
    Modifiers::Entry e{0, 0, QStringLiteral("Mayo"), 0, QString()};
    rules.storeEntry(sauces, e);
    rules.assign(QStringLiteral("B1"), sauces);
    {
        // While the trigger refuses ModHead deletes, deleteGroup throws DbError. The entry count
        // staying at 1 shows that removing entries and removing the group succeed or fail
        // together.
        FailingTrigger fail(db(), QStringLiteral("ModHead"), QStringLiteral("DELETE"));
        EXPECT_THROW(rules.deleteGroup(sauces.id), DbError);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ModDets")), 1) << "the entries stay with their group";
    // Once the trigger is gone, both tables empty. assigned("B1") still names Sauces, so
    // assignments are not removed with the group.
    rules.deleteGroup(sauces.id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ModDets")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ModHead")), 0);
    EXPECT_EQ(rules.assigned(QStringLiteral("B1")), QStringList{QStringLiteral("Sauces")});
}

TEST_F(ModifierRules, anAssignedGroupLeavesTheAvailableListAndIsNeverAssignedTwice)
{
    const Modifiers::Group sauces = rules.addGroup(QStringLiteral("Sauces"));
    const Modifiers::Group sides = rules.addGroup(QStringLiteral("Sides"));
    // assign returns false for a group the item already has and writes no second Popups row.
    EXPECT_TRUE(rules.assign(QStringLiteral("B1"), sauces));
    EXPECT_FALSE(rules.assign(QStringLiteral("B1"), sauces)) << "a second drop before the list refreshed";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Popups")), 1);
    // The single Popups row holds the group's number in PopHead.
    EXPECT_EQ(count(QStringLiteral("SELECT PopHead FROM Popups")), sauces.id);
    // available lists the groups not yet assigned to that item. Another item, C1, still sees both
    // groups.
    ASSERT_EQ(rules.available(QStringLiteral("B1")).size(), 1);
    EXPECT_EQ(rules.available(QStringLiteral("B1"))[0].name, sides.name);
    EXPECT_EQ(rules.available(QStringLiteral("C1")).size(), 2);
    // unassign takes the group by name, and the group returns to B1's available list.
    rules.unassign(QStringLiteral("B1"), QStringLiteral("Sauces"));
    EXPECT_EQ(rules.available(QStringLiteral("B1")).size(), 2);
}

TEST_F(ModifierRules, theAssignmentSearchFiltersFromThreeCharactersAndByDepartment)
{
    item("B1", "Beef Burger", 1);
    item("C1", "Chicken Burger", 1, "Grill");
    item("W1", "House Wine", 1, "Bar");
    RowsModel rows;
    rows.setColumns({{QStringLiteral("StkDesc"), QString()}});
    const struct {
        const char *text;
        const char *dept;
        int rows;
    } cases[] = {{"bu", nullptr, 3}, {"bur", nullptr, 2}, {"W1", nullptr, 3}, {"use", nullptr, 1}, {"", "Bar", 1}, {"bur", "Bar", 0}, {"50%", nullptr, 0}};
    for (const auto &c : cases) {
        // When no department is given, a null QString is passed, and the search applies no
        // department filter.
        rows.load(db(), Modifiers::modifierSearch(db(), QLatin1String(c.text), c.dept ? QString(QLatin1String(c.dept)) : QString()));
        EXPECT_EQ(rows.rowCount(), c.rows) << c.text << " " << (c.dept ? c.dept : "");
    }
}

TEST_F(ModifierRules, instructionsAndTheTwelveGlobalLinesAreStoredInTheirColumns)
{
    // Instruction descriptions are cut to 25 characters, so "Bring the bill with the coffee" is
    // stored as "Bring the bill with the c".
    Modifiers::Instruction i{0, QStringLiteral("Bring the bill with the coffee"), 0};
    rules.storeInstruction(i);
    EXPECT_EQ(rules.instructions().at(0).desc, QStringLiteral("Bring the bill with the c"));
    rules.deleteInstruction(i.id);
    EXPECT_TRUE(rules.instructions().isEmpty());

    // With no GoInstr row, globalLines returns twelve empty strings.
    EXPECT_EQ(rules.globalLines(), QStringList(12, QString()));
    QStringList lines;
    for (int n = 1; n <= 12; ++n)
        lines << (n == 7 ? QString() : QStringLiteral("Line %1").arg(n));
    rules.storeGlobalLines(lines);
    // Storing twice still leaves one GoInstr row: the second call updates the row instead of
    // adding another.
    rules.storeGlobalLines(lines);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoInstr")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GOL12 FROM GoInstr")).toString(), QStringLiteral("Line 12"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GOL7 FROM GoInstr")).toString(), QString());
    EXPECT_EQ(rules.globalLines(), lines);
}

TEST_F(ModifierRules, theItemEditPageOffersTheItemsGroupsOnItsInstructionsTab)
{
    // Add and edit rights are granted so that startEdit can open the item.
    GlobVars::UserRights.RAdd = GlobVars::UserRights.REdit = true;
    db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Grill")}});
    item("B1", "Beef Burger", 1);
    rules.addGroup(QStringLiteral("Sauces"));
    rules.addGroup(QStringLiteral("Sides"));
    ItemEditPage page(db());
    ASSERT_TRUE(page.startEdit(db().scalar(QStringLiteral("SELECT ID FROM Stock")).toLongLong()));
    // addInstructionsTab adds a tab titled "Item Instructions" to the edit page, holding the
    // assignment panel for the item being edited.
    ModifierAssignPanel *tab = addInstructionsTab(page, db());
    EXPECT_EQ(page.tabs()->tabText(page.tabs()->indexOf(tab)), QStringLiteral("Item Instructions"));
    ASSERT_EQ(tab->availableList()->count(), 2);
    // assignRows takes row numbers in the available list. Row 1 is Sides, after Sauces, and leaves
    // the list once assigned.
    tab->assignRows({1});
    EXPECT_EQ(rules.assigned(QStringLiteral("B1")), QStringList{QStringLiteral("Sides")});
    EXPECT_EQ(tab->availableList()->count(), 1);
    EXPECT_EQ(tab->assignedList()->item(0, 0)->text(), QStringLiteral("Sides"));
    // With answer false, the delete question gets no and the assignment stays. The second removal,
    // answered yes, goes through. Each removal asked "Delete this record?" once.
    answer = false;
    tab->removeRow(0);
    EXPECT_EQ(rules.assigned(QStringLiteral("B1")).size(), 1) << "No keeps it";
    answer = true;
    tab->removeRow(0);
    EXPECT_TRUE(rules.assigned(QStringLiteral("B1")).isEmpty());
    EXPECT_EQ(texts().count(QStringLiteral("Delete this record?")), 2);
}

TEST_F(ModifierRules, theModifiersPageNamesGroupsTakesDroppedItemsAndTypedCharges)
{
    item("B1", "Beef Burger", 12.5);
    ModifiersPage page(db());
    page.showPage();
    // The page asks for a new group's name through TfrmNewModHead, which reaches this hook instead
    // of being shown.
    setDialogAnswerHook([](QDialog &d) {
        auto &dialog = static_cast<TfrmNewModHead &>(d);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Modifier Group"));
        // An OK with no name raises the name notice and leaves the dialog open. The second OK,
        // with a name, closes it, and its result is what the hook returns as the dialog's outcome.
        dialog.okClick();
        EXPECT_TRUE(dialog.isVisible());
        dialog.nameEdit()->setText(QStringLiteral("Sauces"));
        dialog.okClick();
        return dialog.result();
    });
    page.btnModAddClick();
    EXPECT_EQ(texts().value(0), QStringLiteral("Please enter a Modifier group name"));
    ASSERT_EQ(page.groupGrid()->rowCount(), 1);
    EXPECT_EQ(page.currentGroup(), 1);
    // The entry grid always ends in one empty row for typing a new entry.
    EXPECT_EQ(page.entryGrid()->rowCount(), 1) << "an empty row to type into";

    // Dropping Stock row 0 adds an item entry above the empty row, with the price shown to two
    // decimals. Its description cell is read-only and its amount cell editable.
    page.grdModDetailsDragDrop({0});
    ASSERT_EQ(page.entryGrid()->rowCount(), 2);
    EXPECT_EQ(page.entryGrid()->item(0, 0)->text(), QStringLiteral("Beef Burger"));
    EXPECT_EQ(page.entryGrid()->item(0, 1)->text(), QStringLiteral("12.50"));
    EXPECT_FALSE(page.entryGrid()->item(0, 0)->flags() & Qt::ItemIsEditable) << "an item entry keeps its description";
    EXPECT_TRUE(page.entryGrid()->item(0, 1)->flags() & Qt::ItemIsEditable);
    page.entryGrid()->item(0, 1)->setText(QStringLiteral("10"));
    page.entryGrid()->item(1, 0)->setText(QStringLiteral("No salt"));
    // The edits are stored once events are processed. The amount becomes 10, "No salt" becomes a
    // typed entry, and another empty row is appended, giving 3 rows.
    QCoreApplication::processEvents();
    const QVector<Modifiers::Entry> entries = rules.entries(1);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_DOUBLE_EQ(entries[0].amount, 10);
    EXPECT_EQ(entries[1].desc, QStringLiteral("No salt"));
    EXPECT_EQ(page.entryGrid()->rowCount(), 3);

    // Deleting the group asks with the warning that its instructions go too. Answered yes, the
    // group and its entries are removed.
    page.btnModDelClick();
    EXPECT_EQ(texts().last(), QStringLiteral("Instructions in this group will also be deleted.\r\rAre you sure?"));
    EXPECT_EQ(page.groupGrid()->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ModDets")), 0);
}

TEST_F(ModifierRules, theAssignmentPageFindsItemsAndOffersTheirGroups)
{
    db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Bar")}});
    item("B1", "Beef Burger", 1);
    item("W1", "House Wine", 1, "Bar");
    rules.addGroup(QStringLiteral("Sauces"));
    ModifierAssignPage page(db());
    page.showPage();
    EXPECT_EQ(page.items()->rowCount(), 2);
    EXPECT_EQ(page.panel()->item(), QStringLiteral("B1"));
    // The department choice limits the items list. Bar is the only row in Dept, so only W1
    // remains, and the panel follows it.
    page.selectDepartment()->click();
    EXPECT_EQ(page.items()->rowCount(), 1);
    EXPECT_EQ(page.panel()->item(), QStringLiteral("W1"));
    // The panel assigns to the item it follows, W1, not to the earlier B1.
    page.panel()->assignRows({0});
    EXPECT_EQ(rules.assigned(QStringLiteral("W1")), QStringList{QStringLiteral("Sauces")});
    page.allDepartments()->click();
    // "beef" finds "Beef Burger" regardless of case. Sauces is assigned to W1 only, so it is still
    // available for B1.
    page.searchBox()->setText(QStringLiteral("beef"));
    EXPECT_EQ(page.items()->rowCount(), 1);
    EXPECT_EQ(page.panel()->availableList()->count(), 1);
}

TEST_F(ModifierRules, theGlobalPageStoresItsTwelveLinesOnExit)
{
    GlobalInstructionsPage page(db());
    page.showPage();
    EXPECT_EQ(page.instructionGrid()->rowCount(), 1);
    // A typed instruction is stored once events are processed, and a new empty row follows it.
    page.instructionGrid()->item(0, 0)->setText(QStringLiteral("Bring water"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rules.instructions().size(), 1);
    EXPECT_EQ(page.instructionGrid()->rowCount(), 2);
    page.line(1)->setText(QStringLiteral("No nuts"));
    page.line(12)->setText(QStringLiteral("Rush"));
    QSignalSpy left(&page, &GlobalInstructionsPage::exitRequested);
    // Leaving through cxButton14Click stores the twelve lines and emits exitRequested once. Lines
    // typed before that are not yet stored.
    page.cxButton14Click();
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(rules.globalLines().value(0), QStringLiteral("No nuts"));
    EXPECT_EQ(rules.globalLines().value(11), QStringLiteral("Rush"));
    // deleteRow removes the stored instruction; answer is true, so the question gets yes.
    page.deleteRow(0);
    EXPECT_TRUE(rules.instructions().isEmpty());
}

} // namespace
