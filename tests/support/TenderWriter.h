#pragma once
// A till adding tenders without pause, one a commit, on a connection of its own on a thread: tender i
// (from 0) is the row tenderOf(i) gives. For tests that read while another station writes.
//
//     TenderWriter till(testDb.connectionString(), [](int i) -> SqlValues { return {{"PayInvNo", i}, ...}; });
//     ASSERT_TRUE(till.waitFor(50));
//     ... read ...
//     till.stop();
//     EXPECT_EQ(till.failure(), QString());

#include "platform/Database.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class TenderWriter
{
public:
    TenderWriter(const QString &connectionString, std::function<SqlValues(int)> tenderOf)
        : m_thread([this, connectionString, tenderOf = std::move(tenderOf)] {
            try {
                Database db;
                db.open(connectionString);
                for (int i = 0; !m_stop; ++i) {
                    db.insert(QStringLiteral("InvTender"), tenderOf(i));
                    m_written = i + 1;
                }
            } catch (const DbError &e) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_failure = e.message();
            }
        })
    {
    }
    ~TenderWriter() { stop(); }
    TenderWriter(const TenderWriter &) = delete;
    TenderWriter &operator=(const TenderWriter &) = delete;

    // Waits until count tenders are stored; false when the writer failed or took more than ten seconds.
    bool waitFor(int count)
    {
        for (int waited = 0; m_written < count && waited < 10000 && failure().isEmpty(); waited += 5)
            QThread::msleep(5);
        return m_written >= count;
    }
    int written() const { return m_written; }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QString failure()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_failure;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_written{0};
    std::mutex m_mutex;
    QString m_failure;
    std::thread m_thread; // last: it starts once the rest stands
};
