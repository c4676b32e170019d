#pragma once
// The shop's own name and its reseller's name and contact: the settings row's Company, which every report,
// slip, PDF and mail subject carries, and VARName and VARContact, which the About box shows. All three are
// kept through InvertBits. No page writes them. A new database takes them from the machine settings
// (Marqueta\Setup\Company, VARName and VARContact under [Software]); the back office's command line sets
// them on a database that exists, for a user whose profile has "Back Office login", "System Menu" and
// "Supervisor":
//
//     QVector<ShopIdentity::Change> changes{{ShopIdentity::Company, QStringLiteral("Café Müller")}};
//     if (QString refusal = ShopIdentity::refusalOf(changes); !refusal.isEmpty())
//         return refuse(refusal);
//     const ShopIdentity::Outcome outcome = ShopIdentity::store(dm, changes, pin, sleepSeconds);
//
// A value is stored whole or refused with its reason, never cut to its column or stored with letters lost.
// store() checks the PIN as the login does, then writes every value and its log line in one transaction:
// all of them or, on any refusal or failure, nothing.
//
// A PIN read from a terminal or a script is not typed on a pad in the shop: every refused try leaves a
// SysLog row (the station and the time; the user only when the PIN named one), and no answer comes before
// a pause that grows with the station's refused tries of the day since its last accepted one (1, 2, 4 ...
// seconds, at most MaxPauseSeconds). The pause comes before the answer to a right PIN too, so a script
// that stops waiting early learns nothing.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TDM;

namespace ShopIdentity {

enum Field { Company, VARName, VARContact };

struct FieldInfo {
    Field field;
    const char *column;  // of table System
    const char *setting; // the value of the machine settings key Marqueta\Setup that seeds it
    const char *caption; // "The shop's name": how a message names it
    const char *option;  // the back office's command-line option that sets it
    int width;           // characters its column holds
};
const QVector<FieldInfo> &fields();
const FieldInfo &info(Field field);

// The name a new database takes when the machine settings give none.
inline constexpr const char *DefaultCompany = "My Shop";

// Why value cannot be stored in field, as the end of a sentence that begins with what gives the value
// ("has 52 characters; the database keeps at most 40"); empty when it can be. The shop's name must not be
// blank; the reseller's may be empty (the About box then shows its own texts).
QString problemOf(Field field, const QString &value);

// What a new database's settings row takes: each value the machine settings give and that can be stored,
// else the default (Company "My Shop", the reseller's left unset). A refused setting is named in refusals,
// with its limit and what the database took instead.
struct Seeds {
    QString company = QLatin1String(DefaultCompany);
    QString varName;    // empty: not set
    QString varContact; // empty: not set
    QStringList refusals;
};
Seeds fromMachineSettings();

// What a new database says of a machine setting (of key Marqueta\Setup) that it could not take: what the
// value is for ("The shop's name"), the setting, why (the end of a sentence), what the database got
// instead ("the name \"My Shop\"") and how to set it later.
QString refusedSetting(const QString &what, const QString &setting, const QString &why, const QString &instead, const QString &remedy);
// Why a value read from the machine settings cannot be used, as problemOf has it, with a word on comments
// where the value holds ";" or "#": a comment after a value is read as part of it.
QString withCommentHint(const QString &why, const QString &value);

struct Change {
    Field field;
    QString value;
};
// The refusal of every change that cannot be stored, one line each; empty when all can be.
QString refusalOf(const QVector<Change> &changes);

struct Outcome {
    bool stored = false;
    QString failure;   // when not stored: why, in the shop's words, with the server's text after them
    QStringList done;  // when stored: one line per value, what it was and what it is now
};
// The rights a user's profile needs to set these values, as the Users page names them.
inline constexpr const char *NeededRights = "\"Back Office login\", \"System Menu\" and \"Supervisor\"";

// Waits the given seconds; the program sleeps, a test records.
using Sleeper = std::function<void(int seconds)>;
// The pause before the answer after refused refused tries in a row: none for 0, then 1, 2, 4 ... seconds,
// never more than MaxPauseSeconds.
inline constexpr int MaxPauseSeconds = 30;
int pauseAfter(int refused);
// The station's refused tries of the day since its last accepted one, as SysLog holds them.
int refusedTries(TDM &dm);
// What the SysLog rows of the command carry: LogFunc, and LogType of a change and of a refused try.
inline constexpr const char *LogFunction = "Shop Name";
inline constexpr int LogStored = 1;
inline constexpr int LogRefused = 2;

// Checks the PIN (typed digits, as on the login's pad) as the login does and that its user's profile has
// the NeededRights, then stores the changes and one SysLog line in one transaction. A refused PIN is
// logged at once, before the pause; sleep is given the pause before the answer, whatever it is.
Outcome store(TDM &dm, const QVector<Change> &changes, const QString &pin, const Sleeper &sleep);

} // namespace ShopIdentity
