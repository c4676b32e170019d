// The parameters page as a manager reaches it: System > Parameters in the started main window, and what
// the window does once the page is saved.
#include "tests/startup/StartupFixture.h"

#include "backoffice/parameters/ParamsPage.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using ParametersMenu = StartupFixture;

// Starts the full main window, opens Parameters from the System menu, changes four settings,
// saves, and checks each effect on the window. It then opens the page again and leaves by Cancel
// to check that nothing is stored.
TEST_F(ParametersMenu, theMenuOpensThePageAndASaveSetsTheMenusTheMailerAndTheLogo)
{
    prepareDatabase();
    auto s = sequence();
    // start returns -1 when start-up went through; otherwise the collected messages explain why.
    ASSERT_EQ(start(*s), -1) << messages.join(QLatin1Char('|')).toStdString();
    dm.DBConnect.exec(QStringLiteral("UPDATE System SET EnPt1 = ?"), {true});

    QAction *command = frmMain->menuCommand(QStringLiteral("System/Parameters"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    auto *page = qobject_cast<ParamsPage *>(frmMain->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(frmMain->topButton(QStringLiteral("btnSystem"))->isEnabled());
    QList<bool> mailer;
    // Replaces the page's mailer hook with a recorder so its calls can be counted: one save must
    // call it exactly once, with true from chkAutoSend.
    page->applyMailerRule = [&](bool on) { mailer << on; };

    page->control<QCheckBox>(QStringLiteral("ckUseTradeDate"))->setChecked(true);
    page->control<QCheckBox>(QStringLiteral("chkDebtors"))->setChecked(false);
    page->control<QCheckBox>(QStringLiteral("chkAutoSend"))->setChecked(true);
    page->btnImageClearClick();
    // Cleared so the check after the click sees only what the save itself reported.
    messages.clear();
    page->findChild<QPushButton *>(QStringLiteral("SysSaveBtn"))->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    EXPECT_TRUE(frmMain->onHomePage());
    EXPECT_TRUE(frmMain->topButton(QStringLiteral("btnSystem"))->isEnabled());
    // Day-End and Trading Date follow ckUseTradeDate, ticked above; Debtors follows chkDebtors,
    // unticked above.
    EXPECT_TRUE(frmMain->menuCommand(QStringLiteral("System/Day-End"))->isEnabled());
    EXPECT_TRUE(frmMain->menuCommand(QStringLiteral("System/Trading Date"))->isEnabled());
    EXPECT_FALSE(frmMain->menuCommand(QStringLiteral("System/Cashup Waitron"))->isEnabled());
    EXPECT_FALSE(frmMain->menuCommand(QStringLiteral("Master File/Debtors"))->isEnabled());
    EXPECT_EQ(mailer, QList<bool>{true});
    EXPECT_FALSE(frmMain->hasLogo());

    // Exit leaves without a word and stores nothing.
    command->trigger();
    page->control<QCheckBox>(QStringLiteral("ckUseTradeDate"))->setChecked(false);
    page->findChild<QPushButton *>(QStringLiteral("SysCancelBtn"))->click();
    EXPECT_TRUE(frmMain->onHomePage());
    // Still true from the first save, so Cancel wrote nothing back.
    EXPECT_TRUE(sqlFlag(dm.DBConnect.scalar(QStringLiteral("SELECT UseTradDate FROM System"))));
}

} // namespace
