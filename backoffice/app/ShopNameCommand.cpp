/*
 * Runs the back office as a windowless command that sets the shop's name and the reseller's name
 * and contact on the station's database. wanted looks at the raw arguments to decide whether this
 * path is taken at all. run then parses the options, checks the values with ShopIdentity, opens
 * the existing station database with openStationDatabase, reads the PIN with readPin and hands
 * everything to ShopIdentity::store. A notify hook sends anything the data module would show in a
 * box to standard error instead. Every refusal happens before anything is written.
 */
#include "ShopNameCommand.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/FPTemplateStore.h"
#include "backoffice/foundation/ShopIdentity.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/DialectBackup.h"
#include "platform/HostInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace ShopNameCommand {

namespace {

// Program names the program in usage and error text. NameFile is the file whose absence makes
// openStationDatabase refuse the current folder.
const char *const Program = "Marqueta_BackOffice";
const char *const NameFile = "CnctDbx.txt";

// Appends a newline, converts to the local 8-bit encoding and flushes at once, so each message is
// out before a following prompt, pause or exit.
void print(std::FILE *to, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), to);
    std::fflush(to);
}

// The terminal's settings while the PIN is read without echo, given back also when a signal ends the program.
termios echoing;
// Signal handler: it restores the saved terminal settings, resets the signal to its default and
// raises it again. The program then ends, or stops for SIGTSTP, as that signal normally would, but
// with echo back on.
void restoreEcho(int sig)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &echoing);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// One line: typed without echo on a terminal, else read from standard input as it comes.
QString readPin()
{
    std::string line;
    // Piped or redirected input gets no prompt: one line is taken as the PIN.
    if (!isatty(STDIN_FILENO)) {
        std::getline(std::cin, line);
    } else {
        // The prompt goes to standard error, so standard output carries only the results.
        std::fputs(QStringLiteral("PIN of a user with the rights %1: ").arg(QLatin1String(ShopIdentity::NeededRights)).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // Echo is turned off only if the current terminal settings could be read; otherwise the
        // PIN is typed with echo.
        const bool quiet = tcgetattr(STDIN_FILENO, &echoing) == 0;
        if (quiet) {
            // The handlers are in place before echo goes off, so an interrupt during typing still
            // gives the terminal its echo back.
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
                std::signal(sig, restoreEcho);
            termios hidden = echoing;
            // Only ECHO is cleared; line mode stays on, so editing and Enter work as usual.
            hidden.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also discards anything typed before the prompt, so it cannot become part
            // of the PIN.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
        }
        std::getline(std::cin, line);
        if (quiet) {
            // Echo is restored before the handlers go back to their defaults, so no signal in
            // between can leave the terminal silent.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &echoing);
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
                std::signal(sig, SIG_DFL);
        }
        // The user's Enter was not echoed, so the newline is written here to end the prompt line.
        std::fputs("\n", stderr);
    }
    QString pin = QString::fromLocal8Bit(line.c_str());
    // A line ending from a CRLF source leaves a trailing carriage return; for example "1234\r"
    // becomes "1234".
    if (pin.endsWith(QLatin1Char('\r')))
        pin.chop(1);
    return pin;
}

// Opens the station's database as the back office finds it, but makes nothing the back office would make
// on a new station. Empty when it is open, else why not.
QString openStationDatabase(TDM &dm)
{
    // The checks run from cheapest to costliest, and each returns a message instead of creating
    // what is missing.
    const QDir station = QDir::current();
    const QString start = QStringLiteral("Start the back office on this station once first, or run the command in the folder it runs in");
    if (!QFileInfo::exists(station.filePath(QLatin1String(NameFile))))
        return QStringLiteral("%1 is not a station folder: it has no %2. %3 (the installed %4 runs in ~/.local/share/marqueta/station, or "
                              "in $MARQUETA_STATION_DIR).")
            .arg(QDir::toNativeSeparators(station.absolutePath()), QLatin1String(NameFile), start, QLatin1String(Program));
    try {
        // ReadDatabaseName throws on failure; its message is returned as the reason.
        GlobVars::DBName = TDM::ReadDatabaseName(station);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    if (!TDM::IsValidDatabaseName(GlobVars::DBName))
        return QStringLiteral("The database name in %1 is not valid.").arg(QLatin1String(NameFile));
    // This fills Utils::ConnectionString from the machine settings; an empty string means this
    // station never stored one.
    Utils::ReadConnectionSettings();
    if (Utils::ConnectionString.isEmpty())
        return QStringLiteral("This station has no stored connection for the database %1. %2.").arg(GlobVars::DBName, start);
    QString error;
    ConnectionParams params = ConnectionString::parse(Utils::ConnectionString, &error);
    if (!params.isValid())
        return QStringLiteral("The stored connection of this station cannot be used: %1").arg(error);
    // The database name from the station folder overrides any catalog in the stored connection.
    params.catalog = GlobVars::DBName;
    // Opening an embedded database that is not there would make an empty one.
    if (params.isSqlite() && !QFileInfo::exists(SqliteBackup::databaseFile(params)))
        return QStringLiteral("The database %1 is not there (%2). %3.").arg(GlobVars::DBName, SqliteBackup::databaseFile(params), start);
    // Set here because the start-up sequence, which also sets it, does not run on this path.
    Utils::TerminalName = Utils::GetTerminalName();
    try {
        dm.Connect(HostInfo::computerName());
        // A database without the System table counts as never set up, so nothing is stored into a
        // bare schema.
        if (!dm.DBConnect.dialect().tableExists(dm.DBConnect.handle(), QStringLiteral("System")))
            return QStringLiteral("The database %1 has no settings yet. %2.").arg(GlobVars::DBName, start);
    } catch (const DbError &e) {
        // Only DbError is turned into a message; any other exception leaves this function.
        return QStringLiteral("The database %1 could not be opened; nothing was changed.\n%2").arg(GlobVars::DBName, e.message());
    }
    return QString();
}

} // namespace

bool wanted(int argc, char **argv)
{
    // argv[0] is skipped. Any argument starting with "--" counts, even a bare "--" or a mistyped
    // option, as does exactly "-h". "-TraceOn" or "/TraceOn" does not, so it starts the window.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strncmp(arg, "--", 2) == 0 || std::strcmp(arg, "-h") == 0)
            return true;
    }
    return false;
}

int run(int argc, char **argv)
{
    // A core application with no GUI, so the command works where no display exists.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(Program));
    // What the data module would show in a box is said on standard error: no window opens here.
    setNotifyAnswerHook([](const NotifyRequest &r) {
        // Notify texts break lines with '\r' (as the start-up messages do), which a terminal would
        // overwrite, so they become '\n'. Every question is answered with false.
        print(stderr, QString(r.text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return false;
    });

    QCommandLineParser parser;
    // "-TraceOn" is one word, as the window reads it, not seven letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "The back office of Marqueta POS. Without options it opens its window in the\n"
        "current folder, the station folder.\n"
        "\n"
        "The options set the shop's name and its reseller's details on the station's\n"
        "database, without a window. The command runs in the station folder, connects\n"
        "with the station's stored connection and asks for the PIN of a user whose\n"
        "profile has the rights \"Back Office login\", \"System Menu\" and \"Supervisor\":\n"
        "typed without echo on a terminal, else one line of standard input. Each refused\n"
        "PIN is written to the log, and every answer waits as long as the station's\n"
        "refused tries of the day since the last right PIN call for: 1, 2, 4 seconds and\n"
        "so on, at most 30. A back office or report mailer that is running shows the new\n"
        "values after its next start.\n"
        "\n"
        "Exit status: 0 when stored; 1 when a value, the PIN or the database is refused\n"
        "(nothing is changed); 2 for a wrong or unknown option."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    parser.addOption(help);
    struct Option {
        ShopIdentity::Field field;
        QCommandLineOption option;
    };
    const QString width = QStringLiteral("at most %1 characters");
    // Each option's name comes from ShopIdentity with its first two characters dropped, since the
    // parser adds the dashes itself. The help text states the field's width limit.
    const Option options[] = {
        {ShopIdentity::Company,
         QCommandLineOption(QLatin1String(ShopIdentity::info(ShopIdentity::Company).option).mid(2),
                            QStringLiteral("Sets the shop's name (%1), which every report, slip, PDF file and mail subject carries.")
                                .arg(width.arg(ShopIdentity::info(ShopIdentity::Company).width)),
                            QStringLiteral("name"))},
        {ShopIdentity::VARName,
         QCommandLineOption(QLatin1String(ShopIdentity::info(ShopIdentity::VARName).option).mid(2),
                            QStringLiteral("Sets the reseller's name (%1) that the About box shows.").arg(width.arg(ShopIdentity::info(ShopIdentity::VARName).width)),
                            QStringLiteral("name"))},
        {ShopIdentity::VARContact,
         QCommandLineOption(QLatin1String(ShopIdentity::info(ShopIdentity::VARContact).option).mid(2),
                            QStringLiteral("Sets the reseller's contact line (%1) that the About box shows.")
                                .arg(width.arg(ShopIdentity::info(ShopIdentity::VARContact).width)),
                            QStringLiteral("text"))},
    };
    for (const Option &o : options)
        parser.addOption(o.option);

    // The window's trace switch changes nothing here.
    QStringList arguments = QCoreApplication::arguments();
    // Trace switches are removed, except from the program path, so they count neither as unknown
    // options nor as positional arguments.
    arguments.erase(std::remove_if(arguments.begin() + 1, arguments.end(), [](const QString &a) { return FPTemplateStore::traceSwitchGiven({QString(), a}); }),
                    arguments.end());
    const bool parsed = parser.parse(arguments);
    // Unknown options are checked before errorText, so they get this message and exit code 2.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        // Named as typed, with its dashes and without a value after "=": the parser gives the bare name.
        QString name = unknown.constFirst();
        // For example, "--shop-name=X" is reported by the parser as "shop-name". Stripping the
        // leading dashes and the "=X" from each argument finds the match, and "--shop-name" is
        // printed.
        for (const QString &a : arguments)
            if (a.startsWith(QLatin1Char('-')) && a.section(QLatin1Char('='), 0, 0).remove(QRegularExpression(QStringLiteral("^-+"))) == name) {
                name = a.section(QLatin1Char('='), 0, 0);
                break;
            }
        print(stderr, QStringLiteral("Unknown option %1, try --help").arg(name));
        return 2;
    }
    // A successful parse can still leave extra words. For example, an unquoted "--set-shop-name A
    // B" leaves "B", which is reported as "Unexpected argument: B".
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString why = parser.errorText().isEmpty()
                                ? QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().join(QLatin1Char(' ')))
                                : parser.errorText();
        print(stderr, QStringLiteral("%1\nTry: %2 --help").arg(why, QLatin1String(Program)));
        return 2;
    }
    if (parser.isSet(help)) {
        // "Usage:" names the program, not the path it was started by.
        QStringList lines = parser.helpText().trimmed().split(QLatin1Char('\n'));
        lines[0] = QStringLiteral("Usage: %1 [options]").arg(QLatin1String(Program));
        print(stdout, lines.join(QLatin1Char('\n')));
        return 0;
    }
    QVector<ShopIdentity::Change> changes;
    for (const Option &o : options) {
        const QStringList values = parser.values(o.option);
        // A repeated option is refused rather than letting one of the values win.
        if (values.size() > 1) {
            print(stderr, QStringLiteral("--%1 is given %2 times; give it once.").arg(o.option.names().constFirst()).arg(values.size()));
            return 2;
        }
        if (!values.isEmpty())
            changes.push_back({o.field, values.constFirst()});
    }
    // Only help asks for nothing to be stored; any other run without a value is a usage error.
    if (changes.isEmpty()) {
        print(stderr, QStringLiteral("Nothing to set.\nTry: %1 --help").arg(QLatin1String(Program)));
        return 2;
    }
    // Values are checked before any connection or PIN, so a bad value never reaches the database.
    if (const QString refusal = ShopIdentity::refusalOf(changes); !refusal.isEmpty()) {
        print(stderr, refusal + QStringLiteral("\nNothing was changed."));
        return 1;
    }

    TDM dm;
    if (const QString failure = openStationDatabase(dm); !failure.isEmpty()) {
        print(stderr, failure);
        return 1;
    }
    // The PIN is asked for only once the database is open, so nobody types it for a station that
    // cannot be changed.
    const QString pin = readPin();
    // ShopIdentity::store decides the pause; the callback just blocks this thread for that many
    // seconds.
    const ShopIdentity::Outcome outcome =
        ShopIdentity::store(dm, changes, pin, [](int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); });
    // The connection is closed before the outcome is reported, whether it succeeded or not.
    dm.DBConnect.close();
    if (!outcome.stored) {
        print(stderr, outcome.failure);
        return 1;
    }
    for (const QString &line : outcome.done)
        print(stdout, line);
    print(stdout, QStringLiteral("Stored in the database %1. A back office or report mailer that is running shows it after its next start.")
                      .arg(GlobVars::DBName));
    return 0;
}

} // namespace ShopNameCommand
