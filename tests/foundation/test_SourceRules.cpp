// Two rules read off the programs' sources.
// The case rule: every comparison of a text column that the programs' SQL writes itself goes through the
// engines' one case rule (SqlDialect's case-free equality, its LIKE, the catalogue's search): SQLite's
// text columns ignore case and PostgreSQL's do not, so a bare "=", "<>", "IN" or "LIKE" on one of them
// gives each engine different rows.
// Reads read to the end: every loop over a query's rows is followed in its function by asking the query
// whether they stopped because reading failed (throwIfReadFailed, or its lastError()), so that a broken
// read is never taken for the last row. A loop that tells it its own way says so in a comment holding
// "A failed read" on the line before it.
// One clock: pages and rules take "now" from the data module's clock (TDM::Now, TDM::programNow), so a
// test can set the day; only the clocks themselves read the station's.
#include "schema/SchemaTables.h"
#include "tests/support/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Columns compared exactly on purpose, with why.
const struct {
    const char *column, *why;
} Exact[] = {
    {"Pin", "a PIN is a secret: matched as typed"},
    {"DbtType", "a history row's kind, one letter the programs write themselves"},
    {"PayType", "a payment row's kind, one letter the programs write themselves"},
    {"WkType", "a captured slip's kind, one letter the programs write themselves"},
    {"PrType", "a stored slip's kind, one letter the programs write themselves"},
    {"KDSSTat", "a kitchen order's state, one letter the tills and the display write"},
    {"KDSOrdNo", "kitchen order numbers are digits"},
    {"CltPhone", "phone numbers are digits"},
    {"InvCltLink", "a client's phone number, digits"},
    {"PosStn", "a till's station number, digits"},
    {"WkStation", "the key of a station's captured work: the station's name as the program itself writes it"},
    {"WkKind", "the kind of captured work, a word the program writes itself"},
};

QSet<QString> textColumns()
{
    QSet<QString> names;
    for (const schema::TableDef &table : schema::allTables())
        for (const schema::ColumnDef &column : table.columns)
            if (column.isText())
                names.insert(QString::fromLatin1(column.name).toLower());
    for (const auto &exact : Exact)
        names.remove(QString::fromLatin1(exact.column).toLower());
    return names;
}

// The bare comparisons of text columns in one string literal: "column = ?", "column <> 'Text'",
// "a.column = b.column", "column IN (", "column LIKE ?", and a column inside a function
// ("UPPER(column) LIKE ?", "substr(column, 1, 4) = ?"), which folds case on one engine only, or not at
// all. Assignments after SET, comparisons with a text that has no letters ('', '@!') and the engine's
// own catalogue are not comparisons of this kind.
struct Comparison {
    QString column, text; // the text column compared, and the comparison as written
};
QVector<Comparison> bareComparisons(const QString &literal, const QSet<QString> &columns)
{
    static const QRegularExpression comparison(
        QStringLiteral(R"re((?<![\w.])((?:\w+\.)?(\w+))\s*(=|<>|!=|\bNOT\s+LIKE\b|\bLIKE\b|\bILIKE\b|\bNOT\s+IN\b|\bIN\b)\s*(\(|\?|'[^']*'|(?:\w+\.)?\w+))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression inFunction(
        QStringLiteral(R"re(\b(\w+)\s*\(((?:[^()]|\([^()]*\))*)\)\s*(=|<>|!=|\bNOT\s+LIKE\b|\bLIKE\b|\bILIKE\b|\bNOT\s+IN\b|\bIN\b)\s*(\(|\?|'[^']*'|(?:\w+\.)?\w+))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quotedText(QStringLiteral("'[^']*'")), word(QStringLiteral("\\w+"));
    // Functions of a text that give a number.
    static const QRegularExpression counting(QStringLiteral("^(count|sum|avg|total|length|abs|round|cast)$"), QRegularExpression::CaseInsensitiveOption);
    if (literal.contains(QLatin1String("sqlite_master"), Qt::CaseInsensitive) || literal.contains(QLatin1String("pragma_"), Qt::CaseInsensitive))
        return {};
    QVector<Comparison> found;
    for (QRegularExpressionMatchIterator it = comparison.globalMatch(literal); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString right = m.captured(4);
        const bool quoted = right.startsWith(QLatin1Char('\''));
        const bool leftText = columns.contains(m.captured(2).toLower());
        const bool rightText = !quoted && columns.contains(right.section(QLatin1Char('.'), -1).toLower());
        if (!leftText && !rightText)
            continue;
        if (quoted && !right.contains(letter))
            continue;
        if (m.captured(3) == QLatin1String("=") && right.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            continue;
        const QString before = literal.left(m.capturedStart()).toUpper();
        if (before.lastIndexOf(QLatin1String("SET ")) > before.lastIndexOf(QLatin1String("WHERE")))
            continue; // an assignment
        found.push_back({leftText ? m.captured(2) : right.section(QLatin1Char('.'), -1), m.captured(0)});
    }
    for (QRegularExpressionMatchIterator it = inFunction.globalMatch(literal); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString right = m.captured(4);
        if (counting.match(m.captured(1)).hasMatch() || (right.startsWith(QLatin1Char('\'')) && !right.contains(letter)))
            continue;
        const QString arguments = QString(m.captured(2)).remove(quotedText);
        for (QRegularExpressionMatchIterator w = word.globalMatch(arguments); w.hasNext();) {
            const QString name = w.next().captured(0);
            if (columns.contains(name.toLower())) {
                found.push_back({name, m.captured(0)});
                break;
            }
        }
    }
    return found;
}

// Calls line(file, lineNo, text) for every line of the programs' sources (not the tests' or the
// benchmarks'); the number of files read.
int eachSourceLine(const std::function<void(const QString &file, int lineNo, const QString &text)> &line)
{
    int files = 0;
    for (const char *folder : {"automail", "backoffice", "common", "kds", "platform", "stationtools"}) {
        QDirIterator it(TestPaths::sourceDir() + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = path.mid(TestPaths::sourceDir().size() + 1);
            QFile source(path);
            if (!source.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << file.toStdString();
                continue;
            }
            ++files;
            int lineNo = 0;
            for (const QByteArray &text : source.readAll().split('\n'))
                line(file, ++lineNo, QString::fromUtf8(text));
        }
    }
    return files;
}

TEST(CaseRuleSql, theProgramsCompareTextColumnsOnlyThroughTheCaseRule)
{
    const QSet<QString> columns = textColumns();
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList bare;
    const int files = eachSourceLine([&](const QString &file, int lineNo, const QString &text) {
        for (QRegularExpressionMatchIterator lit = literal.globalMatch(text); lit.hasNext();)
            for (const Comparison &c : bareComparisons(lit.next().captured(1), columns))
                bare << QStringLiteral("%1:%2: %3").arg(file).arg(lineNo).arg(c.text);
    });
    EXPECT_GT(files, 100) << "the sources were found";
    EXPECT_TRUE(bare.isEmpty()) << "compare these through SqlDialect::equalsIgnoringCase (or its Indexed form), sameIgnoringCase or likeIgnoringCase:\n"
                                << bare.join(QLatin1Char('\n')).toStdString();
}

// The scan itself: what it takes as bare, and what it lets through.
TEST(CaseRuleSql, theScanTellsBareComparisonsFromTheOthers)
{
    const QSet<QString> columns = textColumns();
    const struct {
        const char *sql;
        int bare;
    } cases[] = {
        {"SELECT COUNT(*) FROM PurHead WHERE PurNo = ?", 1},
        {" AND (WO_Desc LIKE ? OR WO_Reason LIKE ?)", 2},
        {"JOIN Stock S ON S.StkCode = D.InvDetPLU", 1},
        {"WHERE D.InvDetPLU <> 'DISC01'", 1},
        {"WHERE H.PurNo IN (", 1},
        {"WHERE D.InvDetPLU <> '@!' AND StkLinkCode <> ''", 0},
        {"UPDATE Stock SET StkDept = ?, StkDesc = ? WHERE ID = ?", 0},
        {"WHERE Pin = ? AND UId <> ?", 0},
        {"WHERE InvNo = ? AND PurID = ?", 0},
        {"AND UPPER(InvDetPLU) NOT LIKE ?", 1},
        {"AND upper(substr(InvDetPLU, 1, 4)) <> 'DISC'", 1},
        {"WHERE LOWER(StkDesc) = LOWER(?)", 1},
        {"WHERE (KdsName IS NULL OR TRIM(KdsName) = '')", 0},
        {"HAVING SUM(InvDetQty) <> 0 AND COUNT(InvDetPLU) = ?", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bareComparisons(QLatin1String(c.sql), columns).size(), c.bare) << c.sql;
}

// The station's clock is read by the clocks alone, each named here with why.
TEST(OneClockSource, onlyTheClocksReadTheStationsTime)
{
    const struct {
        const char *file, *why;
    } clocks[] = {
        {"backoffice/foundation/DModule.h", "the data module's clock, TDM::Now"},
        {"backoffice/foundation/DModule.cpp", "TDM::programNow while no data module exists"},
        {"backoffice/reports/engine/ReportEngine.h", "the engine below the data module; the programs hand it the data module's time"},
        {"kds/KdsMain.cpp", "the kitchen display's own clock: it has no data module"},
        {"platform/PostgresDialect.cpp", "the station's time zone for the session, not a time stamped"},
        {"platform/SmtpMailer.cpp", "the Date line of a mail as it is sent"},
    };
    static const QRegularExpression read(
        QStringLiteral(R"re(\b(currentDateTime|currentDateTimeUtc|currentDate|currentTime|currentMSecsSinceEpoch|currentSecsSinceEpoch)\s*\(|\b(system_clock|steady_clock|high_resolution_clock)\b|(?<![\w.:>])time\s*\((nullptr|NULL|0)\))re"));
    QStringList reads;
    eachSourceLine([&](const QString &file, int lineNo, const QString &text) {
        if (!read.match(text).hasMatch())
            return;
        for (const auto &clock : clocks)
            if (file == QLatin1String(clock.file))
                return;
        reads << QStringLiteral("%1:%2: %3").arg(file).arg(lineNo).arg(text.trimmed());
    });
    EXPECT_TRUE(reads.isEmpty()) << "take the time from the data module (dm.Now(), or TDM::programNow() where none is at hand):\n"
                                 << reads.join(QLatin1Char('\n')).toStdString();
}

// The loops over a query's rows in one file's lines that no later line of their function asks about a
// failed read: "file:line: text". A function ends at a closing brace in the first column.
QStringList unaskedReads(const QString &file, const QStringList &lines)
{
    static const QRegularExpression loop(QStringLiteral(R"re((?:\bwhile\s*\(\s*(\w+)\.next\(\)|\bfor\s*\(.*;\s*(\w+)\.next\(\)\s*;\s*\)|^\s*(\w+)\.next\(\)\s*;\s*\)|&&\s*(\w+)\.next\(\)))re"));
    QStringList unasked;
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = loop.match(lines[i]);
        if (!m.hasMatch())
            continue;
        if (i > 0 && lines[i - 1].contains(QLatin1String("A failed read"), Qt::CaseInsensitive))
            continue;
        const QString name = m.captured(1) + m.captured(2) + m.captured(3) + m.captured(4);
        const QRegularExpression asked(QStringLiteral("throwIfReadFailed\\(\\s*%1\\s*\\)|\\b%1\\.lastError\\(\\)").arg(name));
        bool found = false;
        for (int k = i + 1; k < lines.size() && !found && !lines[k].startsWith(QLatin1Char('}')); ++k)
            found = asked.match(lines[k]).hasMatch();
        if (!found)
            unasked << QStringLiteral("%1:%2: %3").arg(file).arg(i + 1).arg(lines[i].trimmed());
    }
    return unasked;
}

TEST(ReadsReadToTheEnd, everyLoopOverAQueryAsksWhetherItsReadFailed)
{
    QHash<QString, QStringList> files;
    const int read = eachSourceLine([&](const QString &file, int, const QString &text) { files[file] << text; });
    EXPECT_GT(read, 100) << "the sources were found";
    QStringList unasked;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        unasked << unaskedReads(it.key(), it.value());
    unasked.sort();
    EXPECT_TRUE(unasked.isEmpty()) << "after the loop, ask the query with throwIfReadFailed (Database's, or the free one for a query of a connection of its own):\n"
                                   << unasked.join(QLatin1Char('\n')).toStdString();
}

// The scan itself: what it takes as unasked, and what it lets through.
TEST(ReadsReadToTheEnd, theScanTellsAskedLoopsFromUnaskedOnes)
{
    const struct {
        const char *name;
        QStringList lines;
        int unasked;
    } cases[] = {
        {"asked after", {"    while (q.next())", "        n++;", "    m_db.throwIfReadFailed(q);", "}"}, 0},
        {"asked by the free rule", {"    while (q.next())", "        n++;", "    throwIfReadFailed(q);", "}"}, 0},
        {"its error read", {"    while (q.next())", "        n++;", "    if (q.lastError().isValid())", "}"}, 0},
        {"never asked", {"    while (q.next())", "        n++;", "    return n;", "}"}, 1},
        {"asked in the next function", {"    while (q.next())", "        n++;", "}", "    db.throwIfReadFailed(q);"}, 1},
        {"another query asked", {"    while (q.next())", "        n++;", "    db.throwIfReadFailed(rows);", "}"}, 1},
        {"a for loop", {"    for (QSqlQuery q = db.exec(sql); q.next();)", "        n++;", "}"}, 1},
        {"a for loop over two lines", {"    for (QSqlQuery q = db.exec(sql);", "         q.next();)", "        n++;", "}"}, 1},
        {"a loop that reads at most a count", {"    for (int i = 0; i < 8 && q.next(); ++i)", "        n++;", "}"}, 1},
        {"a loop that reads at most a count, asked", {"    for (int i = 0; i < 8 && q.next(); ++i)", "        n++;", "    db.throwIfReadFailed(q);", "}"}, 0},
        {"a loop that tells it its own way", {"    // A failed read is told by the caller.", "    while (q.next())", "        n++;", "}"}, 0},
        {"not a query's rows", {"    while (it.hasNext())", "        it.next();", "}"}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unaskedReads(QStringLiteral("f.cpp"), c.lines).size(), c.unasked) << c.name;
}

} // namespace
