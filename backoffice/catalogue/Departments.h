#pragma once
// The departments and their code counters (TfrmDeptEdit's rules and the unbound department delete).

#include "platform/Database.h"

#include <QString>

class Departments
{
public:
    explicit Departments(Database &db) : m_db(db) {}

    struct SaveResult {
        bool saved = false;
        QString message; // the refusal shown; empty when saved or when the rename question was answered No
        QString name;    // what was stored
        int start = 0;
    };
    // TfrmDeptEdit's OK: editingName and id are empty and -1 for a new department. Refusals are shown
    // (kind 1, waiting for OK) and the dialog stays open. A rename asks first and moves the items and the
    // price-list rows along. An edit restarts the counter only when the starting code changed. A database
    // failure is shown the same way and stores nothing.
    SaveResult save(const QString &name, const QString &startText, const QString &editingName, qint64 id);

    // The unbound department delete: refused while items use the department; asks first.
    bool remove(qint64 id);

    static constexpr int NameLength = 20;
    static constexpr int MaxStart = 99999;

private:
    Database &m_db;
};
