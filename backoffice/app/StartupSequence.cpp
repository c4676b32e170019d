/*
 * Runs the back office's start-up as a fixed series of named steps. Each step is recorded by
 * step() before it runs, so stepsRun() shows how far start-up got and beforeStep can fail any one
 * of them. run() wraps runSteps() so that any exception other than ProgramEnd goes through fail(),
 * which shows the message and throws ProgramEnd(1). The System settings row is read once into
 * m_system and feeds the later steps, from debtors and company name to the export delimiter.
 */
#include "StartupSequence.h"

#include "backoffice/foundation/MailerRule.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/foundation/SettingsCopies.h"
#include "backoffice/foundation/Artwork.h"
#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/ProgramEnd.h"
#include "common/UnitLogin.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/HostInfo.h"
#include "platform/InvertBits.h"

#include <QDate>
#include <QLabel>
#include <QSqlQuery>
#include <stdexcept>

namespace {

QString text(const QSqlRecord &r, const char *column)
{
    return r.value(QLatin1String(column)).toString();
}

// Turns the column's value into a bool through sqlFlag.
bool flag(const QSqlRecord &r, const char *column)
{
    return sqlFlag(r.value(QLatin1String(column)));
}

} // namespace

StartupSequence::StartupSequence(TDM &dm, TfrmMain &mainWindow, TLogin &login, const QDir &folder)
    : m_dm(dm), m_main(mainWindow), m_login(login), m_folder(folder)
{
    // The default hooks can be replaced after construction and before run().
    setupServer = [this] { return m_dm.SetupServer(HostInfo::computerName()); };
    applyMailerRule = [](bool autoSend) { MailerRule().apply(autoSend); };
}

void StartupSequence::step(const char *name)
{
    // The name is recorded before beforeStep runs, so a step failed from beforeStep is still the
    // last entry in stepsRun().
    m_steps << QLatin1String(name);
    if (beforeStep)
        beforeStep(QLatin1String(name));
}

void StartupSequence::fail(const QString &message)
{
    ShowNotify(message, 1, 0, false);
    throw ProgramEnd(1);
}

void StartupSequence::run()
{
    try {
        runSteps();
    } catch (const ProgramEnd &) {
        throw;
    } catch (const DbError &e) {
        fail(QLatin1String(CriticalError) + e.message());
    } catch (const std::exception &e) {
        fail(QLatin1String(CriticalError) + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        fail(QLatin1String(CriticalError) + QStringLiteral("Unknown error"));
    }
}

void StartupSequence::runSteps()
{
    Database &db = m_dm.DBConnect;
    const QString station = HostInfo::computerName();

    // 1-2. A closed connection, then the stored connection string.
    step("ReadConnectionSettings");
    // The connection is closed before the settings are read again, so Connect below starts from a
    // closed connection.
    db.close();
    Utils::ReadConnectionSettings();

    // 3-5. The server dialog on a new station; the database made and connected.
    try {
        // No stored connection means a new station. Cancelling the server dialog ends the program
        // with code 0 and no message.
        if (Utils::ConnectionString.isEmpty()) {
            step("SetupServer");
            if (!setupServer())
                throw ProgramEnd(0);
        }
        // Lets the splash advance before the database work, which may take a while.
        if (letMessagesRun)
            letMessagesRun();
        step("CreateDBOnly");
        m_dm.CreateDBOnly(station);
        step("Connect");
        m_dm.Connect(station);
    } catch (const ProgramEnd &) {
        throw;
    } catch (const DbError &e) {
        fail(QLatin1String(DatabaseError) + e.message());
    } catch (const std::exception &e) {
        fail(QLatin1String(DatabaseError) + QString::fromLocal8Bit(e.what()));
    }

    // 6. Schema, seeds and migration.
    step("CreateDatabase");
    m_dm.CreateDatabase(m_folder);
    step("DBDefaultValues");
    m_dm.DBDefaultValues();
    step("CreateModFields");
    m_dm.CreateModFields();

    // 7. The station.
    step("Station");
    Utils::TerminalName = Utils::GetTerminalName();
    GlobVars::FPPath = m_main.GetFPPath(Utils::TerminalName);

    // 8. Top bar off; the settings row.
    step("OpenSystem");
    // The top bar stays off until after the login, and EnButtons turns it back on.
    m_main.DisButtons();
    {
        // Only one row is read. A missing row throws and is shown as a critical error.
        QSqlQuery system = db.exec(QStringLiteral("SELECT * FROM System") + db.dialect().limitClause(1));
        if (!system.next())
            throw std::runtime_error("The settings row of table System is missing");
        m_system = system.record();
    }

    // 9. The splash goes.
    step("CloseSplash");
    if (letMessagesRun)
        letMessagesRun();
    if (closeSplash)
        closeSplash();

    // 10. The login; Exit ends the program.
    step("Login");
    // Choosing Exit at the login ends the program with code 0.
    if (!m_login.ShowLogin(true))
        throw ProgramEnd(0);

    // 11. The home page.
    step("HomePage");
    // The terminal name is read again after the login.
    Utils::TerminalName = Utils::GetTerminalName();
    m_main.setDebtorsEnabled(flag(m_system, "UseDebtors"));
    m_main.showHomePage();

    // 12-14. Company and status bar.
    step("StatusBar");
    // The Company column goes through InvertBits before it becomes the program-wide company name.
    GlobVars::CompanyName = InvertBits(text(m_system, "Company"));
    m_main.statusPanel(0)->setText(m_dm.Now().date().toString(QStringLiteral("dd/MM/yyyy")));
    m_main.statusPanel(1)->setText(GlobVars::CurrentUser + QStringLiteral(" / ") + HostInfo::computerName());
    m_main.statusPanel(2)->setText(QLatin1String(Artwork::Edition));
    m_main.statusPanel(4)->setText(QStringLiteral("ver ") + QLatin1String(Artwork::ProgramVersion));

    // 15. The logo. One that cannot be read is cleared and the start-up goes on.
    step("Logo");
    // A logo that cannot be shown only warns; start-up carries on.
    if (!m_main.LoadMainScrLogo(m_system.value(QStringLiteral("CompImage")).toByteArray()))
        ShowNotify(QStringLiteral("The company logo stored in the parameters is not a picture this program can show.\r"
                                  "The home page shows no logo until a new one is saved."),
                   1, 0, false);

    // 16. The top bar by rights.
    step("EnButtons");
    m_main.EnButtons();

    // 17. Program-wide values from the settings row.
    step("Settings");
    GlobVars::TradingDate = SqlDates::toDateTime(m_system.value(QStringLiteral("TradeDate"))).date();
    SettingsCopies::apply(m_system, m_dm);

    // 18-21. Menus by the trading date, the mailer, the export delimiter, the top bar again.
    step("Menus");
    // Settings from the System row are applied in this order, and the top bar's rights are applied
    // again as the last step.
    m_main.setTradingDateMenus(flag(m_system, "UseTradDate"));
    step("Mailer");
    if (applyMailerRule)
        applyMailerRule(flag(m_system, "AutoSend"));
    step("ExportDelimiter");
    GlobVars::ExportDelimiterIndex = m_system.value(QStringLiteral("ExpDelim")).toInt();
    step("Rights");
    m_main.EnButtons();
}
