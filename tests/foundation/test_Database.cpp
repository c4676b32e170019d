// Writing many rows at once and the statements the connection keeps prepared, on both engines.
#include "platform/Database.h"
#include "schema/SchemaTables.h"
#include "tests/support/OtherStationProcess.h"
#include "tests/support/TenderWriter.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <functional>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// DEReport as the schema has it: an identity, text of 40 and 12, a date-time and a number.
struct DatabaseTest : ::testing::Test {
    TestDatabase testDb;
    Database *db = nullptr;
    const QStringList columns{QStringLiteral("DEDesc"), QStringLiteral("DEFld1"), QStringLiteral("DEDateTime"), QStringLiteral("DESerial")};
    const QDateTime when{QDate(2026, 5, 10), QTime(0, 0)};

    void SetUp() override
    {
        db = &testDb.open();
        createTable(QStringLiteral("DEReport"));
    }

    void createTable(const QString &name)
    {
        const schema::TableDef *def = schema::findTable(name);
        QStringList columnsSql;
        for (const schema::ColumnDef &c : def->columns)
            columnsSql << QLatin1String(c.name) + QLatin1Char(' ') + db->dialect().columnTypeSql(c);
        db->execDirect(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + columnsSql.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }

    QVector<QVariantList> rows(int count, int serial = 1)
    {
        QVector<QVariantList> made;
        for (int i = 0; i < count; ++i)
            made << QVariantList{QStringLiteral("Line %1").arg(i), QString::number(i), when, serial};
        return made;
    }

    int count() { return db->scalar(QStringLiteral("SELECT COUNT(*) FROM DEReport")).toInt(); }
};

} // namespace

TEST_F(DatabaseTest, insertRowsWritesEveryRowInOrderOverSeveralStatementsAndCutsTextToWidth)
{
    // 250 rows: two full statements and a shorter last one; a second call reuses the kept statement.
    QVector<QVariantList> first = rows(250);
    first[0] = {QStringLiteral("A description longer than the forty characters of the column"), QStringLiteral("123456789012345"), when, 1};
    first[120] = {QString(), QVariant(), QVariant(), QVariant()};
    db->insertRows(QStringLiteral("DEReport"), columns, first);
    db->insertRows(QStringLiteral("DEReport"), columns, rows(130, 2));
    db->insertRows(QStringLiteral("DEReport"), columns, {});

    QSqlQuery q = db->exec(QStringLiteral("SELECT DEID, DEDesc, DEFld1, DEDateTime, DESerial FROM DEReport ORDER BY DEID"));
    qint64 lastId = 0;
    int n = 0;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        EXPECT_GT(id, lastId) << "row " << n;
        lastId = id;
        const int i = n < 250 ? n : n - 250;
        if (n == 0) {
            EXPECT_EQ(q.value(1).toString(), QStringLiteral("A description longer than the forty char"));
            EXPECT_EQ(q.value(2).toString(), QStringLiteral("123456789012"));
        } else if (n == 120) {
            EXPECT_TRUE(q.value(1).isNull());
            EXPECT_TRUE(q.value(2).isNull());
            EXPECT_TRUE(q.value(3).isNull());
            EXPECT_TRUE(q.value(4).isNull());
        } else {
            ASSERT_EQ(q.value(1).toString(), QStringLiteral("Line %1").arg(i)) << "row " << n;
            EXPECT_EQ(q.value(2).toString(), QString::number(i));
            EXPECT_EQ(SqlDates::toDateTime(q.value(3)), when);
            EXPECT_EQ(q.value(4).toInt(), n < 250 ? 1 : 2);
        }
        ++n;
    }
    EXPECT_EQ(n, 380);
}

// The bulk path (PostgreSQL's COPY) stores exactly what the row inserts store: texts with the characters
// its data form escapes, empty texts apart from nulls, texts cut to width, doubles to the last bit. Columns
// it does not send that way (a date-time) go through the row inserts, and a failure fails like theirs.
TEST_F(DatabaseTest, insertBulkStoresWhatInsertRowsStores)
{
    createTable(QStringLiteral("TTExtract"));
    const QStringList extract{QStringLiteral("XDate"), QStringLiteral("XDept"), QStringLiteral("XClient"), QStringLiteral("XPerEach"), QStringLiteral("XSeq")};
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("tab\there"), QStringLiteral("two\nlines\r\nand"), QStringLiteral("back\\slash \\N \\."),
                             QStringLiteral("\\."), QStringLiteral("Caf\u00e9 \u2013 \u00fc \u20ac \U0001F600"), QString(""), QStringLiteral("x").repeated(80), QString()};
    const double numbers[] = {0.1 + 0.2, 1e-300, 12345.678901234567, -0.00015, 1.0 / 3.0, 0};
    QVector<QVariantList> data;
    int n = 0;
    for (const QString &text : texts)
        for (const double number : numbers) {
            data << QVariantList{text, n % 3 ? QVariant(text) : QVariant(), QStringLiteral("Client ") + text, number, n};
            ++n;
        }
    data << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    QStringList sent;
    db->beforeStatement = [&](const QString &sql) { sent << sql; };
    db->insertRows(QStringLiteral("TTExtract"), extract, data);
    for (QVariantList &row : data)
        row[4] = row[4].isNull() ? QVariant(100000) : QVariant(row[4].toInt() + 1000);
    {
        // SQLite's path binds a row at a time, inside a transaction only.
        Transaction transaction(*db);
        sent.clear();
        db->insertBulk(QStringLiteral("TTExtract"), extract, data);
        EXPECT_EQ(sent, QStringList{db->dialect().copyRowsSql(QStringLiteral("TTExtract"), extract)});
        transaction.commit();
    }

    const auto stored = [&](int from, int to) {
        QVector<QVariantList> found;
        QSqlQuery q = db->exec(QStringLiteral("SELECT XDate, XDept, XClient, XPerEach FROM TTExtract WHERE XSeq >= ? AND XSeq <= ? ORDER BY XSeq"), {from, to});
        while (q.next())
            found << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        return found;
    };
    const QVector<QVariantList> byRows = stored(0, n), byBulk = stored(1000, 1000 + n);
    ASSERT_EQ(byRows.size(), n);
    ASSERT_EQ(byBulk.size(), n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(byBulk[i][c].isNull(), byRows[i][c].isNull());
            EXPECT_EQ(byBulk[i][c].toString().toStdString(), byRows[i][c].toString().toStdString());
        }
        EXPECT_EQ(byBulk[i][3].toDouble(), data[i][3].toDouble());
        EXPECT_EQ(byRows[i][3].toDouble(), data[i][3].toDouble());
    }
    EXPECT_EQ(byBulk[1][0].toString(), QStringLiteral("plain")) << "a text is not cut";
    EXPECT_EQ(byBulk[7 * 6][2].toString(), QStringLiteral("Client ") + QStringLiteral("x").repeated(43)) << "cut to the column's 50";
    EXPECT_TRUE(byBulk[6 * 6][1].isNull());
    EXPECT_FALSE(byBulk[6 * 6 + 1][1].isNull()) << "an empty text stays a text";
    EXPECT_TRUE(byBulk[8 * 6 + 1][0].isNull()) << "a null text is stored as null";
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TTExtract WHERE XSeq = 100000 AND XDate IS NULL AND XPerEach IS NULL")).toInt(), 1);

    // A date-time column on PostgreSQL, anything outside a transaction on SQLite: the row inserts.
    sent.clear();
    db->insertBulk(QStringLiteral("DEReport"), columns, rows(3));
    EXPECT_FALSE(sent.contains(db->dialect().copyRowsSql(QStringLiteral("DEReport"), columns)));
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(SqlDates::toDateTime(db->scalar(QStringLiteral("SELECT MAX(DEDateTime) FROM DEReport"))), when);

    // Inside a transaction that fails, nothing stays; the connection writes on after it.
    {
        Transaction transaction(*db);
        db->insertBulk(QStringLiteral("TTExtract"), extract, data);
        EXPECT_THROW(db->insertBulk(QStringLiteral("TTExtract"), {QStringLiteral("NoSuchColumn")}, {{1}}), DbError);
    }
    if (TestDatabase::onPostgres()) {
        // The server refuses a row part-way through the data.
        Transaction transaction(*db);
        QVector<QVariantList> refused = data;
        refused[20][4] = QStringLiteral("twenty");
        try {
            db->insertBulk(QStringLiteral("TTExtract"), extract, refused);
            ADD_FAILURE() << "the row was taken";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("twenty"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TTExtract")).toInt(), 2 * (n + 1));
    db->insertBulk(QStringLiteral("TTExtract"), extract, {data.first()});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TTExtract")).toInt(), 2 * (n + 1) + 1);
    db->beforeStatement = nullptr;
}

TEST_F(DatabaseTest, aFailurePartWayUndoesTheWholeTransactionAndTheConnectionWritesOnAfterIt)
{
    // The second statement repeats an identity the first wrote: the server refuses it.
    QStringList withId = columns;
    withId.prepend(QStringLiteral("DEID"));
    QVector<QVariantList> clash;
    for (int i = 1; i <= 150; ++i)
        clash << QVariantList{i == 140 ? 7 : i, QStringLiteral("Line"), QStringLiteral("x"), when, 1};
    {
        Transaction transaction(*db);
        db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEID"), 1000}, {QStringLiteral("DEDesc"), QStringLiteral("Before")}});
        EXPECT_THROW(db->insertRows(QStringLiteral("DEReport"), withId, clash), DbError);
    }
    EXPECT_EQ(count(), 0);

    // A row of the wrong size is refused before anything is written.
    QVector<QVariantList> uneven = rows(3);
    uneven[2].removeLast();
    EXPECT_THROW(db->insertRows(QStringLiteral("DEReport"), columns, uneven), DbError);
    EXPECT_EQ(count(), 0);

    // The statements kept before the failure still serve, committed this time.
    Transaction transaction(*db);
    db->insertRows(QStringLiteral("DEReport"), columns, rows(150));
    const qint64 id = db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), QStringLiteral("After")}});
    transaction.commit();
    EXPECT_EQ(count(), 151);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DEDesc FROM DEReport WHERE DEID = ?"), {id}).toString(), QStringLiteral("After"));
}

TEST_F(DatabaseTest, aRepeatedInsertGivesANewIdentityEachTimeAlsoAfterTheConnectionIsOpenedAgain)
{
    QVector<qint64> ids;
    for (int i = 0; i < 8; ++i)
        ids << db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), QStringLiteral("Row %1").arg(i)}, {QStringLiteral("DESerial"), i}});
    db->open(testDb.params());
    ids << db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), QStringLiteral("Row 8")}, {QStringLiteral("DESerial"), 8}});
    for (int i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(ids[i], ids[i - 1]);
        }
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT DEDesc FROM DEReport WHERE DEID = ?"), {ids[i]}).toString(), QStringLiteral("Row %1").arg(i));
    }
}

TEST_F(DatabaseTest, aKeptInsertServesAgainAfterTheTableIsAltered)
{
    const qint64 before = db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), QStringLiteral("Before")}});
    // A wider identity changes what the kept statement returns; the server refuses such a statement.
    const QString widen = db->dialect().alterColumnTypeSql(QStringLiteral("DEReport"), QStringLiteral("DEID"), QStringLiteral("BIGINT"));
    if (!widen.isEmpty())
        db->execDirect(widen);
    db->execDirect(db->dialect().addColumnSql(QStringLiteral("DEReport"), QStringLiteral("DENote"), QStringLiteral("VARCHAR(10)")));
    const qint64 after = db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), QStringLiteral("After")}});
    EXPECT_GT(after, before);
    EXPECT_EQ(count(), 2);
}

// A server restart ends every session: the first statement outside a transaction that meets the end
// runs again on a new connection with the same settings, whichever way it is sent, and the user sees
// nothing of it. Inside a transaction the statement fails, since the work before it went with the
// session, and the next statement is back. While the server refuses the connection, every statement says
// so with the server's text (never an empty box), and one after it is back works again. Ending the
// session from a second connection is what a restart does to it.
TEST_F(DatabaseTest, aStatementThatFindsItsConnectionLostRunsAgainOnANewOneOrSaysWhyNot)
{
    if (!TestDatabase::onPostgres()) {
        // A file cannot lose its connection; a failed statement leaves the next one working.
        EXPECT_THROW(db->exec(QStringLiteral("SELECT * FROM NoSuchTable")), DbError);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM DEReport")).toInt(), 0);
        return;
    }
    Database admin;
    admin.open(ConnectionString::withCatalog(testDb.params(), QStringLiteral("postgres")));
    const QString name = QLatin1Char('"') + testDb.params().catalog + QLatin1Char('"');
    const auto endSession = [&] {
        const QVariant pid = db->scalar(QStringLiteral("SELECT pg_backend_pid()"));
        admin.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        return pid;
    };
    db->insertRows(QStringLiteral("DEReport"), columns, rows(3));
    // The kept statements of insert() and insertRows() are kept on the session that ends.
    db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), QStringLiteral("Kept")}});

    const struct {
        const char *name;
        std::function<void()> statement;
        int rowsAfter;
    } firstActions[] = {
        {"a query", [&] { EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM DEReport")).toInt(), 4); }, 4},
        {"an insert", [&] { db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), QStringLiteral("Kept")}}); }, 5},
        {"many rows", [&] { db->insertRows(QStringLiteral("DEReport"), columns, rows(2)); }, 7},
        {"an update", [&] { EXPECT_EQ(db->update(QStringLiteral("DEReport"), {{QStringLiteral("DESerial"), 9}}, QStringLiteral("DEDesc = ?"), {QStringLiteral("Kept")}), 2); }, 7},
        {"a statement run directly", [&] { db->execDirect(QStringLiteral("DELETE FROM DEReport WHERE DESerial = 9")); }, 5},
        {"a transaction", [&] {
             Transaction work(*db);
             db->insertRows(QStringLiteral("DEReport"), columns, rows(1));
             work.commit();
         }, 6},
    };
    for (const auto &action : firstActions) {
        SCOPED_TRACE(action.name);
        const QVariant endedPid = endSession();
        EXPECT_NO_THROW(action.statement());
        EXPECT_NE(db->scalar(QStringLiteral("SELECT pg_backend_pid()")), endedPid);
        EXPECT_EQ(count(), action.rowsAfter);
    }

    // Inside a transaction the statement is not run again: what came before it is gone.
    {
        Transaction work(*db);
        db->insertRows(QStringLiteral("DEReport"), columns, rows(1));
        endSession();
        EXPECT_THROW(db->insertRows(QStringLiteral("DEReport"), columns, rows(1)), DbError);
    }
    EXPECT_EQ(count(), 6);

    // The server up but refusing this database: every statement names the server's reason.
    admin.execDirect(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(name));
    endSession();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        try {
            db->insertRows(QStringLiteral("DEReport"), columns, rows(1));
            ADD_FAILURE() << "attempt " << attempt << " stored a row";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("not currently accepting connections"))) << attempt << ": " << e.message().toStdString();
        }
    }
    admin.execDirect(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(name));
    {
        Transaction work(*db);
        db->insertRows(QStringLiteral("DEReport"), columns, rows(2));
        work.commit();
    }
    EXPECT_EQ(count(), 8);

    // A connection closed on purpose is not opened again behind the caller's back.
    db->close();
    EXPECT_THROW(db->exec(QStringLiteral("SELECT 1")), DbError);
    EXPECT_THROW(db->exec(QStringLiteral("SELECT 1")), DbError);
    EXPECT_FALSE(db->isOpen());
}

// A read that fails after its first rows (the server ends the session, a row's value cannot be worked
// out) only stops the rows where the rows come one at a time: the reader asks, and gets the failure, not
// a shorter list. A read that reached its end, with rows or none, is no failure.
TEST_F(DatabaseTest, aReadThatFailsPartWayIsAFailureNotTheEndOfTheRows)
{
    db->insertRows(QStringLiteral("DEReport"), columns, rows(3));
    // The third row's value overflows on both engines, when that row is read and not before (unsorted, so
    // that the rows before it go out first).
    const QString failsAtThird = QStringLiteral("SELECT CASE WHEN DEID >= ? THEN ABS(DEID - DEID - 9223372036854775807 - 1) ELSE DEID END FROM DEReport");
    const qint64 third = db->scalar(QStringLiteral("SELECT MAX(DEID) FROM DEReport")).toLongLong();
    QSqlQuery cut;
    int read = 0;
    try {
        cut = db->exec(failsAtThird, {third});
        while (cut.next())
            ++read;
        EXPECT_THROW(db->throwIfReadFailed(cut), DbError) << read << " rows read";
    } catch (const DbError &) {
        // An engine that works the rows out before sending any fails the statement itself.
    }
    EXPECT_LT(read, 3);

    const struct {
        const char *name;
        qint64 from;
        int rows;
    } whole[] = {{"every row", third + 1, 3}, {"no row", -1, 0}};
    for (const auto &c : whole) {
        QSqlQuery q = db->exec(QStringLiteral("SELECT DEID FROM DEReport WHERE DEID < ? ORDER BY DEID"), {c.from < 0 ? 0 : c.from});
        int n = 0;
        while (q.next())
            ++n;
        EXPECT_EQ(n, c.rows) << c.name;
        EXPECT_NO_THROW(db->throwIfReadFailed(q)) << c.name;
    }
    EXPECT_EQ(count(), 3);
}

// No engine keeps a NUL character in a text column (PostgreSQL ends the text there and reports an
// unterminated quoted string): every way of binding a value refuses it by name, before anything is sent.
TEST_F(DatabaseTest, aTextHoldingANulCharacterIsRefusedBeforeAnythingIsSent)
{
    const QString nul = QStringLiteral("Bur") + QChar(u'\0') + QStringLiteral("ger");
    QStringList sent;
    db->beforeStatement = [&](const QString &sql) { sent << sql; };
    QVector<QVariantList> many = rows(250);
    many[200][0] = nul;
    const struct {
        const char *name;
        std::function<void()> write;
        const char *column;
    } cases[] = {
        {"exec", [&] { db->exec(QStringLiteral("SELECT COUNT(*) FROM DEReport WHERE DEDesc = ?"), {nul}); }, nullptr},
        {"insert", [&] { db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DESerial"), 1}, {QStringLiteral("DEDesc"), nul}}); }, "DEDesc"},
        {"insertRows", [&] { db->insertRows(QStringLiteral("DEReport"), columns, many); }, "DEDesc"},
        {"update", [&] { db->update(QStringLiteral("DEReport"), {{QStringLiteral("DEFld1"), nul}}, QStringLiteral("DESerial = ?"), {1}); }, "DEFld1"},
        {"update's condition", [&] { db->update(QStringLiteral("DEReport"), {{QStringLiteral("DESerial"), 2}}, QStringLiteral("DEDesc = ?"), {nul}); }, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        try {
            c.write();
            ADD_FAILURE() << "the text was taken";
        } catch (const DbError &e) {
            const QString expected = (c.column ? QStringLiteral("The text for ") + QLatin1String(c.column) : QStringLiteral("A text value")) +
                                     QStringLiteral(" holds a NUL character (U+0000), which the database cannot take, so nothing was sent: \"Bur\u2400ger\"");
            EXPECT_EQ(e.message().toStdString(), expected.toStdString());
        }
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('|')).toStdString();
    }
    db->beforeStatement = nullptr;
    EXPECT_EQ(count(), 0);
    // The connection goes on, and the same text without the NUL is stored as given.
    db->insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), QString(nul).remove(QChar(u'\0'))}});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DEDesc FROM DEReport")).toString(), QStringLiteral("Burger"));
}

namespace {

// The item code check finds its rows through the unique code index and gives exactly the rows the plain
// comparison gives, for every letter the fold joins (the Kelvin sign and the long s fold to ASCII letters).
TEST_F(DatabaseTest, theIndexedCaseFreeComparisonFindsTheRowsOfThePlainOneThroughTheCodeIndex)
{
    createTable(QStringLiteral("Stock"));
    const SqlDialect &dialect = db->dialect();
    for (const schema::IndexDef &index : schema::allIndexes())
        if (QLatin1String(index.table) == QLatin1String("Stock") && index.key == schema::IndexKey::UniqueIgnoringCase)
            db->execDirect(dialect.createIndexSql(index, false));
    const QStringList stored{QStringLiteral("B100"), QStringLiteral("KS-1"), QString(QChar(0x212A)) + QStringLiteral("X"),
                             QString(QChar(0x017F)) + QStringLiteral("Y"), QStringLiteral("Ä1"), QStringLiteral("ß9"), QStringLiteral("Σ2")};
    for (const QString &code : stored)
        db->insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), code}});
    const QStringList probes{QStringLiteral("b100"), QStringLiteral("B100"), QStringLiteral("B10"), QStringLiteral("ks-1"),
                             QStringLiteral("kx"), QStringLiteral("KX"), QStringLiteral("SY"), QStringLiteral("ſy"), QStringLiteral("ä1"),
                             QStringLiteral("SS9"), QStringLiteral("ẞ9"), QStringLiteral("σ2"), QStringLiteral("ς2"), QString(),
                             QStringLiteral("KKKKKKKKSSSSSSSS")};
    auto codes = [&](const QString &where, const QVariantList &values) {
        QStringList found;
        for (QSqlQuery q = db->exec(QStringLiteral("SELECT StkCode FROM Stock WHERE ") + where, values); q.next();)
            found << q.value(0).toString();
        found.sort();
        return found;
    };
    int matched = 0;
    for (const QString &probe : probes) {
        const SqlDialect::Condition indexed = dialect.equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), probe);
        const QStringList plain = codes(dialect.equalsIgnoringCase(QStringLiteral("StkCode")), {probe});
        EXPECT_EQ(codes(indexed.sql, indexed.values), plain) << probe.toStdString();
        matched += plain.size();
    }
    EXPECT_GE(matched, 8) << "the probes find rows";

    if (dialect.engine() == SqlDialect::Engine::PostgreSQL)
        db->execDirect(QStringLiteral("SET enable_seqscan = off")); // a table this small is read whole otherwise
    const SqlDialect::Condition indexed = dialect.equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), QStringLiteral("kx"));
    QStringList plan;
    if (dialect.engine() == SqlDialect::Engine::SQLite) {
        for (QSqlQuery q = db->exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM Stock WHERE ") + indexed.sql, indexed.values); q.next();)
            plan << q.value(q.record().count() - 1).toString();
    } else {
        // The server does not prepare an EXPLAIN: the value goes in as a literal here.
        QSqlQuery q(db->handle());
        ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN SELECT COUNT(*) FROM Stock WHERE ") + QString(indexed.sql).replace(QLatin1Char('?'), QStringLiteral("'kx'"))));
        while (q.next())
            plan << q.value(0).toString();
    }
    EXPECT_TRUE(plan.join(QLatin1Char(' ')).contains(QStringLiteral("ux_stock_stkcode"), Qt::CaseInsensitive)) << plan.join(QLatin1Char('|')).toStdString();
}

} // namespace

namespace {

// Tender i of the till in the tests below: every other one cash, the rest each of a mode of its own, named
// so that the last ones sort first; modes keep appearing while a reading runs.
QString modeOf(int i)
{
    return i % 2 == 0 ? QStringLiteral("Cash") : QStringLiteral("N%1").arg(i, 7, 10, QLatin1Char('0'));
}

SqlValues tenderOf(int i)
{
    return {{QStringLiteral("PayInvNo"), i}, {QStringLiteral("PayMode"), modeOf(i)}, {QStringLiteral("PayAmount"), 1}};
}

const QString CountOfTenders = QStringLiteral("SELECT COUNT(*) FROM InvTender");

// The counts of a reading, and what they are where the database holds the till's first k tenders.
struct MomentCase {
    const char *name;
    std::function<QMap<QString, int>(const Database &)> read; // "all" the count of every tender
    std::function<QMap<QString, int>(int k)> expected;
};

QVector<MomentCase> momentCases()
{
    return {
        {"shares given",
         [](const Database &db) {
             const Database::SharedReading read = db.readSharesAtOnce({{CountOfTenders + QStringLiteral(" WHERE PayMode = ?"), {QStringLiteral("Cash")}},
                                                                       {CountOfTenders + QStringLiteral(" WHERE PayMode <> ?"), {QStringLiteral("Cash")}},
                                                                       {CountOfTenders, {}}});
             return QMap<QString, int>{{QStringLiteral("Cash"), read.rows[0][0][0].toInt()},
                                       {QStringLiteral("other"), read.rows[1][0][0].toInt()},
                                       {QStringLiteral("all"), read.rows[2][0][0].toInt()}};
         },
         [](int k) {
             return QMap<QString, int>{{QStringLiteral("Cash"), (k + 1) / 2}, {QStringLiteral("other"), k / 2}, {QStringLiteral("all"), k}};
         }},
        // The listing finds the three newest modes: one read at another moment than the counts names others.
        {"shares made from a listing",
         [](const Database &db) {
             const Database::SharedReading read = db.readSharesAtOnce(
                 {QStringLiteral("SELECT PayMode FROM InvTender WHERE PayMode <> ? ORDER BY PayMode DESC") + db.dialect().limitClause(3), {QStringLiteral("Cash")}},
                 [](const QVector<QVariantList> &modes) {
                     QVector<Database::Statement> shares{{CountOfTenders, {}}, {QStringLiteral("SELECT PayMode, COUNT(*) FROM InvTender WHERE PayMode = ? GROUP BY PayMode"), {QStringLiteral("Cash")}}};
                     for (const QVariantList &mode : modes)
                         shares.push_back({QStringLiteral("SELECT PayMode, COUNT(*) FROM InvTender WHERE PayMode = ? GROUP BY PayMode"), {mode[0]}});
                     return shares;
                 });
             QMap<QString, int> counts{{QStringLiteral("all"), read.rows[0][0][0].toInt()}};
             for (qsizetype i = 1; i < read.rows.size(); ++i)
                 for (const QVariantList &row : read.rows[i])
                     counts[row[0].toString()] += row[1].toInt();
             return counts;
         },
         [](int k) {
             QMap<QString, int> counts{{QStringLiteral("all"), k}, {QStringLiteral("Cash"), (k + 1) / 2}};
             for (int i = k - 1, listed = 0; i >= 0 && listed < 3; --i)
                 if (modeOf(i) != QLatin1String("Cash")) {
                     counts[modeOf(i)] = 1;
                     ++listed;
                 }
             return counts;
         }},
    };
}

} // namespace

// Shares read at once while a till adds tenders without pause, one a commit: every reading holds the
// database of one moment (the till's first k tenders for some k), whether the shares are given or made from
// a listing read at that moment; and the till keeps writing meanwhile.
TEST_F(DatabaseTest, sharesReadAtOnceWhileATillAddsTendersHoldTheTendersOfOneMoment)
{
    createTable(QStringLiteral("InvTender"));
    db->execDirect(QStringLiteral("CREATE INDEX IX_Moment_Mode ON InvTender (PayMode)")); // the listing reads a few index steps, as a report's would
    TenderWriter till(testDb.connectionString(), tenderOf);
    ASSERT_TRUE(till.waitFor(40)) << till.failure().toStdString();
    for (const MomentCase &c : momentCases()) {
        QSet<int> moments;
        // At least sixty readings, and on until the till has written a few hundred tenders meanwhile and they
        // have fallen between readings at ten moments or more (a loaded machine runs the two in bursts).
        const int before = till.written();
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < 60 || ((till.written() < before + 300 || moments.size() < 10) && clock.elapsed() < 20000); ++round) {
            const QMap<QString, int> read = c.read(*db);
            const int k = read.value(QStringLiteral("all"));
            moments << k;
            ASSERT_EQ(read, c.expected(k)) << c.name << ", round " << round;
        }
        EXPECT_GE(moments.size(), 10) << c.name << ": the till wrote while the shares were read";
    }
    till.stop();
    EXPECT_EQ(till.failure(), QString());
}

// Another station's save that holds the write lock for long does not hold a reading up: the shares are read
// at one moment all the same, without the uncommitted tender, and long before the save ends.
TEST_F(DatabaseTest, sharesReadWhileAnotherStationSavesForLongAreReadAtOnceWithoutItsWork)
{
    if (db->dialect().engine() != SqlDialect::Engine::SQLite)
        GTEST_SKIP() << "no write lock for the whole database";
    createTable(QStringLiteral("InvTender"));
    for (int i = 0; i < 9; ++i)
        db->insert(QStringLiteral("InvTender"), tenderOf(i));
    OtherStationProcess station(testDb.connectionString(), QStringLiteral("TILL2"));
    ASSERT_TRUE(station.started());
    ASSERT_EQ(station.ask(QStringLiteral("hold 4000 INSERT INTO InvTender (PayInvNo, PayMode, PayAmount) VALUES (9, 'N0000009', 1)")), QStringLiteral("holding"));
    for (const MomentCase &c : momentCases()) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(c.read(*db), c.expected(9)) << c.name;
        EXPECT_LT(clock.elapsed(), 3000) << c.name;
    }
    EXPECT_EQ(station.nextLine(), QStringLiteral("released"));
}
