#pragma once
// A fresh database on this run's engine, brought up the way the back office starts:
// schema script, default rows and column migration. Messages are collected, questions answered by `answer`.
#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct CatalogueFixture : ::testing::Test {
    QTemporaryDir folder;
    TestDatabase testDb;
    TDM dm;
    QList<NotifyRequest> notices;
    bool answer = true;

    Database &db() { return dm.DBConnect; }

    void SetUp() override
    {
        GlobVars::reset();
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            notices << r;
            return answer;
        });
        GlobVars::DBName = testDb.params().catalog;
        Utils::ConnectionString = testDb.connectionString();
        QFile::copy(QStringLiteral(MARQUETA_BIN_DIR "/POS-Schema.txt"), QDir(folder.path()).filePath(QStringLiteral("POS-Schema.txt")));
        dm.CreateDBOnly();
        dm.Connect(QStringLiteral("test"));
        dm.CreateDatabase(QDir(folder.path()));
        dm.DBDefaultValues();
        dm.CreateModFields();
        notices.clear();
    }
    void TearDown() override { setNotifyAnswerHook(nullptr); }

    QStringList texts() const
    {
        QStringList list;
        for (const NotifyRequest &r : notices)
            list << r.text;
        return list;
    }
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }
};
