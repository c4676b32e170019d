#pragma once
// A started-up back-office database on this run's engine, a pinned clock, a printer that records its jobs
// and an answer hook that records every question and message.

#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/RawPrint.h"
#include "common/RepVars.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failures: QString values print as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

struct CashupFixture : ::testing::Test {
    QTemporaryDir folder;
    TestDatabase testDb;
    TDM dm;
    std::shared_ptr<FakeRawPrinter> fakePrinter = std::make_shared<FakeRawPrinter>();
    TRawPrint raw{nullptr, fakePrinter};
    QVector<NotifyRequest> notices;
    std::function<bool(const NotifyRequest &)> answer = [](const NotifyRequest &) { return true; };
    QDateTime clock{QDate(2026, 5, 10), QTime(21, 30, 15)};

    void SetUp() override
    {
        GlobVars::reset();
        RepVars::reset();
        Utils::reset();
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            notices << r;
            return answer(r);
        });
        GlobVars::DBName = testDb.params().catalog;
        Utils::ConnectionString = testDb.connectionString();
        ASSERT_TRUE(QFile::copy(QStringLiteral(MARQUETA_BIN_DIR "/POS-Schema.txt"), QDir(folder.path()).filePath(QStringLiteral("POS-Schema.txt"))));
        dm.CreateDBOnly();
        dm.Connect(QStringLiteral("OFFICE1"));
        dm.CreateDatabase(QDir(folder.path()));
        dm.DBDefaultValues();
        dm.CreateModFields();
        dm.Now = [this] { return clock; };
        dm.StationName = QStringLiteral("OFFICE1");
        GlobVars::CompanyName = QStringLiteral("Marqueta Deli");
        GlobVars::CurrentUser = QStringLiteral("Manager");
        GlobVars::SlipFeedLines = 2;
        Utils::SlipPrinterName = QStringLiteral("Invoices");
        dm.DBConnect.exec(QStringLiteral("UPDATE System SET TradeDate = ?"), {QDate(2026, 5, 10).startOfDay()});
        notices.clear();
    }
    void TearDown() override { setNotifyAnswerHook(nullptr); }

    Database &db() { return dm.DBConnect; }
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        QStringList out;
        QSqlQuery q = db().exec(sql, values);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QStringList noticeTexts() const
    {
        QStringList out;
        for (const NotifyRequest &r : notices)
            out << r.text;
        return out;
    }
    // The lines of each finished job, as the printer received them (tokens expanded).
    QByteArray expanded(const QStringList &lines) const
    {
        QByteArray out;
        for (const QString &line : lines)
            if (!line.isEmpty())
                out += TRawPrint::ExpandLine(false, line);
        return out;
    }
};
