#pragma once
// The tenders not yet cashed up and their waiters: what the cash-up, the day end and the trading date
// each ask before they close anything.

#include "schema/SchemaIndexes.h"

#include <QHash>
#include <QString>
#include <QStringList>

class Database;

// The InvTender condition that keeps the tenders no cash-up has taken yet, as the partial index that finds
// them states it (IX_InvTender_Open): written so, a statement reads the day's open tenders alone.
inline constexpr const char *OpenTender = schema::OpenTenderCondition;

// Waiter names compare without regard to case: "Bob" and "BOB" are one waiter on every engine.
inline QString waiterKey(const QString &name) { return name.toCaseFolded(); }

// The waiters with open tenders, one per name ignoring case, each spelt as on its earliest open tender.
struct OpenWaiters {
    struct Seen {
        QString name;
        qint64 firstId = 0;
    };
    QHash<QString, Seen> byKey;
    void add(const QString &name, qint64 id);
    // In name order, ignoring case.
    QStringList names() const;
};

// The waiters with tenders not yet cashed up, in name order.
QStringList UncashedWaiters(const Database &db);
