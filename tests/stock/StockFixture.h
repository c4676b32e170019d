/*
 * A test fixture over BackOfficeFixture that signs in "Manager", names the back point and the
 * stock points, and pins the clock to one moment. Tests insert stock rows through add, whose Item
 * fields map onto Stock columns. They read rows back by StkCode with value, level and id, or
 * flatten any query into "|"-joined strings with rows and shown. Every question a page raises
 * through answerNotice gets the answer held in answer, so a test flips it to take the other
 * branch.
 */
#pragma once
// A fresh database on this run's engine with named stock points and a helper to add items;
// questions are answered by `answer`, the clock pinned.
#include "tests/support/BackOfficeFixture.h"
#include "backoffice/catalogue/CatalogueSearch.h"
#include "tests/support/InjectedFailure.h"
#include "tests/support/QStringPrinter.h"

#include <QSqlQuery>
#include <ostream>

struct StockFixture : BackOfficeFixture {
    bool answer = true;
    const QDateTime clockNow = QDateTime(QDate(2024, 3, 15), QTime(14, 35, 10));
    // The lambda captures a copy of clockNow, so every call from the code under test returns the
    // same moment and stored times can be compared exactly.
    std::function<QDateTime()> clock() const
    {
        return [t = clockNow] { return t; };
    }

    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        GlobVars::CurrentUser = QStringLiteral("Manager");
        // The back point and four stock points get names and SPoint5 an empty one; the transfer
        // tests choose their from and to points among these.
        db().exec(QStringLiteral("UPDATE System SET BackPoint = 'Store', SPoint1 = 'Bar', SPoint2 = 'Kitchen', SPoint3 = 'Deli', SPoint4 = 'Patio', SPoint5 = ''"));
    }

    struct Item {
        QString code, desc, dept = QStringLiteral("Grocery");
        double cost = 1;
        // levels[0] goes to StkBLevel, levels[1] to StkLevel, and levels[2] to levels[5] to
        // StkS2Level to StkS5Level; counted fills StkSCount and controlled fills StkRMode.
        std::array<QVariant, 6> levels{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        bool counted = false, controlled = true;
    };
    void add(const Item &i)
    {
        SqlValues v{{QStringLiteral("StkCode"), i.code},     {QStringLiteral("StkDesc"), i.desc},        {QStringLiteral("StkDept"), i.dept},
                    {QStringLiteral("StkCost"), i.cost},     {QStringLiteral("StkSCount"), i.counted},   {QStringLiteral("StkRMode"), i.controlled},
                    {QStringLiteral("StkBLevel"), i.levels[0]}, {QStringLiteral("StkLevel"), i.levels[1]}, {QStringLiteral("StkS2Level"), i.levels[2]},
                    {QStringLiteral("StkS3Level"), i.levels[3]}, {QStringLiteral("StkS4Level"), i.levels[4]}, {QStringLiteral("StkS5Level"), i.levels[5]}};
        db().insert(QStringLiteral("Stock"), v);
    }
    QVariant value(const QString &column, const QString &code)
    {
        // The column is spliced into the SQL text, so it must be a column name; only the code is
        // bound.
        return db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Stock WHERE StkCode = ?"), {code});
    }
    // A null or absent value converts to 0.
    double level(const QString &column, const QString &code) { return value(column, code).toDouble(); }
    qint64 id(const QString &code) { return value(QStringLiteral("ID"), code).toLongLong(); }
    // Every row of the statement, its columns joined by "|".
    QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        QStringList out;
        for (QSqlQuery q = db().exec(sql, values); q.next();) {
            QStringList cols;
            // A null prints as "<null>", so it can be told apart from an empty string.
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }
    // The named fields of every row a page's statement lists, joined by "|".
    QStringList shown(const SqlStatement &s, std::initializer_list<const char *> fields)
    {
        QStringList out;
        // Fields are read by name from the statement's own SQL and bound values, so the column
        // order in the statement does not matter.
        for (QSqlQuery q = db().exec(s.sql, s.values); q.next();) {
            QStringList cols;
            for (const char *f : fields)
                cols << (q.value(QLatin1String(f)).isNull() ? QStringLiteral("<null>") : q.value(QLatin1String(f)).toString());
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }
    // The pointer points into notices and is good only until that list next changes.
    const NotifyRequest *last() const { return notices.isEmpty() ? nullptr : &notices.last(); }

protected:
    bool answerNotice(const NotifyRequest &) override { return answer; }
};
