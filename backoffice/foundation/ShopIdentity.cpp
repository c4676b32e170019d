/*
 * Checks and stores the shop's name and the reseller's name and contact, three text columns of the
 * System row that are kept through InvertBits. Seeds for a new database come from the machine
 * settings, and each bad setting becomes a refusal message instead of a seed. Command-line changes
 * must first pass refusalOf. They then need a PIN that LoginCheck accepts for a user with MSystem
 * rights and a supervisor profile. A pause follows that grows with this station's refusals today.
 * Finally the values and a log row are written in one transaction.
 */
#include "ShopIdentity.h"

#include "DModule.h"
#include "common/UnitLogin.h"
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"
#include "platform/TextRules.h"
#include "schema/SchemaTables.h"

#include <QSqlQuery>
#include <algorithm>

namespace ShopIdentity {

namespace {

const char *const SetupKey = "\\Software\\Marqueta\\Setup";

int widthOf(const char *column)
{
    // Widths come from the schema's System table; a column missing there gives width 0, so
    // problemOf then refuses any non-empty value.
    const schema::ColumnDef *def = schema::findTable(u"System")->column(QString::fromLatin1(column));
    return def ? def->width : 0;
}

QString theCaption(const FieldInfo &f)
{
    return QStringLiteral("The ") + QLatin1String(f.caption);
}

// What a slip or report cannot print on one line: the control characters of both ranges.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

const QVector<FieldInfo> &fields()
{
    // The list is built once; its order must follow the Field values, since info indexes it by
    // field.
    static const QVector<FieldInfo> all = {
        {Company, "Company", "Company", "shop's name", "--set-shop-name", widthOf("Company")},
        {VARName, "VARName", "VARName", "reseller's name", "--set-reseller-name", widthOf("VARName")},
        {VARContact, "VARContact", "VARContact", "reseller's contact", "--set-reseller-contact", widthOf("VARContact")},
    };
    return all;
}

const FieldInfo &info(Field field)
{
    return fields()[field];
}

QString problemOf(Field field, const QString &value)
{
    const FieldInfo &f = info(field);
    // Only the shop's name must be non-blank; the reseller's fields may be empty.
    if (field == Company && value.trimmed().isEmpty())
        return QStringLiteral("is empty");
    // Counting code points rather than UTF-16 units means a character outside the basic plane
    // counts once against the width.
    const QList<uint> characters = value.toUcs4();
    if (characters.size() > f.width)
        return QStringLiteral("has %1 characters, and it can have at most %2").arg(characters.size()).arg(f.width);
    for (const char32_t c : characters)
        if (isControl(c) || !keepsThroughInvertBits(QString::fromUcs4(&c, 1)))
            return QStringLiteral("holds a character that cannot be stored or printed (\"%1\"); please write it without that character")
                .arg(TextRules::shown(QString::fromUcs4(&c, 1)));
    return QString();
}

QString refusedSetting(const QString &what, const QString &setting, const QString &why, const QString &instead, const QString &remedy)
{
    return QStringLiteral("%1 set in the machine settings (Marqueta\\Setup\\%2 under [Software]) %3.\r"
                          "The new database was given %4. %5")
        .arg(what, setting, why, instead, remedy);
}

QString withCommentHint(const QString &why, const QString &value)
{
    // The hint is added only when the value holds ';' or '#', since a comment written after a
    // value is read as part of it.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('#')))
        return why;
    return why + QStringLiteral(" (a comment after a value is read as part of it: put it on a line of its own that starts with \";\")");
}

Seeds fromMachineSettings()
{
    Seeds seeds;
    for (const FieldInfo &f : fields()) {
        const MachineSettings::Reading stored =
            MachineSettings::readSetting(MachineSettings::Hive::LocalMachine, QLatin1String(SetupKey), QLatin1String(f.setting));
        // A reading carries a value, a problem, or both; a read problem is reported as it stands,
        // and the value is then not checked.
        const QString value = stored.value ? QString::fromUtf8(*stored.value) : QString();
        QString problem = stored.problem;
        // A setting left blank is a setting not made.
        if (problem.isEmpty() && value.trimmed().isEmpty())
            continue;
        if (problem.isEmpty())
            problem = problemOf(f.field, value);
        if (problem.isEmpty()) {
            (f.field == Company ? seeds.company : f.field == VARName ? seeds.varName : seeds.varContact) = value;
            continue;
        }
        // A refused shop name falls back to DefaultCompany; a refused reseller field is left
        // unset.
        const QString instead = f.field == Company ? QStringLiteral("the name \"%1\"").arg(QLatin1String(DefaultCompany))
                                                   : QStringLiteral("no %1").arg(QLatin1String(f.caption));
        seeds.refusals << refusedSetting(theCaption(f), QLatin1String(f.setting), withCommentHint(problem, value), instead,
                                         QStringLiteral("Set it with: Marqueta_BackOffice %1 \"...\"").arg(QLatin1String(f.option)));
    }
    return seeds;
}

QString refusalOf(const QVector<Change> &changes)
{
    QStringList lines;
    for (const Change &c : changes)
        if (const QString problem = problemOf(c.field, c.value); !problem.isEmpty())
            lines << QStringLiteral("%1 \"%2\" %3.").arg(theCaption(info(c.field)), TextRules::shown(c.value), problem);
    return lines.join(QLatin1Char('\n'));
}

// For example, 1, 2, 3, 4 and 5 refusals give 1, 2, 4, 8 and 16 seconds, each capped at
// MaxPauseSeconds; 6 or more give MaxPauseSeconds.
int pauseAfter(int refused)
{
    if (refused <= 0)
        return 0;
    // 1 << 5 is already past the bound; larger shifts are never taken.
    return refused > 5 ? MaxPauseSeconds : std::min(1 << (refused - 1), MaxPauseSeconds);
}

int refusedTries(TDM &dm)
{
    const Database &db = dm.DBConnect;
    const QDate today = dm.Now().date();
    // The newest rows of the day are enough: past the bound more refusals change nothing.
    const QString station = db.fitValue(QStringLiteral("SysLog"), QStringLiteral("LogTerm"), dm.TerminalName()).toString();
    QSqlQuery rows = db.exec(QStringLiteral("SELECT LogType FROM SysLog WHERE LogDate >= ? AND LogDate < ? AND ") + db.dialect().equalsIgnoringCase(QStringLiteral("LogTerm")) +
                                 QStringLiteral(" AND ") + db.dialect().equalsIgnoringCase(QStringLiteral("LogFunc")) +
                                 QStringLiteral(" AND LogType IN (?, ?) ORDER BY LogID DESC") + db.dialect().limitClause(8),
                             {today.startOfDay(), today.addDays(1).startOfDay(), station, QLatin1String(LogFunction), LogStored, LogRefused});
    int refused = 0;
    // Only the run of refusals since today's last successful store counts: the first LogStored row
    // ends it, so a success resets the pause. At most 8 rows are read, so the count is at most 8.
    while (rows.next() && rows.value(0).toInt() == LogRefused)
        ++refused;
    // Checked after the loop, so a read that failed part way is raised as an error rather than
    // taken as a short count.
    db.throwIfReadFailed(rows);
    return refused;
}

Outcome store(TDM &dm, const QVector<Change> &changes, const QString &pin, const Sleeper &sleep)
{
    Outcome outcome;
    const QString nothing = QStringLiteral("Nothing was changed.");
    // Values are checked before the empty test and the PIN, so bad values are refused without a
    // login try or a pause.
    if (const QString refusal = refusalOf(changes); !refusal.isEmpty()) {
        outcome.failure = refusal + QLatin1Char('\n') + nothing;
        return outcome;
    }
    if (changes.isEmpty()) {
        outcome.failure = QStringLiteral("No value to set was given. ") + nothing;
        return outcome;
    }
    Database &db = dm.DBConnect;
    bool refusedPin = false;
    try {
        const LoginOutcome login = LoginCheck::check(db, pin, false);
        QString refusal;
        if (login.result != LoginOutcome::LoggedIn) {
            refusal = login.message().replace(QStringLiteral("\r\r"), QStringLiteral(" "));
        } else {
            // Several profiles may share the name when case is ignored; the one with the lowest
            // UId decides.
            const bool supervisor = sqlFlag(db.scalar(QStringLiteral("SELECT Super FROM UserProfile WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("Name")) +
                                                          QStringLiteral(" ORDER BY UId") + db.dialect().limitClause(1),
                                                      {login.profileName}));
            if (!login.rights.MSystem || !supervisor)
                refusal = QStringLiteral("Only a user whose profile has the rights %1 may set the shop's name and the reseller's details; %2 may not")
                              .arg(QLatin1String(NeededRights), login.userName);
        }
        if (!refusal.isEmpty()) {
            refusedPin = true;
            // Logged before the pause, so that a try cut short still counts.
            dm.AddLogEntry(LogRefused, QStringLiteral("PIN refused on the command line: ") + refusal, login.userName, QString(),
                           QLatin1String(LogFunction));
            // The count includes the refusal just logged, so a first refusal already waits 1
            // second.
            sleep(pauseAfter(refusedTries(dm)));
            outcome.failure = refusal + QStringLiteral(". ") + nothing;
            return outcome;
        }
        // An accepted PIN waits out the pause that earlier refusals earned, so the right PIN after
        // wrong ones is not answered any faster.
        sleep(pauseAfter(refusedTries(dm)));

        Transaction transaction(db);
        // The row is read with a lock inside the transaction, so the "it was" values match what
        // the update replaces.
        QSqlQuery current = db.exec(QStringLiteral("SELECT Company, VARName, VARContact FROM System") + db.dialect().limitClause(1) +
                                    db.dialect().lockRowsClause());
        if (!current.next()) {
            outcome.failure = QStringLiteral("The database has no settings row yet: start the back office on it once. ") + nothing;
            // Returns without committing the transaction.
            return outcome;
        }
        SqlValues values;
        QStringList logged;
        QStringList done;
        for (const Change &c : changes) {
            const FieldInfo &f = info(c.field);
            const QString before = InvertBits(current.value(QLatin1String(f.column)).toString());
            values.push_back({QLatin1String(f.column), InvertBits(c.value)});
            logged << QStringLiteral("%1 set to \"%2\"").arg(QLatin1String(f.caption), c.value);
            done << QStringLiteral("%1 is now \"%2\" (it was \"%3\").").arg(theCaption(f), c.value, before);
        }
        // The select is finished before the update runs on the same connection.
        current.finish();
        db.update(QStringLiteral("System"), values, QString());
        QString message = logged.join(QStringLiteral("; "));
        // Capitalises the first caption: "shop's name set to …" becomes "Shop's name set to …".
        // changes is non-empty here, so message[0] exists.
        message[0] = message[0].toUpper();
        dm.AddLogEntry(LogStored, message, login.userName, login.userName, QLatin1String(LogFunction));
        transaction.commit();
        outcome.done = done;
        outcome.stored = true;
    } catch (const DbError &e) {
        // A refusal whose row could not be written is not answered sooner than one that was.
        if (refusedPin)
            sleep(MaxPauseSeconds);
        // The DbError's own text follows on a line of its own.
        outcome.failure = QStringLiteral("The database refused the change. ") + nothing + QLatin1Char('\n') + e.message();
    }
    return outcome;
}

} // namespace ShopIdentity
