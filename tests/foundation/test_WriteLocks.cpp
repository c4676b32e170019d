// Two stations saving at once, the other one a program of its own: a save waits its turn behind the
// other station's and then stores on what that one stored; a lock held for longer than the wait is told
// in the shop's words with the engine's text after them, and nothing is stored.
#include "backoffice/debtors/DebtorJournals.h"
#include "backoffice/stock/StockOperations.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/OtherStationProcess.h"

#include <functional>

namespace {

struct WriteLocksTest : BackOfficeFixture {
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("W1")},
                                              {QStringLiteral("StkDesc"), QStringLiteral("Milk 1l")},
                                              {QStringLiteral("StkCost"), 2.0},
                                              {QStringLiteral("StkRMode"), true},
                                              {QStringLiteral("StkBLevel"), 10.0}});
        db().insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QStringLiteral("ACC01")},
                                                {QStringLiteral("DbtCompany"), QStringLiteral("Harbour Cafe")},
                                                {QStringLiteral("DbtBalance"), 0.0}});
    }

    // A save of this station and what the other station writes to the same row meanwhile: the row's
    // figure (value) moves by theirs and by ours, and the save adds a row to its table.
    struct Save {
        const char *name;
        const char *theirSql;
        std::function<bool(WriteLocksTest &)> save;
        const char *value;
        double theirs, ours;
        const char *table;
    };
    static std::vector<Save> saves()
    {
        return {
            {"write-off", "UPDATE Stock SET StkBLevel = StkBLevel - 1 WHERE StkCode = 'W1'",
             [](WriteLocksTest &t) {
                 StockOperations ops(t.db());
                 const auto item = ops.item(QStringLiteral("W1"));
                 return item && ops.recordWriteOff(*item, 0, QStringLiteral("Spilt"), QStringLiteral("2")).recorded;
             },
             "SELECT StkBLevel FROM Stock WHERE StkCode = 'W1'", -1, -2, "WriteOff"},
            {"debtor journal", "UPDATE Debtors SET DbtBalance = DbtBalance + 50 WHERE DbtAcc = 'ACC01'",
             [](WriteLocksTest &t) {
                 return DebtorJournals(t.dm)
                     .PostJournal(QStringLiteral("ACC01"), QStringLiteral("Harbour Cafe"), DebtorJournals::JournalType::Debit, QStringLiteral("Delivery"),
                                  QStringLiteral("20"), QDate(2026, 6, 15))
                     .saved;
             },
             "SELECT DbtBalance FROM Debtors WHERE DbtAcc = 'ACC01'", 50, 20, "DbtHistory"},
        };
    }
    double value(const Save &s) { return db().scalar(QLatin1String(s.value)).toDouble(); }
    int rows(const Save &s) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(s.table)); }
};

TEST_F(WriteLocksTest, aSaveWaitsOutAnotherStationsSaveAndStoresOnWhatItStored)
{
    for (const Save &s : saves()) {
        SCOPED_TRACE(s.name);
        const double before = value(s);
        OtherStationProcess other(testDb.connectionString(), QStringLiteral("TILL2"));
        ASSERT_TRUE(other.started());
        ASSERT_EQ(other.ask(QStringLiteral("hold 1000 ") + QLatin1String(s.theirSql)), QStringLiteral("holding"));
        notices.clear();
        EXPECT_TRUE(s.save(*this)) << texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(other.nextLine(), QStringLiteral("released"));
        EXPECT_DOUBLE_EQ(value(s), before + s.theirs + s.ours);
        EXPECT_EQ(rows(s), 1);
    }
}

TEST_F(WriteLocksTest, aLockHeldLongerThanTheWaitIsToldInTheShopsWordsAndNothingIsStored)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "a row lock on the server is waited for until it is released";
    db().setLockWait(200);
    for (const Save &s : saves()) {
        SCOPED_TRACE(s.name);
        OtherStationProcess other(testDb.connectionString(), QStringLiteral("TILL2"));
        ASSERT_TRUE(other.started());
        ASSERT_EQ(other.ask(QStringLiteral("lock ") + QLatin1String(s.theirSql)), QStringLiteral("locked"));
        const double before = value(s);
        notices.clear();
        EXPECT_FALSE(s.save(*this));
        // The failure is the last thing said (the write-off asks its question first).
        ASSERT_FALSE(texts().isEmpty());
        EXPECT_TRUE(texts().last().contains(QLatin1String(Database::AnotherStationSaving) + QStringLiteral("\r\rdatabase is locked")))
            << texts().last().toStdString();
        EXPECT_EQ(rows(s), 0);
        EXPECT_EQ(other.ask(QStringLiteral("release")), QStringLiteral("released"));
        EXPECT_DOUBLE_EQ(value(s), before + s.theirs);
        // Once the other station is done, the same save goes through.
        EXPECT_TRUE(s.save(*this));
        EXPECT_DOUBLE_EQ(value(s), before + s.theirs + s.ours);
    }
}

} // namespace
