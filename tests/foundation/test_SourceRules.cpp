// Every comparison of a text column that the programs' SQL writes itself goes through the engines' one
// case rule (SqlDialect's case-free equality, its LIKE, the catalogue's search): SQLite's text columns
// ignore case and PostgreSQL's do not, so a bare "=", "<>", "IN" or "LIKE" on one of them gives each
// engine different rows. This reads the statements in the programs' sources and names any bare one.
#include "schema/SchemaTables.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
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
};

// Files with exact comparisons of their own, with why.
const struct {
    const char *file, *column, *why;
} ExactIn[] = {
    {"backoffice/foundation/DModule.cpp", "InvTill", "the start-up renames the old tills' own spelling \"TILL01\""},
    {"backoffice/foundation/DModule.cpp", "PayStation", "the start-up renames the old tills' own spelling \"TILL01\""},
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

bool exactIn(const QString &file, const QString &column)
{
    for (const auto &exact : ExactIn)
        if (file == QLatin1String(exact.file) && column.compare(QLatin1String(exact.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The bare comparisons of text columns in one string literal: "column = ?", "column <> 'Text'",
// "a.column = b.column", "column IN (", "column LIKE ?". Assignments after SET, comparisons with a text
// that has no letters ('', '@!') and the engine's own catalogue are not comparisons of this kind.
struct Comparison {
    QString column, text; // the text column compared, and the comparison as written
};
QVector<Comparison> bareComparisons(const QString &literal, const QSet<QString> &columns)
{
    static const QRegularExpression comparison(
        QStringLiteral(R"re((?<![\w.])((?:\w+\.)?(\w+))\s*(=|<>|!=|\bNOT\s+LIKE\b|\bLIKE\b|\bILIKE\b|\bNOT\s+IN\b|\bIN\b)\s*(\(|\?|'[^']*'|(?:\w+\.)?\w+))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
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
    return found;
}

TEST(CaseRuleSql, theProgramsCompareTextColumnsOnlyThroughTheCaseRule)
{
    const QSet<QString> columns = textColumns();
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList bare;
    int files = 0;
    for (const char *folder : {"automail", "backoffice", "common", "kds", "platform", "stationtools"}) {
        QDirIterator it(QStringLiteral(MARQUETA_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = path.mid(int(qstrlen(MARQUETA_SOURCE_DIR)) + 1);
            QFile source(path);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
            ++files;
            int lineNo = 0;
            for (const QByteArray &line : source.readAll().split('\n')) {
                ++lineNo;
                for (QRegularExpressionMatchIterator lit = literal.globalMatch(QString::fromUtf8(line)); lit.hasNext();)
                    for (const Comparison &c : bareComparisons(lit.next().captured(1), columns))
                        if (!exactIn(file, c.column))
                            bare << QStringLiteral("%1:%2: %3").arg(file).arg(lineNo).arg(c.text);
            }
        }
    }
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(bareComparisons(QLatin1String(c.sql), columns).size(), c.bare) << c.sql;
}

} // namespace
