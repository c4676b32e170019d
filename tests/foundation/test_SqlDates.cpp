// Dates as the engines hand them back: SQLite's stored text in each form the stations have written,
// and typed values from PostgreSQL.
#include "platform/LocalTimeZone.h"
#include "platform/SqlDialect.h"

#include <QDateTime>
#include <ctime>
#include <gtest/gtest.h>

TEST(SqlDates, everyStoredFormReadsBackAsTheSameMoment)
{
    struct Case {
        const char *text;
        QDateTime expected;
    };
    const QDate day(2025, 3, 16);
    const Case cases[] = {
        {"2025-03-16 23:59:30", QDateTime(day, QTime(23, 59, 30))},
        {"2025-03-16 23:59:30.250", QDateTime(day, QTime(23, 59, 30, 250))},
        {"2025-03-16T23:59:30", QDateTime(day, QTime(23, 59, 30))},
        {"2025-03-16T23:59:30.250", QDateTime(day, QTime(23, 59, 30, 250))},
        {"2025-03-16 07:05", QDateTime(day, QTime(7, 5))},
        {"2025-03-16", day.startOfDay()},
        {"  2025-03-16 00:00:00 ", day.startOfDay()},
        {"2024-02-29 12:00:00", QDateTime(QDate(2024, 2, 29), QTime(12, 0))},
        {"2025-03-16T23:59:30Z", QDateTime::fromString(QStringLiteral("2025-03-16T23:59:30Z"), Qt::ISODateWithMs)},
        // Not a date: nothing rather than a wrong day.
        {"2025-02-29 12:00:00", QDateTime()},
        {"2025-13-01", QDateTime()},
        {"16/03/2025", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SqlDates::toDateTime(QString::fromLatin1(c.text)), c.expected);
        // The day alone is read by a road of its own: it must give the same day, or nothing.
        EXPECT_EQ(SqlDates::toDate(QString::fromLatin1(c.text)), c.expected.date());
    }
    EXPECT_EQ(SqlDates::toDateTime(QVariant(QDateTime(day, QTime(8, 0)))), QDateTime(day, QTime(8, 0)));
    EXPECT_EQ(SqlDates::toDateTime(QVariant(day)), day.startOfDay());
    EXPECT_FALSE(SqlDates::toDateTime(QVariant()).isValid());
    EXPECT_EQ(SqlDates::toDate(QStringLiteral("2025-03-16 23:59:30")), day);
}

// A program pins the machine's zone at its start so that local times cost no look-up of the zone file;
// the moments read must stay the same, and a zone the user chose stays the user's.
TEST(LocalTimeZone, theMachinesZoneIsPinnedWithoutMovingAMomentAndAZoneTheUserSetIsKept)
{
    qputenv("TZ", "Africa/Johannesburg");
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Africa/Johannesburg"));

    qunsetenv("TZ");
    tzset();
    const QDateTime summer(QDate(2025, 7, 1), QTime(12, 0)), winter(QDate(2025, 1, 15), QTime(23, 30));
    const qint64 summerMs = summer.toMSecsSinceEpoch(), winterMs = winter.toMSecsSinceEpoch();
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(QDateTime(QDate(2025, 7, 1), QTime(12, 0)).toMSecsSinceEpoch(), summerMs);
    EXPECT_EQ(QDateTime(QDate(2025, 1, 15), QTime(23, 30)).toMSecsSinceEpoch(), winterMs);
    EXPECT_EQ(SqlDates::toDateTime(QStringLiteral("2025-07-01 12:00:00")).toMSecsSinceEpoch(), summerMs);
}
