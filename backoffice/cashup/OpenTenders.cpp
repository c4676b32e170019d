/*
 * Gathers the waiters with tenders not yet cashed up, one per name folded by case, each spelt as
 * on its lowest tender id, and lists them in name order.
 */
#include "OpenTenders.h"

#include "platform/Database.h"

#include <QSqlQuery>
#include <algorithm>

void OpenWaiters::add(const QString &name, qint64 id)
{
    Seen &seen = byKey[waiterKey(name)];
    // If "bob" comes with id 7 and "Bob" with id 3, "Bob" is kept whatever the order they arrive
    // in.
    if (seen.name.isNull() || id < seen.firstId)
        seen = {name, id};
}

QStringList OpenWaiters::names() const
{
    QStringList out;
    for (const Seen &seen : byKey)
        out << seen.name;
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Names equal apart from case are ordered by exact comparison, so the list comes out the
        // same on every run.
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

QStringList UncashedWaiters(const Database &db)
{
    OpenWaiters open;
    // An engine that groups by exact spelling can return one row per spelling. add merges these
    // rows into one waiter.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT PayWaiter, MIN(PayId) FROM InvTender WHERE ") + QLatin1String(OpenTender) +
                             QStringLiteral(" GROUP BY PayWaiter"));
    while (rows.next())
        open.add(rows.value(0).toString(), rows.value(1).toLongLong());
    db.throwIfReadFailed(rows);
    return open.names();
}
