// The Users and Profiles pages on a real database: the checks of a save in their order with their
// messages, PINs compared as text, names with quotes, the station list, the delete guards, the profile
// rights with UserLevel, and "Finger" handing the selected user to the fingerprint reader.
#include "tests/support/BackOfficeFixture.h"

#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/users/ProfilesPage.h"
#include "backoffice/users/UsersPage.h"
#include "common/FingerprintReader.h"
#include "tests/support/OtherStation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Fixture for the Users page. Add, edit and delete rights are all granted, and it stores one
// profile named Cashier and two tills. Notices of kind 3 get the value of answer as their reply,
// and every other kind gets true.
struct Users : BackOfficeFixture {
    std::unique_ptr<UsersPage> page;
    // Tests set this to false before a call to take the No branch of a question, as the delete and
    // profile-cancel tests do, and set it back to true for Yes.
    bool answer = true;

    bool answerNotice(const NotifyRequest &r) override { return r.kind == 3 ? answer : true; }
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // The rights are set before Logins1Click, which reads them to enable the buttons, as
        // theButtonsFollowTheUsersRights shows by changing them and calling it again.
        GlobVars::UserRights.RAdd = GlobVars::UserRights.REdit = GlobVars::UserRights.RDel = true;
        db().insert(QStringLiteral("UserProfile"), {{QStringLiteral("Name"), QStringLiteral("Cashier")}});
        // Till 10 is inserted before till 2, so the station-list test can show the order follows
        // the station number and not the insertion order.
        db().insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosStn"), QStringLiteral("10")}});
        db().insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosStn"), QStringLiteral("2")}});
        page = std::make_unique<UsersPage>(db());
        page->Logins1Click();
    }
    void TearDown() override
    {
        // The page is destroyed before the base TearDown runs. The reader installed by the finger
        // test is cleared so it does not carry into the next test.
        page.reset();
        setFPReader(nullptr);
        BackOfficeFixture::TearDown();
    }
    // An empty profile or station text matches no item, so findText returns -1 and
    // setCurrentIndex(-1) leaves the combo box with nothing selected. That is how the cases with a
    // missing selection are made.
    void fill(const QString &name, const QString &pin, const QString &confirmation, const QString &profile, const QString &station)
    {
        page->edtUName->setText(name);
        page->edtPinNo->setText(pin);
        page->edtRptPinNo->setText(confirmation);
        page->cmbProfile->setCurrentIndex(page->cmbProfile->findText(profile));
        page->cmbStation->setCurrentIndex(page->cmbStation->findText(station));
    }
    // Types the PIN twice so the confirmation always matches, uses station All, and returns the
    // save's result so callers can ASSERT on it.
    bool add(const QString &name, const QString &pin, const QString &profile = QStringLiteral("Cashier"))
    {
        page->UserNewBtnClick();
        fill(name, pin, pin, profile, QStringLiteral("All"));
        return page->UserSaveBtnClick();
    }
    // Looks the user's UId up by exact name, for selectUser and the reader checks.
    int idOf(const QString &name) { return db().scalar(QStringLiteral("SELECT UId FROM Users WHERE Name = ?"), {name}).toInt(); }
};

// The order is All, then Till2 before Till10, although 10 was inserted first and a text sort would
// put Till10 ahead of Till2.
TEST_F(Users, theStationListStartsWithAllAndFollowsTheTillsInOrder)
{
    QStringList items;
    for (int i = 0; i < page->cmbStation->count(); ++i)
        items << page->cmbStation->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("All"), QStringLiteral("Till1"), QStringLiteral("Till2"), QStringLiteral("Till10")}));
    // Right after loading, the user details box is disabled until an add or an edit starts.
    EXPECT_FALSE(page->boxUsers->isEnabled());
}

TEST_F(Users, theChecksOfASaveRunInOrderAndKeepTheUserBeingAdded)
{
    // Super's PIN is 749: the same digits behind a zero are another PIN.
    ASSERT_TRUE(add(QStringLiteral("Anna"), QStringLiteral("0749")));
    // Each case gives the field values and the one message expected. Every case passes all the
    // checks before its own, so the message shows which check runs first.
    const struct {
        const char *name, *pin, *confirmation, *profile, *station, *message;
        QLineEdit *UsersPage::*focus;
    } cases[] = {
        {"", "1", "1", "Cashier", "All", "User Name cannot be blank", &UsersPage::edtUName},
        {"Ben", "", "1", "Cashier", "All", "User PIN cannot be blank", &UsersPage::edtPinNo},
        {"Ben", "1", "", "Cashier", "All", "Confirmation PIN cannot be blank", &UsersPage::edtRptPinNo},
        {"Ben", "1", "1", "", "All", "Please select a user profile", nullptr},
        {"Ben", "1", "1", "Cashier", "", "Please select Station access/limit", nullptr},
        // The PIN in use is found before the mistyped confirmation.
        {"Ben", "0749", "0750", "Cashier", "All", "User PIN already in use", &UsersPage::edtPinNo},
        {"Ben", "1", "2", "Cashier", "All", "PIN and confirmation PIN do not match", &UsersPage::edtPinNo},
        {"anna", "1", "1", "Cashier", "All", "User NAME already in use", &UsersPage::edtUName},
    };
    // New is clicked once only. A refused save leaves the page in Adding, so every case reuses the
    // same new row.
    page->UserNewBtnClick();
    for (const auto &c : cases) {
        // Cleared so that texts() holds only the notices raised by this case's save.
        notices.clear();
        // In the last case "anna" differs from the stored "Anna" only in case, so names are
        // compared without regard to case.
        fill(QLatin1String(c.name), QLatin1String(c.pin), QLatin1String(c.confirmation), QLatin1String(c.profile), QLatin1String(c.station));
        EXPECT_FALSE(page->UserSaveBtnClick());
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
        // Every refusal is a kind 1 notice that waits. The finger test expects the opposite for
        // its inactive-reader notice.
        EXPECT_EQ(notices.first().kind, 1);
        EXPECT_TRUE(notices.first().wait);
        EXPECT_EQ(page->state(), UsersPage::State::Adding);
        EXPECT_TRUE(page->boxUsers->isEnabled());
    }
    // After all the refusals, the same new row is saved with an apostrophe in the name and a
    // single till. The count query confirms the name is stored as typed.
    fill(QStringLiteral("O'Brien"), QStringLiteral("4321"), QStringLiteral("4321"), QStringLiteral("Cashier"), QStringLiteral("Till2"));
    notices.clear();
    EXPECT_TRUE(page->UserSaveBtnClick()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Name = ? AND Pin = ? AND Station = ? AND uProfile = ?"),
                    {QStringLiteral("O'Brien"), QStringLiteral("4321"), QStringLiteral("Till2"), QStringLiteral("Cashier")}),
              1);
    // A successful save leaves the details box disabled again.
    EXPECT_FALSE(page->boxUsers->isEnabled());
}

TEST_F(Users, addAppendsTheNewUsersRowUntilItIsSavedOrCancelled)
{
    // Remembers the row count and the selected user so cancel can be checked against them.
    const int stored = page->users()->rowCount();
    const int selected = page->currentUserId();
    page->UserNewBtnClick();
    ASSERT_EQ(page->users()->rowCount(), stored + 1);
    EXPECT_EQ(page->grdUsers->currentIndex().row(), stored) << "the new row is the current one";
    // The appended row is blank until it is saved.
    EXPECT_EQ(page->users()->data(page->users()->index(stored, 0)).toString(), QString());
    page->UserCanclBtnClick();
    EXPECT_EQ(page->users()->rowCount(), stored);
    EXPECT_EQ(page->currentUserId(), selected) << "back on the user selected before";

    page->UserNewBtnClick();
    fill(QStringLiteral("Ben"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Cashier"), QStringLiteral("All"));
    EXPECT_FALSE(page->UserSaveBtnClick());
    EXPECT_EQ(page->users()->rowCount(), stored + 1) << "a refused save keeps the row being added";
    fill(QStringLiteral("Ben"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Cashier"), QStringLiteral("All"));
    // The new row becomes the stored user rather than being added a second time, so the count
    // stays at stored + 1 and Ben is current.
    ASSERT_TRUE(page->UserSaveBtnClick());
    ASSERT_EQ(page->users()->rowCount(), stored + 1);
    EXPECT_EQ(page->users()->valueAt(page->grdUsers->currentIndex().row(), QStringLiteral("Name")).toString(), QStringLiteral("Ben"));
}

// Two stations adding users at once: a PIN or a name the other station gave since the check is refused as
// the check refuses it, the page stays on the new user and nothing is stored.
TEST_F(Users, aPinOrNameAnotherStationGivesDuringTheSaveIsRefused)
{
    // A second connection under its own station name plays the other station.
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    const struct {
        const char *theirName, *theirPin, *ourName, *ourPin, *message;
    } cases[] = {
        {"Anna", "1234", "Ben", "1234", "User PIN already in use"},
        {"Carla", "5555", "carla", "6666", "User NAME already in use"},
    };
    // The Carla case uses different PINs, so only the case-insensitive name clash can refuse it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        OtherStation meanwhile(db(), {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO Users")}, [&] {
            const QString pin = QLatin1String(c.theirPin);
            // An empty refusal message is what a successful save returns, so the other station's
            // user is stored.
            EXPECT_EQ(UserAccounts(other).saveUser({QLatin1String(c.theirName), pin, pin, QStringLiteral("Cashier"), QStringLiteral("All")}, -1).refusal.message,
                      QString());
        });
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM Users"));
        notices.clear();
        EXPECT_FALSE(add(QLatin1String(c.ourName), QLatin1String(c.ourPin)));
        // Shows the other station's save really happened, so the refusal cannot come from the
        // ordinary check against users stored beforehand.
        EXPECT_TRUE(meanwhile.ran());
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
        // Only their user is stored, not ours.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users")), before + 1) << "only the other station's user";
        EXPECT_EQ(page->state(), UsersPage::State::Adding);
    }
}

TEST_F(Users, editingAskForTheConfirmationAgainAndKeepsItsOwnPin)
{
    ASSERT_TRUE(add(QStringLiteral("Anna"), QStringLiteral("1234")));
    page->selectUser(idOf(QStringLiteral("Anna")));
    // Selecting a user loads its stored PIN into the PIN field.
    EXPECT_EQ(page->edtPinNo->text(), QStringLiteral("1234"));
    page->cxButton20Click();
    // Edit empties the confirmation, so the PIN must be typed twice again.
    EXPECT_TRUE(page->edtRptPinNo->text().isEmpty());
    page->edtUName->setText(QStringLiteral("Anna Smith"));
    page->edtRptPinNo->setText(QStringLiteral("1234"));
    // The user keeps PIN 1234, and the save is not refused as a PIN in use by the user itself.
    EXPECT_TRUE(page->UserSaveBtnClick()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Name = 'Anna Smith'")), 1);
    // Cancel drops the edit without asking.
    page->cxButton20Click();
    page->edtUName->setText(QStringLiteral("Someone else"));
    notices.clear();
    page->UserCanclBtnClick();
    EXPECT_TRUE(notices.isEmpty());
    // Cancel puts back the stored name. Unlike the Profiles page, it raises no question.
    EXPECT_EQ(page->edtUName->text(), QStringLiteral("Anna Smith"));
}

// A new shop's only user may work at every station, so it can change the PIN it was given as a
// keyboard does: Edit, the new PIN and its confirmation typed, Save.
TEST_F(Users, aNewDatabasesFirstUserIsAtEveryStationAndChangesItsPin)
{
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Station FROM Users WHERE Name = 'Super'")).toString(), QStringLiteral("All"));
    // The page is shown and made active so that focus and key events reach its widgets.
    page->show();
    QApplication::setActiveWindow(page.get());
    page->selectUser(idOf(QStringLiteral("Super")));
    EXPECT_EQ(page->cmbStation->currentText(), QStringLiteral("All"));
    QTest::mouseClick(page->btnEdit, Qt::LeftButton);
    ASSERT_EQ(page->state(), UsersPage::State::Editing);
    page->edtPinNo->setFocus();
    // Ctrl+A selects the old PIN, so the typed digits replace it instead of being appended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("58213"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab must lead from the PIN field to the confirmation field, or the digits would land
    // elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), page->edtRptPinNo);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("58213"));
    notices.clear();
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    // Clicking Save goes the same way as UserSaveBtnClick, and having no notices means no check
    // refused it.
    EXPECT_TRUE(notices.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(page->state(), UsersPage::State::Browsing);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Name = 'Super' AND Pin = '58213' AND Station = 'All'")), 1);
}

// A user without a station is refused with the name the page gives the field.
TEST_F(Users, theStationRefusalNamesTheFieldAsThePageLabelsIt)
{
    page->UserNewBtnClick();
    fill(QStringLiteral("Ben"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Cashier"), QString());
    EXPECT_FALSE(page->UserSaveBtnClick());
    ASSERT_EQ(texts().size(), 1);
    // The station field's label is read from the box's form layout. The refusal must end with that
    // label, so renaming the label changes the message.
    auto *form = qobject_cast<QFormLayout *>(page->boxUsers->layout());
    ASSERT_NE(form, nullptr);
    auto *label = qobject_cast<QLabel *>(form->labelForField(page->cmbStation));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(texts().first().endsWith(label->text())) << texts().first().toStdString() << " / " << label->text().toStdString();
}

TEST_F(Users, theLastUserCannotBeDeletedAndAnotherGoesAfterYes)
{
    // With Super the only user, delete is refused outright and no question is asked.
    page->selectUser(idOf(QStringLiteral("Super")));
    page->UserDelBtnClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Deleting the last User will disable the system")});
    ASSERT_TRUE(add(QStringLiteral("Anna"), QStringLiteral("1234")));
    page->selectUser(idOf(QStringLiteral("Anna")));
    notices.clear();
    answer = false;
    // With two users, delete asks first. Answering No keeps both rows, and the next call answered
    // Yes removes one.
    page->UserDelBtnClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Delete this record?")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users")), 2);
    answer = true;
    page->UserDelBtnClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users")), 1);
}

TEST_F(Users, theButtonsFollowTheUsersRights)
{
    GlobVars::UserRights.RAdd = false;
    GlobVars::UserRights.RDel = false;
    page->Logins1Click();
    // Add and Delete follow their rights, while Edit stays on because REdit is still set.
    EXPECT_FALSE(page->btnAdd->isEnabled());
    EXPECT_FALSE(page->btnDelete->isEnabled());
    EXPECT_TRUE(page->btnEdit->isEnabled());
    // The method itself checks RAdd, so calling it directly while the button is off still leaves
    // the page browsing.
    page->UserNewBtnClick();
    EXPECT_EQ(page->state(), UsersPage::State::Browsing);
}

// A reader that records what the page hands it.
struct RecordingReader : FingerprintReader {
    // Each action the page asks for, in order.
    QList<int> actions;
    int answer = Success;
    QString answerText;
    // Starts as "unset", so an empty value afterwards proves the page cleared the status text
    // before enrolling.
    QString statusTextSeen = QStringLiteral("unset");
    // On Enrol it notes the status text it found and answers with the test's status and text. Any
    // other action returns the current status unchanged.
    int runAction(int action) override
    {
        actions << action;
        if (action == Enrol) {
            statusTextSeen = FPRStatusText;
            FPRStatusText = answerText;
            return FPRStatus = answer;
        }
        return FPRStatus;
    }
};

TEST_F(Users, fingerHandsTheSelectedUserToTheReaderOrSaysTheReaderIsOff)
{
    // The name is 20 characters, "Anna-Maria" (10) + space (1) + "Oppenheim" (9), which fills the
    // name field's maximum length exactly. It must reach the reader whole.
    ASSERT_TRUE(add(QStringLiteral("Anna-Maria Oppenheim"), QStringLiteral("1234")));
    ASSERT_TRUE(add(QStringLiteral("Ben"), QStringLiteral("5678")));
    auto owned = std::make_unique<RecordingReader>();
    RecordingReader *reader = owned.get();
    setFPReader(std::move(owned));
    // Stale text that the page is expected to clear before enrolling.
    reader->FPRStatusText = QStringLiteral("left over");
    page->selectUser(idOf(QStringLiteral("Anna-Maria Oppenheim")));

    // With biometrics off, the page only raises a non-waiting notice and never calls the reader.
    GlobVars::BiometricActive = false;
    notices.clear();
    page->btnRegFingerClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Biometric sub-system is inactive")});
    EXPECT_FALSE(notices.first().wait);
    EXPECT_TRUE(reader->actions.isEmpty());

    GlobVars::BiometricActive = true;
    notices.clear();
    page->btnRegFingerClick();
    EXPECT_EQ(reader->actions, QList<int>{FingerprintReader::Enrol});
    // The reader receives the selected user's id and full name before Enrol runs.
    EXPECT_EQ(reader->FPRUserID, idOf(QStringLiteral("Anna-Maria Oppenheim")));
    EXPECT_EQ(reader->FPRUserName, QStringLiteral("Anna-Maria Oppenheim"));
    EXPECT_EQ(page->edtUName->maxLength(), 20);
    EXPECT_TRUE(reader->statusTextSeen.isEmpty());
    EXPECT_TRUE(notices.isEmpty());

    // A finger another user has is refused, and the page names that user.
    reader->answer = -4;
    // The status text carries the other user's id. The page turns it into that user's name in the
    // message.
    reader->answerText = QString::number(idOf(QStringLiteral("Ben")));
    page->btnRegFingerClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("This fingerprint is already enrolled for another user: Ben.\rNothing was saved.")});
}

// Extends the Users fixture, so both pages work on the same database and the add helper stays
// available.
struct Profiles : Users {
    std::unique_ptr<ProfilesPage> profiles;
    void SetUp() override
    {
        Users::SetUp();
        profiles = std::make_unique<ProfilesPage>(db());
        profiles->Profiles1Click();
    }
    void TearDown() override
    {
        profiles.reset();
        Users::TearDown();
    }
    // Looks the profile's UId up by exact name.
    int profileId(const QString &name) { return db().scalar(QStringLiteral("SELECT UId FROM UserProfile WHERE Name = ?"), {name}).toInt(); }
};

TEST_F(Profiles, aProfileStoresItsRightsAndTheSupervisorLevel)
{
    // The exact label, with its trailing space, is pinned through rightBox, which finds a check
    // box by its right's name.
    EXPECT_EQ(profiles->rightCount(), 46);
    EXPECT_EQ(profiles->rightBox(QStringLiteral("TblSplit"))->text(), QStringLiteral("Split tab "));
    // The rights box stays disabled until New (cxButton37Click) starts an add.
    EXPECT_FALSE(profiles->OptionsBox->isEnabled());
    profiles->cxButton37Click();
    EXPECT_TRUE(profiles->OptionsBox->isEnabled());
    profiles->edtProfile->setText(QStringLiteral("Chef's"));
    profiles->rightBox(QStringLiteral("Super"))->setChecked(true);
    profiles->rightBox(QStringLiteral("KdsSetup"))->setChecked(true);
    ASSERT_TRUE(profiles->cxButton36Click()) << texts().join(QLatin1Char('|')).toStdString();
    // With Super checked, UserLevel is stored as 10. Rights left unchecked, such as RLogin, are
    // stored as 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserProfile WHERE Name = ? AND Super = 1 AND KdsSetup = 1 AND RLogin = 0 AND UserLevel = 10"),
                    {QStringLiteral("Chef's")}),
              1);
    profiles->selectProfile(profileId(QStringLiteral("Chef's")));
    // Edit of the selected profile. Unchecking Super stores UserLevel 0.
    profiles->cxButton40Click();
    profiles->rightBox(QStringLiteral("Super"))->setChecked(false);
    ASSERT_TRUE(profiles->cxButton36Click());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT UserLevel FROM UserProfile WHERE Name = ?"), {QStringLiteral("Chef's")}).toInt(), 0);
}

TEST_F(Profiles, aProfileNeedsAFreeNameAndOneInUseCannotBeDeleted)
{
    profiles->cxButton37Click();
    // A blank name is refused first. Then "manager" is refused against the existing "Manager", so
    // profile names are compared without regard to case.
    EXPECT_FALSE(profiles->cxButton36Click());
    profiles->edtProfile->setText(QStringLiteral("manager"));
    EXPECT_FALSE(profiles->cxButton36Click());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Profile Name cannot be blank"), QStringLiteral("Profile Name already in use")}));
    // Cancel asks first; No keeps the edit.
    notices.clear();
    answer = false;
    // Cancel asks the same question each time. No keeps the page in Adding, and Yes returns it to
    // Browsing.
    profiles->cxButton39Click();
    EXPECT_EQ(profiles->state(), ProfilesPage::State::Adding);
    answer = true;
    profiles->cxButton39Click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Cancel updates?"), QStringLiteral("Cancel updates?")}));
    EXPECT_EQ(profiles->state(), ProfilesPage::State::Browsing);

    notices.clear();
    profiles->selectProfile(profileId(QStringLiteral("Manager")));
    // Manager has users assigned, so delete is refused with no question.
    profiles->cxButton38Click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot delete. Users are assigned to this profile")});
    profiles->selectProfile(profileId(QStringLiteral("Cashier")));
    notices.clear();
    // Cashier has no users here, so delete asks, and the fixture's Yes removes it.
    profiles->cxButton38Click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Delete this profile?")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserProfile WHERE Name = 'Cashier'")), 0);
}

TEST_F(Profiles, aNameAnotherStationGivesAProfileDuringTheSaveIsRefused)
{
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    // The profile is saved through the second connection while our save runs. An id of 0 or more
    // means it was stored.
    OtherStation meanwhile(db(), {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO UserProfile")},
                           [&] { EXPECT_GE(UserAccounts(other).saveProfile(QStringLiteral("Waiter"), {}, -1).id, 0); });
    profiles->cxButton37Click();
    profiles->edtProfile->setText(QStringLiteral("waiter"));
    notices.clear();
    EXPECT_FALSE(profiles->cxButton36Click());
    EXPECT_TRUE(meanwhile.ran());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Profile Name already in use")});
    // Only the other station's "Waiter" is stored. Ours, differing only in case, is refused.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserProfile WHERE lower(Name) = 'waiter'")), 1);
    EXPECT_EQ(profiles->state(), ProfilesPage::State::Adding);
}

TEST_F(Profiles, renamingAProfileTakesItsUsersAlong)
{
    ASSERT_TRUE(add(QStringLiteral("Anna"), QStringLiteral("1234")));
    profiles->selectProfile(profileId(QStringLiteral("Cashier")));
    profiles->cxButton40Click();
    profiles->edtProfile->setText(QStringLiteral("Till staff"));
    ASSERT_TRUE(profiles->cxButton36Click());
    // The rename is carried into each user's uProfile text, so Anna now shows the new name.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT uProfile FROM Users WHERE Name = 'Anna'")).toString(), QStringLiteral("Till staff"));
}

} // namespace
