#pragma once
// A station folder with the schema script, a fresh database whose connection is stored, a data
// module, the main window and the login; every message is recorded and answered by the test.

#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/app/StartupSequence.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/ProgramEnd.h"
#include "common/RepVars.h"
#include "common/UnitLogin.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Types a PIN on the pad and presses Enter; Exit when the PIN is empty.
inline LoginAnswerHook typePin(const QString &pin)
{
    return [pin](TLogin &login) {
        if (pin.isEmpty()) {
            login.padButton(27)->click();
            return;
        }
        for (QChar c : pin)
            login.padButton(c.digitValue())->click();
        login.padButton(13)->click();
        // A refused PIN leaves the dialog open: leave through Exit, as a user would.
        if (login.isVisible())
            login.padButton(27)->click();
    };
}

struct StartupFixture : ::testing::Test {
    QTemporaryDir station;
    TestDatabase testDb;
    TDM dm;
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TLogin> login;
    QStringList messages;
    bool answer = true; // what every question is answered

    void SetUp() override
    {
        GlobVars::reset();
        RepVars::reset();
        Utils::reset();
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            return answer;
        });
        GlobVars::DBName = testDb.params().catalog;
        Utils::ConnectionString = testDb.connectionString();
        Utils::WriteConnectionSettings();
        QFile::copy(TestPaths::binDir() + QStringLiteral("/POS-Schema.txt"), QDir(station.path()).filePath(QStringLiteral("POS-Schema.txt")));
        setLoginAnswerHook(typePin(QStringLiteral("749")));
        makeWindows();
    }
    void TearDown() override
    {
        setLoginAnswerHook(nullptr);
        setDialogAnswerHook(nullptr);
        setNotifyAnswerHook(nullptr);
        frmMain.reset();
        login.reset();
        dm.DBConnect.close();
    }
    void makeWindows()
    {
        login.reset();
        frmMain = std::make_unique<BackOfficeWindow>(dm);
        login = std::make_unique<TLogin>(dm.DBConnect);
    }

    // A sequence whose mailer rule records its input instead of looking for processes.
    std::unique_ptr<StartupSequence> sequence(std::optional<bool> *mailerInput = nullptr)
    {
        auto s = std::make_unique<StartupSequence>(dm, *frmMain, *login, QDir(station.path()));
        s->applyMailerRule = [mailerInput](bool autoSend) {
            if (mailerInput)
                *mailerInput = autoSend;
        };
        return s;
    }

    // Runs a whole start-up; returns the exit code when it ended the program, -1 when it went through.
    int start(StartupSequence &s)
    {
        try {
            s.run();
        } catch (const ProgramEnd &end) {
            return end.exitCode;
        }
        return -1;
    }

    // A first start that creates and seeds the database, then fresh windows for the next start.
    void prepareDatabase()
    {
        auto s = sequence();
        ASSERT_EQ(start(*s), -1) << messages.join(QLatin1Char('|')).toStdString();
        messages.clear();
        makeWindows();
        GlobVars::reset();
        GlobVars::DBName = testDb.params().catalog;
    }
};
