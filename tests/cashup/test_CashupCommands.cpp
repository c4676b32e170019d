// The cash-up commands reached from the real main window's menus open what they name.
#include "CashupFixture.h"
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/mainwindow/MainForm.h"
#include "backoffice/reports/QRPrev.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>

namespace {

struct CashupCommandsTest : CashupFixture {
    QStringList shown;
    void SetUp() override
    {
        CashupFixture::SetUp();
        setDialogAnswerHook([this](QDialog &dialog) {
            shown << dialog.objectName();
            if (auto *picker = qobject_cast<TfrmDateSelect *>(&dialog)) {
                picker->DateNavigator->setSelectedDate(QDate(2026, 5, 10));
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        setDialogAnswerHook(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TQRStandardPreview *>(w))
                delete w;
        CashupFixture::TearDown();
    }
    static QStringList previews()
    {
        QStringList titles;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<TQRStandardPreview *>(w))
                titles << preview->document().title;
        return titles;
    }
};

} // namespace

TEST_F(CashupCommandsTest, theEndOfDayCommandsOpenTheReprintListsAndTheAudit)
{
    TfrmMain main(dm);
    for (const char *path : {"Reports/End of Day/Reprint Cashup", "Reports/End of Day/Day End", "Reports/End of Day/Cashup Audit"}) {
        QAction *action = main.menuCommand(QLatin1String(path));
        ASSERT_NE(action, nullptr) << path;
        action->trigger();
    }
    EXPECT_EQ(shown, (QStringList{"frmPrintDailys", "frmDayEnds", "frmDateSelect"}));
    EXPECT_EQ(previews(), QStringList{"Payment Breakdown"});
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(CashupCommandsTest, theDashboardCommandShowsOneDashboardForTheRun)
{
    TfrmMain main(dm);
    QAction *action = main.menuCommand(QStringLiteral("Reports/Management/Dashboard"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    action->trigger();
    EXPECT_EQ(shown, (QStringList{"frmTableStats", "frmTableStats"}));
    EXPECT_EQ(main.findChildren<QDialog *>(QStringLiteral("frmTableStats")).size(), 1);
}
