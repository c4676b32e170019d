// A read whose rows stop because reading them failed is a failure, not a shorter list: a report's rows and
// a catalogue list, each over rows whose third overflows when it is read (SQLite fails the step there, and
// PostgreSQL the statement).
#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/reports/accounts/AccountRows.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString FailsAtThird = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
                                            "SELECT CASE WHEN i >= 3 THEN ABS(i - i - 9223372036854775807 - 1) ELSE i END AS v FROM n");
const QString ReadsWhole = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i AS v FROM n");

TEST(ReadFailures, aReadThatFailsIsReportedAndAWholeReadGivesEveryRow)
{
    TestDatabase test;
    Database &db = test.open();
    const struct {
        const char *name;
        std::function<int(const QString &sql)> rows;
    } paths[] = {
        {"a report's rows", [&](const QString &sql) { return int(readAccountRows(db, sql, {}, {}).rowCount()); }},
        {"a catalogue list",
         [&](const QString &sql) {
             RowsModel model;
             model.load(db, {sql, {}});
             return model.rowCount();
         }},
    };
    for (const auto &p : paths) {
        EXPECT_THROW(p.rows(FailsAtThird), DbError) << p.name;
        EXPECT_EQ(p.rows(ReadsWhole), 3) << p.name;
    }
}

} // namespace
