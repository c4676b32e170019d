// The cashier picker, offscreen: its list, the refusal when nobody is left to cash up, and the question.
#include "CashupFixture.h"
#include "backoffice/cashup/formSelCashier.h"
#include "tests/support/TillSimulator.h"

#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QTimer>

namespace {

struct SelCashierTest : CashupFixture {
    // Writes a single cash tender for a waiter, dated 9 May. PayCsu marks whether it has been
    // cashed up: 1 means done, while 0 or NULL mean still open.
    void writeTender(const char *waiter, int invNo, QVariant csu)
    {
        db().insert(QStringLiteral("InvTender"), {{QStringLiteral("PayInvNo"), invNo}, {QStringLiteral("PayMode"), QStringLiteral("Cash")},
                                                  {QStringLiteral("PayAmount"), 10.0}, {QStringLiteral("PayChange"), 0.0},
                                                  {QStringLiteral("PayWaiter"), QLatin1String(waiter)},
                                                  {QStringLiteral("PayDate"), QDate(2026, 5, 9).startOfDay()}, {QStringLiteral("PayCsu"), csu}});
    }
};

} // namespace

TEST_F(SelCashierTest, withNobodyToCashUpThePickerSaysSoAndCloses)
{
    // The only tender has already been cashed up, so the picker has nobody to list. It shows a
    // non-waiting notice and rejects itself.
    writeTender("Anna", 1, 1);
    TfrmSelCashier picker(dm);
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_FALSE(picker.OkBtn->isEnabled());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("No Cashiers to cash-up"));
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_FALSE(notices[0].wait);
}

TEST_F(SelCashierTest, theChosenWaiterIsConfirmedAndLeftForTheCashup)
{
    // Ben's NULL PayCsu still counts as open. Ben appears once despite two open tenders, and Cara
    // is left out, giving two rows; Anna is listed first even though Ben's tender was written
    // first.
    writeTender("Ben", 1, QVariant(QMetaType(QMetaType::Int)));
    writeTender("Anna", 2, 0);
    writeTender("Cara", 3, 1); // cashed up already
    writeTender("Ben", 4, 0);
    TfrmSelCashier picker(dm);
    // A zero-delay timer runs once exec has started its event loop, so the grid is checked and the
    // buttons are clicked inside the open dialog.
    QTimer::singleShot(0, &picker, [&] {
        ASSERT_EQ(picker.CashierGrid->rowCount(), 2);
        EXPECT_EQ(picker.CashierGrid->horizontalHeaderItem(0)->text(), QStringLiteral("User / Cashier / Waitron"));
        EXPECT_EQ(picker.CashierGrid->item(0, 0)->text(), QStringLiteral("Anna"));
        picker.CashierGrid->selectRow(1);
        picker.OkBtn->click();
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(GlobVars::CashupWaiter, QStringLiteral("Ben"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Are you sure you want to cash-up \"Ben\"?"));
    EXPECT_EQ(notices[0].kind, 3);
    EXPECT_TRUE(notices[0].wait);

    // When the question is answered no, pressing OK rejects the dialog.
    answer = [](const NotifyRequest &) { return false; };
    TfrmSelCashier again(dm);
    QTimer::singleShot(0, &again, [&] { again.OkBtn->click(); });
    EXPECT_EQ(again.exec(), QDialog::Rejected);
}

TEST_F(SelCashierTest, theCommandCashesUpTheChosenWaiterAndReportsAFailureWithoutStoringAnything)
{
    writeTender("Anna", 1, 0);
    // The trading date is moved to the tenders' day so that Anna's takings are found.
    db().exec(QStringLiteral("UPDATE System SET TradeDate = ?"), {QDate(2026, 5, 9).startOfDay()});
    GlobVars::TradingDate = QDate(2026, 5, 9);
    {
        // No picker exists before CashupWaitron opens one. The timer clicks OK on whichever picker
        // is visible at that point.
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *picker = qobject_cast<TfrmSelCashier *>(w); picker && picker->isVisible())
                    picker->OkBtn->click();
        });
        CashupWaitron(dm, raw);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DOPrint WHERE PrType = 'C'")), 1);
    ASSERT_EQ(fakePrinter->jobs.size(), 1);

    // With CUReport gone, storing the cash-up fails. The error is the second notice, after the
    // question, and no DOPrint row is added. The CU serial stays at 1, the value left by the first
    // cash-up.
    db().execDirect(QStringLiteral("DROP TABLE CUReport"));
    notices.clear();
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *picker = qobject_cast<TfrmSelCashier *>(w); picker && picker->isVisible())
                picker->OkBtn->click();
    });
    CashupWaitron(dm, raw);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].text.startsWith(QStringLiteral("Waiter Cashup Error: nothing was stored\r\r")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DOPrint")), 1);
    EXPECT_EQ(dm.GetCUSerNo(), 1);
}
