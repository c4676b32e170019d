#pragma once
// A database trigger that makes every insert, update or delete of one table fail, on either engine:
// the way a test breaks a save half-way and checks that nothing of it stayed. Dropped with the object.

#include "platform/Database.h"

#include <QString>

class FailingTrigger
{
public:
    // operation: "INSERT", "UPDATE" or "DELETE".
    FailingTrigger(Database &db, const QString &table, const QString &operation) : m_db(db), m_table(table)
    {
        m_name = QStringLiteral("fail_") + table + QLatin1Char('_') + operation.toLower();
        if (postgres()) {
            m_db.execDirect(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_change() RETURNS trigger LANGUAGE plpgsql AS "
                                           "$$BEGIN RAISE EXCEPTION 'refused by the test'; END$$"));
            m_db.execDirect(QStringLiteral("CREATE TRIGGER ") + m_name + QStringLiteral(" BEFORE ") + operation + QStringLiteral(" ON ") + table +
                            QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION refuse_change()"));
        } else {
            m_db.execDirect(QStringLiteral("CREATE TRIGGER ") + m_name + QStringLiteral(" BEFORE ") + operation + QStringLiteral(" ON ") + table +
                            QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
        }
    }
    ~FailingTrigger()
    {
        try {
            m_db.execDirect(postgres() ? QStringLiteral("DROP TRIGGER ") + m_name + QStringLiteral(" ON ") + m_table
                                       : QStringLiteral("DROP TRIGGER ") + m_name);
        } catch (const DbError &) {
        }
    }
    FailingTrigger(const FailingTrigger &) = delete;
    FailingTrigger &operator=(const FailingTrigger &) = delete;

private:
    bool postgres() const { return m_db.dialect().engine() == SqlDialect::Engine::PostgreSQL; }
    Database &m_db;
    QString m_table, m_name;
};
