#pragma once
// Another station's work landing in the middle of this station's save, at a point a test names: run once,
// just before the first statement of db that starts with one of the given texts.
//
//     OtherStation meanwhile(db, {"BEGIN", "INSERT INTO Stock"}, [&] { there.save(theirs, ...); });
//     ... this station's save ...
//     EXPECT_TRUE(meanwhile.ran());

#include "platform/Database.h"

#include <QStringList>
#include <functional>

class OtherStation
{
public:
    OtherStation(Database &db, QStringList starts, std::function<void()> work) : m_db(db), m_starts(std::move(starts)), m_work(std::move(work))
    {
        m_db.beforeStatement = [this](const QString &sql) {
            if (m_ran)
                return;
            for (const QString &start : m_starts)
                if (sql.trimmed().startsWith(start, Qt::CaseInsensitive)) {
                    m_ran = true;
                    m_work();
                    return;
                }
        };
    }
    ~OtherStation() { m_db.beforeStatement = nullptr; }
    OtherStation(const OtherStation &) = delete;
    OtherStation &operator=(const OtherStation &) = delete;

    bool ran() const { return m_ran; }

private:
    Database &m_db;
    QStringList m_starts;
    std::function<void()> m_work;
    bool m_ran = false;
};
