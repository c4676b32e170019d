// The Users and Profiles pages as a manager reaches them: Setup > Users in the started main window.
#include "tests/startup/StartupFixture.h"

#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/users/ProfilesPage.h"
#include "backoffice/users/UsersPage.h"

#include <QAction>
#include <QPushButton>

namespace {

using UsersMenu = StartupFixture;

// Starts the program on a prepared database, opens the Logins page and then the Profiles page
// through the main window's menu commands, and checks that each shows its expected record. Each
// page is closed with its own button and onHomePage must confirm the return before the next
// command runs.
TEST_F(UsersMenu, loginsAndProfilesOpenTheirPagesAndExitLeadsHome)
{
    prepareDatabase();
    auto s = sequence();
    // ASSERT rather than EXPECT, because every later step needs the started window; the joined
    // messages show why start failed.
    ASSERT_EQ(start(*s), -1) << messages.join(QLatin1Char('|')).toStdString();

    frmMain->menuCommand(QStringLiteral("Setup/Users/Logins"))->trigger();
    auto *users = qobject_cast<UsersPage *>(frmMain->currentPage());
    ASSERT_NE(users, nullptr);
    // The prepared database must hold exactly one login, and its name fills edtUName.
    EXPECT_EQ(users->users()->rowCount(), 1);
    EXPECT_EQ(users->edtUName->text(), QStringLiteral("Super"));
    users->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    EXPECT_TRUE(frmMain->onHomePage());

    frmMain->menuCommand(QStringLiteral("Setup/Users/Profiles"))->trigger();
    auto *profiles = qobject_cast<ProfilesPage *>(frmMain->currentPage());
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->edtProfile->text(), QStringLiteral("Manager"));
    EXPECT_TRUE(profiles->rightBox(QStringLiteral("RLogin"))->isChecked());
    // The button has no readable name, so it is found by its object name.
    profiles->findChild<QPushButton *>(QStringLiteral("cxButton31"))->click();
    EXPECT_TRUE(frmMain->onHomePage());
}

} // namespace
