// The settings row holds everything the parameters page accepts, also on a database made before the
// columns were widened.
#include "tests/support/BackOfficeFixture.h"

#include "platform/InvertBits.h"

namespace {

// One widened column: its width before and after widening, and whether its value is stored through
// InvertBits.
struct Widened {
    const char *column;
    int oldWidth;
    int width;
    bool inverted;
};
const Widened widened[] = {{"SMSUserName", 20, 40, true}, {"SMSPassword", 20, 40, true}, {"CompLine5", 40, 50, false}};

using SettingsColumns = BackOfficeFixture;

QString fullText(const Widened &w)
{
    // Exactly width characters ending in '!', so losing the last one shows. For SMSUserName that
    // is 39 'x' then '!'.
    const QString plain = QString(QLatin1Char('x')).repeated(w.width - 1) + QLatin1Char('!');
    return w.inverted ? InvertBits(plain) : plain;
}

TEST_F(SettingsColumns, theSmsLoginAndTheFifthCompanyLineKeepWhatTheirEditsAccept)
{
    for (const Widened &w : widened) {
        const QString column = QLatin1String(w.column);
        // The condition 1 = 1 updates every settings row; an exact match on the read-back means
        // nothing was cut.
        db().update(QStringLiteral("System"), {{column, fullText(w)}}, QStringLiteral("1 = 1"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM System")).toString(), fullText(w)) << w.column;
    }
}

TEST_F(SettingsColumns, theStartUpMigrationWidensThemOnAnOlderDatabase)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "SQLite does not enforce column widths";
    // Narrows each column back to its old width, as on an older database, before the start-up
    // migration runs.
    for (const Widened &w : widened)
        db().execDirect(QStringLiteral("ALTER TABLE System ALTER COLUMN %1 TYPE VARCHAR(%2)").arg(QLatin1String(w.column)).arg(w.oldWidth));
    dm.CreateModFields();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    for (const Widened &w : widened)
        EXPECT_NO_THROW(db().exec(QStringLiteral("UPDATE System SET %1 = ?").arg(QLatin1String(w.column)), {fullText(w)})) << w.column;
}

} // namespace
