// The running numbers of the settings row, the event log, the stored slips and the preset recipients,
// and the checks the data module's datasets make before a row is posted.
#include "DModule.h"

#include "common/GlobVars.h"
#include "common/RawPrint.h"
#include "common/RepVars.h"
#include "common/formNotify.h"
#include "common/Utils.h"

#include <QSqlQuery>

namespace {

// The counter columns of System; the only names these statements are built from.
const char *counterColumn(TDM::Counter counter)
{
    switch (counter) {
    case TDM::Counter::InvoiceNo: return "InvoiceNo";
    case TDM::Counter::CreditNoteNo: return "CreditNoteNo";
    case TDM::Counter::CUSerial: return "CUSerial";
    case TDM::Counter::DESerial: return "DESerial";
    case TDM::Counter::CarcSeq: return "CarcSeq";
    case TDM::Counter::ReceiptNo: return "ReceiptNo";
    }
    // Reached only for a value the switch does not name.
    return "CUSerial";
}

// Reads the current value without changing it, with a NULL column read as 0.
int readCounter(const Database &db, TDM::Counter counter)
{
    const QString column = QLatin1String(counterColumn(counter));
    return db.scalar(QStringLiteral("SELECT COALESCE(") + column + QStringLiteral(", 0) FROM System")).toInt();
}

// One statement, so the read-modify-write cannot interleave with another station's.
void advanceCounter(const Database &db, TDM::Counter counter)
{
    const QString column = QLatin1String(counterColumn(counter));
    // COALESCE lets a NULL counter advance to 1 rather than stay NULL.
    db.exec(QStringLiteral("UPDATE System SET ") + column + QStringLiteral(" = COALESCE(") + column + QStringLiteral(", 0) + 1"));
}

// Builds one insert row from the first fields entries of line, padded with empty strings where
// line is short or an entry is null, with entries past fields dropped, then the shared tail. For
// example {"Cash", "10"} with fields 5 gives "Cash", "10", "", "", "" followed by the tail.
QVariantList reportRow(const QStringList &line, int fields, const QVariantList &tail)
{
    QVariantList row;
    for (int i = 0; i < fields; ++i)
        row << (i < line.size() && !line[i].isNull() ? line[i] : QString(QLatin1String("")));
    return row + tail;
}

} // namespace

QString TDM::TerminalName() const
{
    // An empty StationName falls back to Utils::TerminalName; the event log and the stored slips
    // record this name.
    return StationName.isEmpty() ? Utils::TerminalName : StationName;
}

// Each Get reads its counter unchanged and each Set adds one, as separate statements; TakeCounter
// does both inside one transaction.
int TDM::GetInvNo() { return readCounter(DBConnect, Counter::InvoiceNo); }
void TDM::SetInvNo() { advanceCounter(DBConnect, Counter::InvoiceNo); }
int TDM::GetCrnNo() { return readCounter(DBConnect, Counter::CreditNoteNo); }
void TDM::SetCrnNo() { advanceCounter(DBConnect, Counter::CreditNoteNo); }
int TDM::GetCUSerNo() { return readCounter(DBConnect, Counter::CUSerial); }
int TDM::GetDESerNo() { return readCounter(DBConnect, Counter::DESerial); }
void TDM::SetDESerNo() { advanceCounter(DBConnect, Counter::DESerial); }
int TDM::GetCarcSeq() { return readCounter(DBConnect, Counter::CarcSeq); }
void TDM::SetCarcSeq() { advanceCounter(DBConnect, Counter::CarcSeq); }

// Unlike the other setters, a DbError is caught and shown to the user as a notice, so no exception
// reaches the caller.
void TDM::SetCUSerNo()
{
    try {
        advanceCounter(DBConnect, Counter::CUSerial);
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Cashup CU Update Error: ") + e.message(), 1, 1, true);
    }
}

int TDM::TakeCounter(Counter counter)
{
    // The update takes the row's write lock first; the read inside the same transaction then sees
    // this station's own number, which no other station can take until we commit.
    Transaction transaction(DBConnect);
    advanceCounter(DBConnect, counter);
    // The read sees the incremented value, so minus one gives the number this call took. A counter
    // at 41 is updated to 42, read as 42, and 41 is returned.
    const int taken = readCounter(DBConnect, counter) - 1;
    transaction.commit();
    return taken;
}

void TDM::AddLogEntry(int LogType, const QString &LogMsg, const QString &LogUser, const QString &LogAuth, const QString &LogFunc)
{
    // Now() is read once so LogDate and LogTime come from the same instant. The date is stored as
    // midnight of that day and the time as HH:mm text, which drops the seconds.
    const QDateTime now = Now();
    DBConnect.insert(QStringLiteral("SysLog"), {{QStringLiteral("LogType"), LogType},
                                                {QStringLiteral("LogMsg"), LogMsg},
                                                {QStringLiteral("LogTerm"), TerminalName()},
                                                {QStringLiteral("LogUser"), LogUser},
                                                {QStringLiteral("LogAuth"), LogAuth},
                                                {QStringLiteral("LogFunc"), LogFunc},
                                                {QStringLiteral("LogDate"), now.date().startOfDay()},
                                                {QStringLiteral("LogTime"), now.time().toString(QStringLiteral("HH:mm"))}});
}

void TDM::LoadMailArray()
{
    // Both arrays are reset first, so slots past the last row read stay empty rather than keeping
    // names from an earlier load.
    GlobVars::MailNames = {};
    GlobVars::MailAddresses = {};
    QString mailTo;
    QSqlQuery rows = DBConnect.exec(QStringLiteral("SELECT MailName, MailAddy FROM MailAddy ORDER BY MailID"));
    // Rows come in MailID order, and the loop stops when the arrays are full or the rows run out;
    // rows beyond the array size are not read.
    for (std::size_t i = 0; i < GlobVars::MailNames.size() && rows.next(); ++i) {
        const QString name = rows.value(0).toString().left(50);
        const QString address = rows.value(1).toString().left(50);
        GlobVars::MailNames[i] = name;
        GlobVars::MailAddresses[i] = address;
        // Only entries with a name go into the comma-separated MailTo list; an address whose name
        // is empty stays in the arrays but is left out of MailTo.
        if (!name.isEmpty())
            mailTo += address + QLatin1Char(',');
    }
    // Checks the query after the loop has consumed it, so a read that ended on an error is not
    // taken as the end of the list.
    DBConnect.throwIfReadFailed(rows);
    // Drops the trailing comma; with no named entries mailTo is empty and chop leaves it empty.
    mailTo.chop(1);
    RepVars::MailTo = mailTo;
}

// Writes one cashup line stamped with the trading date at midnight, the current cashup serial and
// waiter, and an empty CUType.
void TDM::WriteCashup(const QString &CUDesc, const QString &CUFld1, const QString &CUFld2, const QString &CUFld3, const QString &CUFld4)
{
    DBConnect.insert(QStringLiteral("CUReport"), {{QStringLiteral("CUDesc"), CUDesc},
                                                  {QStringLiteral("CUFld1"), CUFld1},
                                                  {QStringLiteral("CUFld2"), CUFld2},
                                                  {QStringLiteral("CUFld3"), CUFld3},
                                                  {QStringLiteral("CUFld4"), CUFld4},
                                                  {QStringLiteral("CUType"), QString(QLatin1String(""))},
                                                  {QStringLiteral("CUDateTime"), GlobVars::TradingDate.startOfDay()},
                                                  {QStringLiteral("CUSerial"), GlobVars::CashupSerial},
                                                  {QStringLiteral("CUUser"), GlobVars::CashupWaiter}});
}

void TDM::WriteDayEnd(const QString &DEDesc, const QString &DEFld1, const QString &DEFld2, const QString &DEFld3, const QString &DEFld4)
{
    DBConnect.insert(QStringLiteral("DEReport"), {{QStringLiteral("DEDesc"), DEDesc},
                                                  {QStringLiteral("DEFld1"), DEFld1},
                                                  {QStringLiteral("DEFld2"), DEFld2},
                                                  {QStringLiteral("DEFld3"), DEFld3},
                                                  {QStringLiteral("DEFld4"), DEFld4},
                                                  {QStringLiteral("DEUser"), GlobVars::CurrentUser},
                                                  {QStringLiteral("DEDateTime"), GlobVars::TradingDate.startOfDay()},
                                                  {QStringLiteral("DESerial"), GlobVars::DayEndSerial}});
}

void TDM::WriteCashupLines(const QVector<QStringList> &lines)
{
    // These four values follow the five text fields, in the order of the CUType, CUDateTime,
    // CUSerial and CUUser columns below; every row of the batch gets the same tail.
    const QVariantList tail{QString(QLatin1String("")), GlobVars::TradingDate.startOfDay(), GlobVars::CashupSerial, GlobVars::CashupWaiter};
    QVector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const QStringList &line : lines)
        rows << reportRow(line, 5, tail);
    // Each row holds 5 text fields plus 4 tail values, matching the 9 column names.
    DBConnect.insertRows(QStringLiteral("CUReport"),
                         {QStringLiteral("CUDesc"), QStringLiteral("CUFld1"), QStringLiteral("CUFld2"), QStringLiteral("CUFld3"),
                          QStringLiteral("CUFld4"), QStringLiteral("CUType"), QStringLiteral("CUDateTime"), QStringLiteral("CUSerial"),
                          QStringLiteral("CUUser")},
                         rows);
}

void TDM::WriteDayEndLines(const QVector<QStringList> &lines)
{
    // User, date and serial follow the five text fields in the order of DEUser, DEDateTime and
    // DESerial below, giving 8 values per row.
    const QVariantList tail{GlobVars::CurrentUser, GlobVars::TradingDate.startOfDay(), GlobVars::DayEndSerial};
    QVector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const QStringList &line : lines)
        rows << reportRow(line, 5, tail);
    DBConnect.insertRows(QStringLiteral("DEReport"),
                         {QStringLiteral("DEDesc"), QStringLiteral("DEFld1"), QStringLiteral("DEFld2"), QStringLiteral("DEFld3"),
                          QStringLiteral("DEFld4"), QStringLiteral("DEUser"), QStringLiteral("DEDateTime"), QStringLiteral("DESerial")},
                         rows);
}

qint64 TDM::UpdatePrintXFile(const QString &PrType)
{
    // Takes its lines from TRawPrint::PrintLines().
    return UpdatePrintXFile(PrType, TRawPrint::PrintLines());
}

qint64 TDM::UpdatePrintXFile(const QString &PrType, const QStringList &lines)
{
    // Every line that prints is kept, however long the slip: the reprint must be the same slip.
    QStringList kept;
    kept.reserve(lines.size());
    // Empty lines are left out before the rest are joined with CR LF into PrMemo.
    for (const QString &line : lines)
        if (!line.isEmpty())
            kept << line;
    // The date comes from SlipDate and the time from SlipTime with its milliseconds removed, so
    // 14:03:27.450 becomes 14:03:27.000.
    const QDateTime printed(GlobVars::SlipDate.date(), GlobVars::SlipTime.time().addMSecs(-GlobVars::SlipTime.time().msec()));
    // PrSerial is the cashup serial for type "C" and the day-end serial for any other type; the
    // caller gets back whatever DBConnect.insert returns.
    return DBConnect.insert(QStringLiteral("DOPrint"),
                            {{QStringLiteral("PrType"), PrType},
                             {QStringLiteral("PrUser"), QString(QLatin1String(""))},
                             {QStringLiteral("PrSuper"), GlobVars::CurrentUser},
                             {QStringLiteral("PrDate"), printed},
                             {QStringLiteral("PrMemo"), kept.join(QStringLiteral("\r\n"))},
                             {QStringLiteral("PrTill"), TerminalName()},
                             {QStringLiteral("PrSerial"), PrType == QLatin1String("C") ? GlobVars::CashupSerial : GlobVars::DayEndSerial}});
}

bool TDM::RefusePost(const QString &refusal)
{
    // An empty refusal means the post may go ahead; otherwise the text is shown and true tells the
    // caller to stop the post.
    if (refusal.isEmpty())
        return false;
    ShowNotify(refusal, 1, 1, true);
    return true;
}

// Returns the message of the first failing rule, or an empty string when the row may be posted.
// UId <> ownId keeps the row being edited out of both duplicate checks, so a user keeps their own
// PIN and name.
QString TDM::qUsersBeforePost(const QString &name, const QString &pin, int ownId)
{
    if (name.isEmpty())
        return QStringLiteral("User Name cannot be blank");
    if (pin.isEmpty())
        return QStringLiteral("User PIN cannot be blank");
    if (DBConnect.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Pin = ? AND UId <> ?"), {pin, ownId}).toInt() > 0)
        return QStringLiteral("User PIN already in use");
    // The name check ignores case through the dialect, so "Ann" and "ann" count as the same name;
    // the PIN check is an exact match.
    if (DBConnect.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE ") + DBConnect.dialect().equalsIgnoringCase(QStringLiteral("Name")) +
                             QStringLiteral(" AND UId <> ?"),
                         {name, ownId})
            .toInt() > 0)
        return QStringLiteral("User NAME already in use");
    return QString();
}

QString TDM::qUoMBeforePost(const QString &name, const QString &units, const QString &symbol)
{
    if (name.isEmpty())
        return QStringLiteral("UOM Name cannot be blank");
    if (units.isEmpty())
        return QStringLiteral("UOM units cannot be blank");
    if (symbol.isEmpty())
        return QStringLiteral("UOM symbol cannot be blank");
    return QString();
}

int TDM::qUoMNewRecord()
{
    // The next index is one past the highest in use, or 1 on an empty table; gaps left by deleted
    // rows are not reused.
    return DBConnect.scalar(QStringLiteral("SELECT COALESCE(MAX(UOMIdx), 0) FROM UOM")).toInt() + 1;
}

QString TDM::qModDetBeforePost(const QString &modHeadName)
{
    return modHeadName.isEmpty() ? QStringLiteral("Modifier Name cannot be blank") : QString();
}

std::pair<QString, QString> TDM::qCapWorkBeforePost()
{
    // Hands back the slip type and waiter held in the globals.
    return {GlobVars::CapSlipType, GlobVars::CapSlipWaiter};
}

TDM::AdjItem TDM::qStkAdjBeforePost(const QString &desc, const AdjItem &fallback)
{
    // The description must match exactly, capitals too, whatever the engine's collation.
    const SqlDialect::Condition named = DBConnect.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkDesc"), desc);
    // The dialect's condition only narrows the rows; the loop below keeps the first row, by ID,
    // whose StkDesc equals desc exactly.
    QSqlQuery rows = DBConnect.exec(QStringLiteral("SELECT StkCode, StkS2Level, StkDesc FROM Stock WHERE ") + named.sql + QStringLiteral(" ORDER BY ID"), named.values);
    while (rows.next())
        if (rows.value(2).toString() == desc)
            return {rows.value(0).toString(), rows.value(1).toDouble()};
    DBConnect.throwIfReadFailed(rows);
    // With no exact match, the caller's fallback is returned as given.
    return fallback;
}

bool TDM::qEmailsBeforeInsert()
{
    // A new recipient may be added only while fewer than 10 rows exist.
    return DBConnect.scalar(QStringLiteral("SELECT COUNT(*) FROM MailAddy")).toInt() < 10;
}
