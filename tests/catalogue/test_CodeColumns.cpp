// Every column that holds an item code keeps a full 16-character code, also on a database made before
// the columns were widened.
#include "CatalogueFixture.h"

namespace {

// Table and column pairs used by both tests, each a column that holds an item code. StockSlave,
// RMComps and RMUProd each appear twice, so both of their code columns are widened and checked.
const char *const codeColumns[][2] = {
    {"StkAdjustHist", "AdjCode"}, {"StkAdjust", "AdjCode"},      {"QTSelect", "QTCode"},      {"Popups", "PopStock"},
    {"Specials", "SpCode"},       {"StockSlave", "StkSlvMaster"}, {"StockSlave", "StkSlvCode"}, {"OrderAudit", "OrdPLU"},
    {"KDSDets", "KDSPLU"},        {"RMComps", "RMStock"},        {"RMComps", "RMRawItem"},    {"RMUProd", "RMUStkCode"},
    {"RMUProd", "RMUProduct"},
};

using CodeColumns = CatalogueFixture;

TEST_F(CodeColumns, aSixteenCharacterCodeIsKeptWholeInEveryCodeColumn)
{
    // The code is exactly 16 characters, so any column narrower than 16 cannot give back this
    // exact value.
    const QString code = QStringLiteral("ABCDEFGH-1234567");
    ASSERT_EQ(code.size(), 16);
    for (const auto &c : codeColumns) {
        const QString table = QLatin1String(c[0]), column = QLatin1String(c[1]);
        // Each insert fills only the one column. When a table is listed twice, the earlier row
        // leaves the other column unset, so the count of exact matches stays 1.
        db().insert(table, {{column, code}});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"), {code}), 1)
            << c[0] << "." << c[1];
    }
}

TEST_F(CodeColumns, theStartUpMigrationWidensTheNarrowColumnsOfAnOlderDatabase)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "SQLite does not enforce column widths";
    // Narrowing every code column to 10 characters sets up the state of a database made before the
    // widening.
    for (const auto &c : codeColumns)
        db().execDirect(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(10)").arg(QLatin1String(c[0]), QLatin1String(c[1])));
    // A 16-character value is refused while QTCode holds 10, which shows the narrowing took effect
    // before the migration runs.
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO QTSelect (QTCode) VALUES (?)"), {QStringLiteral("ABCDEFGH-1234567")}), DbError);
    dm.CreateModFields();
    // Any text shown during the migration fails the test, and the joined texts are printed.
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    for (const auto &c : codeColumns)
        EXPECT_NO_THROW(db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(QLatin1String(c[0]), QLatin1String(c[1])),
                                  {QStringLiteral("ABCDEFGH-1234567")}))
            << c[0] << "." << c[1];
}

} // namespace
