#pragma once
// TDM: the back office's data module. It owns the one connection every page works on and brings a
// database up to date at start-up: create it when the server lacks it, build the schema from
// "POS-Schema.txt" when table System is missing, seed an empty database, and migrate the columns.

#include "platform/Database.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    Database DBConnect;

    // "CnctDbx.txt" in folder: the first line, complemented, is the database name. A missing file
    // is written with the complemented default "Kelvoran". Returns the name; throws std::runtime_error
    // when the file cannot be read or written.
    static QString ReadDatabaseName(const QDir &folder = QDir::current());
    static inline const char *DefaultDatabaseName = "Kelvoran";
    // A database name must be a plain identifier, since it names a file or a server database.
    static bool IsValidDatabaseName(const QString &name);

    // Creates the database GlobVars::DBName on the server of Utils::ConnectionString when it is missing;
    // true when it made it. Throws DbError. Given the station's name, on a server that refuses a connection
    // to a missing database (PostgreSQL) the station's own connection is tried first: when it opens, the
    // database is there, the server's maintenance database is not asked and Connect keeps that connection.
    bool CreateDBOnly(const QString &stationName = QString());
    // Shows the server dialog until a choice connects (then stores it and returns true) or it is cancelled.
    bool SetupServer(const QString &stationName);
    // Connects DBConnect with Utils::ConnectionString (or keeps the connection CreateDBOnly opened for the
    // same settings and station). Throws DbError.
    void Connect(const QString &stationName);
    // Builds the schema from "POS-Schema.txt" in folder, else beside the program, when table System is
    // missing. A missing or failing script is reported and ends the program (ProgramEnd).
    void CreateDatabase(const QDir &folder = QDir::current());
    // Adds a column the table lacks / changes a column's type; a failure is reported and the caller goes on.
    void CreateColumn(const QString &tableName, const QString &columnName, const QString &columnType);
    // knownWidths: the text columns' widths read beforehand (textColumnWidths), so that a column already
    // wide enough is not asked about again.
    void ModifyColumn(const QString &tableName, const QString &columnName, const QString &columnType,
                      const QHash<QString, int> *knownWidths = nullptr);
    void CreateModFields();
    // Seeds the default rows of an empty database. The settings row takes the shop's name and its reseller's
    // name and contact from the machine settings where they are set (ShopIdentity); one that cannot be
    // stored is shown, and the row takes the default instead.
    void DBDefaultValues();

    // The PIN the first user is seeded with: the machine setting Marqueta\Setup\InitialPin, else "749". A
    // setting that is made but cannot be used (not 1 to 10 digits, or not readable) gives "749", and refusal,
    // when given, says so in the words of the first start; it is left empty otherwise.
    static QString InitialPin(QString *refusal = nullptr);

    // ---- Document counters, the event log and the stored slips (DModuleCounters.cpp) ----

    // The program's one clock: every page and rule stamps and dates by it (log rows, stored slips, stock
    // operations, purchases, payments, report titles and "Printed:" lines); tests pin it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // Now() of the program's data module (the one made last of those alive), for what has no data module
    // at hand: the report launchers and forms, and the rules made without a clock of their own. The
    // station's time while there is none.
    static QDateTime programNow();
    // The station written into the log rows and stored slips (Utils::TerminalName when empty).
    QString StationName;
    QString TerminalName() const;

    // The running numbers of the settings row. Get reads the current value (null reads as 0);
    // Set advances it by one in a single statement, a null value becoming 1. Errors are thrown as
    // DbError, except SetCUSerNo, which shows "Cashup CU Update Error: " and goes on.
    int GetInvNo();
    void SetInvNo();
    int GetCrnNo();
    void SetCrnNo();
    int GetCUSerNo();
    void SetCUSerNo();
    int GetDESerNo();
    void SetDESerNo();
    int GetCarcSeq();
    void SetCarcSeq();
    // Reads and advances a counter as one step, so two stations never get the same number:
    // returns the value before the advance. Joins the caller's transaction when one is open.
    enum class Counter { InvoiceNo, CreditNoteNo, CUSerial, DESerial, CarcSeq, ReceiptNo };
    int TakeCounter(Counter counter);
    // The same step for the counters that hold the last number given (InvoiceNo, which the tills
    // share, and ReceiptNo): returns the new number, the one after the last.
    int TakeNextNumber(Counter counter) { return TakeCounter(counter) + 1; }

    // One SysLog row: the station, today's date and the time "HH:mm" are added; every text is cut to
    // its column. Errors are thrown.
    void AddLogEntry(int LogType, const QString &LogMsg, const QString &LogUser, const QString &LogAuth, const QString &LogFunc);

    // The preset recipients: MailNames, MailAddresses (first ten rows of MailAddy) and MailTo.
    void LoadMailArray();

    // One line of a stored waiter cash-up (CUReport) or day end (DEReport), under the serial, waiter,
    // user and trading date of the program-wide values.
    void WriteCashup(const QString &CUDesc, const QString &CUFld1, const QString &CUFld2 = QString(),
                     const QString &CUFld3 = QString(), const QString &CUFld4 = QString());
    void WriteDayEnd(const QString &DEDesc, const QString &DEFld1, const QString &DEFld2 = QString(),
                     const QString &DEFld3 = QString(), const QString &DEFld4 = QString());
    // All lines of one stored slip at once: each entry holds the description and up to four fields.
    // The same rows as line-by-line calls, written with far fewer statements.
    void WriteCashupLines(const QVector<QStringList> &lines);
    void WriteDayEndLines(const QVector<QStringList> &lines);
    // Stores the raw-print line buffer (markup unexpanded) as one DOPrint row of type PrType: every
    // non-empty line, joined by CR LF. Returns the row's PrID.
    qint64 UpdatePrintXFile(const QString &PrType);
    qint64 UpdatePrintXFile(const QString &PrType, const QStringList &lines);

    // ---- Rules of the data module's datasets, as plain checks (DModuleCounters.cpp) ----
    // Each check returns the refusal text, empty when the row may be posted. RefusePost shows a
    // refusal the way every dataset did (an Error box that waits) and returns true when there was one.
    static bool RefusePost(const QString &refusal);
    // ownId: the user's own UId when an existing user is edited (-1 for a new one).
    QString qUsersBeforePost(const QString &name, const QString &pin, int ownId = -1);
    static QString qUoMBeforePost(const QString &name, const QString &units, const QString &symbol);
    // UOMIdx of a new unit: the highest in use plus one (1 on an empty table).
    int qUoMNewRecord();
    static QString qModDetBeforePost(const QString &modHeadName);
    static constexpr double NewModAmt = 0.0;  // qModDetNewRecord
    static constexpr double NewInstrAmt = 0.0; // qGenInstrNewRecord
    static double qRMCompBeforePost(double qty, double unitCost) { return qty * unitCost; }
    // WkType and WkWtr of a captured slip: the slip kind and waiter being captured.
    static std::pair<QString, QString> qCapWorkBeforePost();
    // The item a stock adjustment names: StkCode and StkS2Level of the item whose StkDesc equals desc
    // exactly; without one, the fallback's values come back.
    struct AdjItem {
        QString code;
        double prevLevel = 0;
    };
    AdjItem qStkAdjBeforePost(const QString &desc, const AdjItem &fallback);
    // False when MailAddy already holds ten rows: the new address is dropped without a message.
    bool qEmailsBeforeInsert();
    static double qDBPaymentsCalcFields(double DbtHistAmount) { return DbtHistAmount < 0 ? -DbtHistAmount : DbtHistAmount; }
    static double qDBCreditNotesCalcFields(double DbtHistAmount) { return qDBPaymentsCalcFields(DbtHistAmount); }
    static QString qGrvsCalcFields(const QDateTime &PurDate) { return PurDate.toString(QStringLiteral("dd/MM/yyyy")); }

private:
    // The values of a unique index's column held more than once, as one message; empty when none is.
    QString heldMoreThanOnce(const schema::IndexDef &index) const;
    // Runs sql, a change of the schema that several starting stations may make at the same moment, when
    // stillNeeded says so inside a transaction that holds the start's schema lock: the second station
    // finds it made and changes nothing. Throws DbError.
    void changeSchemaOnce(const std::function<bool()> &stillNeeded, const QString &sql);
    // The indexes of the schema (and the item search's) that usable, the database's usable ones, lacks:
    // built by one station at a time, the others going on without them.
    void CreateIndexes(const QSet<QString> &usable);
    // The catalogue CreateDatabase read on a database it left as it was, until CreateModFields takes it.
    std::optional<SqlDialect::Catalogue> m_catalogue;
    // The settings and station of the connection CreateDBOnly opened, until Connect takes it.
    QString openedKey(const QString &stationName) const;
    QString m_openedFor;
    // Removes the database GlobVars::DBName from the server of connection; a failure is left unreported.
    static void dropChosenDatabase(const QString &connection);
};
