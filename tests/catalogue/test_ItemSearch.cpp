// The item searches' index: the narrowed search finds exactly the rows of the plain LIKE form, in the
// same order, for every kind of typed text, and the index stays in step with Stock whoever writes it.
#include "CatalogueFixture.h"
#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/catalogue/CatalogueSearch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QString points(std::initializer_list<char32_t> codePoints)
{
    return QString::fromUcs4(std::data(codePoints), qsizetype(codePoints.size()));
}

// The order of the list follows each engine's collation; the tables name the rows found.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

struct ItemSearchTest : CatalogueFixture {
    bool onSqlite() { return db().dialect().engine() == SqlDialect::Engine::SQLite; }

    void addItem(const QString &code, const QString &desc, const QString &dept)
    {
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), code}, {QStringLiteral("StkDesc"), desc}, {QStringLiteral("StkDept"), dept}});
    }

    // The codes of the items the condition takes, in the item list's order.
    QStringList codesWhere(const SqlStatement &condition, const QString &alias = QString())
    {
        const QString from = alias.isEmpty() ? QStringLiteral("Stock") : QStringLiteral("Stock ") + alias;
        const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
        QStringList list;
        for (QSqlQuery q = db().exec(QStringLiteral("SELECT %1StkCode FROM %2 WHERE %3 ORDER BY %1StkDesc, %1StkCode").arg(prefix, from, condition.sql),
                                     condition.values);
             q.next();)
            list << q.value(0).toString();
        return list;
    }

    // The narrowed search and the LIKE form over the same columns give the same rows in the same order;
    // the narrowed one's rows.
    QStringList sameByBothForms(const QStringList &columns, const QString &text, const QString &alias = QString())
    {
        const SqlStatement narrowed = CatalogueSearch::itemsContaining(db(), columns, text);
        const QStringList found = codesWhere(narrowed, alias);
        EXPECT_EQ(found, codesWhere(CatalogueSearch::anyColumnContains(db(), columns, text), alias)) << columns.join(QLatin1Char(',')).toStdString();
        return found;
    }

    // FTS5's own check of the index against the rows of Stock: fails when they are out of step.
    void expectIndexInStep()
    {
        if (!onSqlite())
            return;
        EXPECT_NO_THROW(db().exec(QStringLiteral("INSERT INTO StockSearch (StockSearch, rank) VALUES ('integrity-check', 1)")));
    }
};

TEST_F(ItemSearchTest, theIndexedSearchFindsExactlyTheRowsOfTheLikeFormForEveryKindOfText)
{
    const QString georgianCapitals = points({0x1C90, 0x1C91, 0x1C92});  // FTS5's folding leaves these apart from their small letters
    const QString cherokeeSmall = points({0xAB70, 0xAB71, 0xAB72});     // ... and these from their capitals
    const QString adlamCapitals = points({0x1E900, 0x1E901, 0x1E902}); // ... and these, outside the 16-bit range
    addItem(QStringLiteral("CR1"), QStringLiteral("Crème Brûlée"), QStringLiteral("Desserts"));
    addItem(QStringLiteral("CR2"), QStringLiteral("Creme Plain"), QStringLiteral("Desserts"));
    addItem(QStringLiteral("GE1"), georgianCapitals + QStringLiteral(" Wine"), QStringLiteral("Bar"));
    addItem(QStringLiteral("CH1"), cherokeeSmall + QStringLiteral(" Tea"), QStringLiteral("Bar"));
    addItem(QStringLiteral("AD1"), adlamCapitals + QStringLiteral(" Rice"), QStringLiteral("Deli"));
    addItem(QStringLiteral("KV1"), QChar(0x212A) + QStringLiteral("ettle Chips"), QStringLiteral("Deli")); // the Kelvin sign
    addItem(QStringLiteral("LS1"), QStringLiteral("Ca") + QChar(0x017F) + QStringLiteral("tle Ale"), QStringLiteral("Bar")); // a long s
    addItem(QStringLiteral("SG1"), QStringLiteral("ΣΊΣΥΦΟΣ Special"), QStringLiteral("Promo"));
    addItem(QStringLiteral("S50"), QStringLiteral("50% Off Special"), QStringLiteral("Promo"));
    addItem(QStringLiteral("P_1"), QStringLiteral("Pie_Large"), QStringLiteral("Bakery"));
    addItem(QStringLiteral("PX1"), QStringLiteral("PieXLarge"), QStringLiteral("Bakery"));
    addItem(QStringLiteral("Q1"), QStringLiteral("O'Brien's Stout"), QStringLiteral("Bar"));
    addItem(QStringLiteral("DQ1"), QStringLiteral("Say \"Cheese\" Pizza"), QStringLiteral("Grill"));
    addItem(QStringLiteral("ST1"), QStringLiteral("Star*Burst NEAR(x) AND OR NOT"), QStringLiteral("Sweets"));
    addItem(QStringLiteral("BS1"), QStringLiteral("C:\\Temp {StkDesc}: ^Dish"), QStringLiteral("Deli"));
    addItem(QStringLiteral("EM1"), QStringLiteral("Hot 🌶 Wings"), QStringLiteral("Grill"));
    addItem(QStringLiteral("AB-123"), QStringLiteral("Beef Burger"), QStringLiteral("Grill"));

    const struct {
        QString typed;
        QStringList found; // on SQLite, whose case rule is casefold(); on PostgreSQL too where portable
        bool portable;
    } cases[] = {
        {QStringLiteral("CRÈME"), {QStringLiteral("CR1")}, true},
        {QStringLiteral("bRûLé"), {QStringLiteral("CR1")}, true},
        {QStringLiteral("crème brûlée"), {QStringLiteral("CR1")}, true},
        {QStringLiteral("cre"), {QStringLiteral("CR2")}, true}, // an accent is not a case
        {points({0x10D0, 0x10D1, 0x10D2}), {QStringLiteral("GE1")}, false},
        {points({0x13A0, 0x13A1, 0x13A2}), {QStringLiteral("CH1")}, false},
        {points({0x1E922, 0x1E923, 0x1E924}), {QStringLiteral("AD1")}, false},
        {QStringLiteral("KETTLE"), {QStringLiteral("KV1")}, false},
        {QStringLiteral("CASTLE"), {QStringLiteral("LS1")}, false},
        {QStringLiteral("σίσυφος"), {QStringLiteral("SG1")}, false}, // a final sigma folds as a sigma
        {QStringLiteral("ΣΊΣ"), {QStringLiteral("SG1")}, true},
        {QStringLiteral("50%"), {QStringLiteral("S50")}, true},
        {QStringLiteral("e_L"), {QStringLiteral("P_1")}, true},
        {QStringLiteral("o'brien"), {QStringLiteral("Q1")}, true},
        {QStringLiteral("\"cheese\""), {QStringLiteral("DQ1")}, true},
        {QStringLiteral("r*b"), {QStringLiteral("ST1")}, true},
        {QStringLiteral("near("), {QStringLiteral("ST1")}, true},
        {QStringLiteral(" and or not"), {QStringLiteral("ST1")}, true},
        {QStringLiteral("c:\\t"), {QStringLiteral("BS1")}, true},
        {QStringLiteral("{stkdesc}:"), {QStringLiteral("BS1")}, true},
        {QStringLiteral("^di"), {QStringLiteral("BS1")}, true},
        {QStringLiteral("🌶 w"), {QStringLiteral("EM1")}, true},
        {QStringLiteral(" 🌶"), {QStringLiteral("EM1")}, true}, // three UTF-16 units, but two characters: no trigram
        {QStringLiteral("ie"), {QStringLiteral("P_1"), QStringLiteral("PX1"), QStringLiteral("Q1")}, true},
        {QStringLiteral("É"), {QStringLiteral("CR1")}, true},
        {QStringLiteral("b-1"), {QStringLiteral("AB-123")}, true},
        {QStringLiteral("ab-123"), {QStringLiteral("AB-123")}, true},
        {QStringLiteral("desserts"), {QStringLiteral("CR1"), QStringLiteral("CR2")}, true},
        {QStringLiteral("GRILL"), {QStringLiteral("AB-123"), QStringLiteral("EM1"), QStringLiteral("DQ1")}, true},
        {QStringLiteral("   "), {}, true},
        {QStringLiteral("zzz"), {}, true},
        {QChar(0xD83C) + QStringLiteral("ab"), {}, true}, // a lone surrogate
    };
    const QStringList all{QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QStringList found = sameByBothForms(all, c.typed);
        if (onSqlite() || c.portable) {
            EXPECT_EQ(sorted(found), sorted(c.found));
        }
        sameByBothForms({QStringLiteral("StkDesc"), QStringLiteral("StkCode")}, c.typed);
        sameByBothForms({QStringLiteral("StkDesc")}, c.typed);
        sameByBothForms({QStringLiteral("S.StkDesc"), QStringLiteral("S.StkCode")}, c.typed, QStringLiteral("S"));
        // The index narrows every text of three characters or more on SQLite; shorter ones (and a broken
        // text) are left to the LIKE test alone.
        const bool narrows = onSqlite() && c.typed.isValidUtf16() && c.typed.toUcs4().size() >= 3;
        EXPECT_EQ(CatalogueSearch::itemsContaining(db(), all, c.typed).sql.contains(QLatin1String("MATCH")), narrows);
    }
    expectIndexInStep();

    // The page's own statement finds its rows through the index, never reading every item (PostgreSQL's
    // planner reads a table this small whole whatever its indexes; the benchmark shows its plan).
    const SqlStatement list = CatalogueSearch::itemList(db(), QStringLiteral("burger"), CatalogueSearch::ItemFilter::All);
    if (onSqlite()) {
        QStringList plan;
        for (QSqlQuery q = db().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + list.sql, list.values); q.next();)
            plan << q.value(3).toString();
        EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QLatin1String("SCAN StockSearch VIRTUAL TABLE"))) << plan.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("SCAN Stock"))) << plan.join(QLatin1Char('\n')).toStdString();
    }
    QStringList listed;
    for (QSqlQuery q = db().exec(list.sql, list.values); q.next();)
        listed << q.value(QStringLiteral("StkCode")).toString();
    EXPECT_EQ(listed, QStringList{QStringLiteral("AB-123")});
}

// The item list read a page at a time, as it is scrolled: the rows of the whole list in its order, whether
// the search index narrows the pages or the LIKE test alone takes them, across items without a
// description or a code, equal descriptions and descriptions that differ only in case.
struct ItemListPagesTest : ItemSearchTest {
    void SetUp() override
    {
        ItemSearchTest::SetUp();
        // Stored out of the list's order, so that no page follows the IDs by chance.
        const struct {
            const char *code, *desc, *dept;
        } items[] = {
            {"P3", "Pie", "Bakery"},       {nullptr, "Pie", "Bakery"}, {"P1", "Pie", "Bakery"},        {nullptr, "Pie", "Deli"},
            {"N2", nullptr, "Bakery"},     {"N1", nullptr, "Bakery"},  {nullptr, nullptr, "Bakery"},   {nullptr, nullptr, "Deli"},
            {"A1", "Apple Pie", "Bakery"}, {"Z1", "Zebra Pie", "Deli"}, {"E1", "", "Bakery"},          {"PIE", "pie", "Bakery"},
            {"K1", "Kudu Pie", "Deli"},
        };
        auto text = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(QMetaType(QMetaType::QString)); };
        for (const auto &item : items)
            db().insert(QStringLiteral("Stock"),
                        {{QStringLiteral("StkCode"), text(item.code)}, {QStringLiteral("StkDesc"), text(item.desc)}, {QStringLiteral("StkDept"), text(item.dept)}});
    }

    // The IDs of the whole list as the plain LIKE test and the list's order give it.
    QVector<qint64> wholeList(const QString &text)
    {
        const SqlDialect &d = db().dialect();
        SqlStatement where;
        if (text.size() > 2)
            where = CatalogueSearch::anyColumnContains(db(), {QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")}, text);
        QVector<qint64> ids;
        for (QSqlQuery q = db().exec(QStringLiteral("SELECT ID FROM Stock") + (where.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql) +
                                         QStringLiteral(" ORDER BY ") + d.nullsFirst(QStringLiteral("StkDesc")) + QStringLiteral(", ") +
                                         d.nullsFirst(QStringLiteral("StkCode")) + QStringLiteral(", ID"),
                                     where.values);
             q.next();)
            ids << q.value(0).toLongLong();
        return ids;
    }

    static QVector<qint64> shown(const RowsModel &list)
    {
        QVector<qint64> ids;
        for (int r = 0; r < list.rowCount(); ++r)
            ids << list.keyAt(r);
        return ids;
    }
};

TEST_F(ItemListPagesTest, everyPageInTurnGivesTheWholeListInItsOrder)
{
    for (const QString &text : {QString(), QStringLiteral("pie"), QStringLiteral("BAKERY"), QStringLiteral("deli"), QStringLiteral("zzz")}) {
        const QVector<qint64> whole = wholeList(text);
        // Below 0 even no candidates count as many, so the LIKE test alone takes the rows.
        for (const int walkingAbove : {-1, CatalogueSearch::ItemListPages::WalkingAbove}) {
            const auto pages = std::make_shared<CatalogueSearch::ItemListPages>(db(), text, CatalogueSearch::ItemFilter::All, walkingAbove);
            EXPECT_EQ(pages->fromSearchIndex(), onSqlite() && text.size() > 2 && walkingAbove >= 0) << text.toStdString();
            for (const int pageRows : {1, 2, 3, 100}) {
                SCOPED_TRACE(QStringLiteral("\"%1\", walking above %2, pages of %3").arg(text).arg(walkingAbove).arg(pageRows).toStdString());
                RowsModel list;
                list.loadPages(db(), pages, pageRows);
                EXPECT_EQ(list.rowCount(), std::min<qsizetype>(pageRows, whole.size()));
                while (list.canFetchMore())
                    list.fetchMore();
                EXPECT_EQ(shown(list), whole);
            }
        }
    }
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('\n')).toStdString();
}

// The list finds again an item the pages read so far do not reach (after a save, the item saved), and
// reads nothing more for one it does not hold.
TEST_F(ItemListPagesTest, anItemBeyondThePagesReadIsShownWhenTheListHoldsIt)
{
    const QVector<qint64> bakery = wholeList(QStringLiteral("bakery"));
    RowsModel list;
    list.loadPages(db(), std::make_shared<CatalogueSearch::ItemListPages>(db(), QStringLiteral("bakery"), CatalogueSearch::ItemFilter::All), 2);
    const qint64 deli = db().scalar(QStringLiteral("SELECT ID FROM Stock WHERE StkCode = ?"), {QStringLiteral("Z1")}).toLongLong();
    EXPECT_EQ(list.showRowOfKey(deli), -1);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.showRowOfKey(bakery.last()), bakery.size() - 1);
    EXPECT_EQ(shown(list), bakery);
    EXPECT_FALSE(list.canFetchMore());
}

// A page the database cannot give as the view scrolls is shown as an error; the rows read stay and the
// list ends there.
TEST_F(ItemListPagesTest, aPageThatCannotBeReadIsShownAndEndsTheList)
{
    struct BrokenAfterFirstPage : CatalogueSearch::RowPages {
        QStringList keyFields() const override { return {QStringLiteral("ID")}; }
        SqlStatement after(const QVariantList &key, int count) const override
        {
            if (!key.isEmpty())
                return {QStringLiteral("SELECT ID FROM NoSuchTable"), {}};
            return {QStringLiteral("SELECT ID FROM Stock ORDER BY ID LIMIT %1").arg(count), {}};
        }
        SqlStatement holding(qint64 id) const override { return {QStringLiteral("SELECT ID FROM Stock WHERE ID = ?"), {id}}; }
    };
    RowsModel list;
    list.loadPages(db(), std::make_shared<BrokenAfterFirstPage>(), 3);
    ASSERT_TRUE(list.canFetchMore());
    list.fetchMore();
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_FALSE(list.canFetchMore());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains(QLatin1String("NoSuchTable"), Qt::CaseInsensitive)) << texts().first().toStdString();
}

// The tills write Stock with plain SQL, on a connection that has none of the back office's functions:
// the triggers keep the index in step with whatever they insert, change and delete.
TEST_F(ItemSearchTest, theIndexFollowsInsertsUpdatesAndDeletesMadeWithPlainSqlByAnotherProgram)
{
    addItem(QStringLiteral("K1"), QStringLiteral("Kudu Steak"), QStringLiteral("Butchery"));
    addItem(QStringLiteral("K2"), QStringLiteral("Kudu Pie"), QStringLiteral("Bakery"));
    {
        const QString name = QStringLiteral("till-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase till = QSqlDatabase::addDatabase(db().dialect().provider(), name);
            db().dialect().configure(till, db().params(), QStringLiteral("till"));
            ASSERT_TRUE(till.open()) << till.lastError().text().toStdString();
            QSqlQuery q(till);
            auto run = [&q](const QString &sql, const QVariantList &values = {}) {
                q.prepare(sql);
                for (const QVariant &v : values)
                    q.addBindValue(v);
                ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            };
            run(QStringLiteral("INSERT INTO Stock (StkCode, StkDesc, StkDept) VALUES (?, ?, ?)"), {QStringLiteral("W1"), QStringLiteral("Warthog Ribs"), QStringLiteral("Butchery")});
            run(QStringLiteral("INSERT INTO Stock (StkCode, StkDesc, StkDept) VALUES (?, ?, ?)"), {QStringLiteral("G1"), QStringLiteral("Gemsbok Pie"), QStringLiteral("Bakery")});
            run(QStringLiteral("INSERT INTO Stock (StkCode, StkDesc, StkDept) VALUES (?, NULL, NULL)"), {QStringLiteral("N1")});
            run(QStringLiteral("UPDATE Stock SET StkDesc = ? WHERE StkCode = ?"), {QStringLiteral("Kudu Fillet"), QStringLiteral("K1")});
            run(QStringLiteral("UPDATE Stock SET StkCode = ?, StkDept = ? WHERE StkCode = ?"), {QStringLiteral("KP9"), QStringLiteral("Deli"), QStringLiteral("K2")});
            run(QStringLiteral("UPDATE Stock SET StkDesc = ?, StkDept = ? WHERE StkCode = ?"), {QStringLiteral("Eland Biltong"), QStringLiteral("Deli"), QStringLiteral("N1")});
            run(QStringLiteral("UPDATE Stock SET StkLevel = StkLevel - 1")); // a sale: no text changes
            run(QStringLiteral("DELETE FROM Stock WHERE StkCode = ?"), {QStringLiteral("G1")});
        }
        QSqlDatabase::removeDatabase(name);
    }
    const QStringList all{QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")};
    const struct {
        const char *typed;
        QStringList found;
    } cases[] = {
        {"kudu", {QStringLiteral("K1"), QStringLiteral("KP9")}},
        {"steak", {}},                     // the old description is gone from the index
        {"fillet", {QStringLiteral("K1")}}, // the new one is in it
        {"bakery", {}},                    // K2 left it, G1 was deleted
        {"kp9", {QStringLiteral("KP9")}},
        {"deli", {QStringLiteral("N1"), QStringLiteral("KP9")}},
        {"warthog", {QStringLiteral("W1")}},
        {"gemsbok", {}},
        {"biltong", {QStringLiteral("N1")}},
        {"butchery", {QStringLiteral("K1"), QStringLiteral("W1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(sorted(sameByBothForms(all, QLatin1String(c.typed))), sorted(c.found));
    }
    expectIndexInStep();
}

} // namespace
