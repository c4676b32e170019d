#pragma once
// A fresh database on this run's engine, brought up the way the back office starts it: schema script,
// default rows and column migration. The fixture also collects every message and question.
#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

// Points the globals at testDb and puts the schema script into folder (unless it is there already).
void prepareBackOffice(const TestDatabase &testDb, const QString &folder);
// The data module's start-up steps: create, connect, schema script from folder, default rows, migration.
void runBackOfficeStartUp(TDM &dm, const QString &folder, const QString &station = QStringLiteral("test"));
// Both of the above, for a database outside a BackOfficeFixture.
void startBackOffice(TDM &dm, const TestDatabase &testDb, const QString &folder, const QString &station = QStringLiteral("test"));

struct BackOfficeFixture : ::testing::Test {
    QTemporaryDir folder;
    TestDatabase testDb;
    TDM dm;
    QList<NotifyRequest> notices;

    explicit BackOfficeFixture(QString station = QStringLiteral("test")) : m_station(std::move(station)) {}

    Database &db() { return dm.DBConnect; }
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }
    // The texts of the messages collected so far.
    QStringList texts() const;

protected:
    // Resets the globals, collects messages and starts the database; start-up messages are not kept.
    void SetUp() override;
    void TearDown() override { setNotifyAnswerHook(nullptr); }
    // How every question is answered.
    virtual bool answerNotice(const NotifyRequest &) { return true; }

private:
    QString m_station;
};
