#pragma once
// A database failure in the middle of a multi-step change: a trigger that raises on every insert,
// update or delete of one table, on either engine, and a snapshot of tables to show that the change
// left every row as it was.
//
//     const QStringList before = TableSnapshot::of(db, {"Stock", "StkAdjustHist"});
//     InjectedFailure::on(db, "StkAdjustHist", "INSERT");
//     ... the operation, which must fail ...
//     EXPECT_EQ(TableSnapshot::of(db, {"Stock", "StkAdjustHist"}), before);

#include "platform/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>

namespace InjectedFailure {

// The text the trigger raises.
inline const QString Text = QStringLiteral("injected failure");

// event: "INSERT", "UPDATE" or "DELETE".
inline void on(Database &db, const QString &table, const QString &event)
{
    const QString name = QStringLiteral("fail_") + table + QLatin1Char('_') + event.toLower();
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL) {
        db.execDirect(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '") + Text +
                      QStringLiteral("'; END $$ LANGUAGE plpgsql"));
        db.execDirect(QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") + event + QStringLiteral(" ON ") + table +
                      QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION injected_failure()"));
    } else {
        db.execDirect(QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") + event + QStringLiteral(" ON ") + table +
                      QStringLiteral(" BEGIN SELECT RAISE(ABORT, '") + Text + QStringLiteral("'); END"));
    }
}

inline void off(Database &db, const QString &table, const QString &event)
{
    const QString name = QStringLiteral("fail_") + table + QLatin1Char('_') + event.toLower();
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL)
        db.execDirect(QStringLiteral("DROP TRIGGER IF EXISTS ") + name + QStringLiteral(" ON ") + table);
    else
        db.execDirect(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
}

} // namespace InjectedFailure

namespace TableSnapshot {

// Every row of the tables as text, table by table, rows sorted: equal snapshots hold the same rows.
inline QStringList of(const Database &db, const QStringList &tables)
{
    QStringList all;
    for (const QString &table : tables) {
        QStringList rows;
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM ") + table); q.next();) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
        std::sort(rows.begin(), rows.end());
        all << table + QStringLiteral(": ") + QString::number(rows.size());
        all << rows;
    }
    return all;
}

} // namespace TableSnapshot
