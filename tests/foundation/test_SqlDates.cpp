// Dates as the engines hand them back: SQLite's stored text in each form the stations have written,
// and typed values from PostgreSQL.
#include "platform/SqlDialect.h"

#include <QDateTime>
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
