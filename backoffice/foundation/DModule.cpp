#include "DModule.h"

#include "backoffice/foundation/ShopIdentity.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/OpenSQLServer.h"
#include "common/ProgramEnd.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"
#include "platform/SchemaScript.h"
#include "platform/TextRules.h"
#include "platform/WholeFile.h"
#include "schema/SchemaIndexes.h"
#include "schema/SchemaTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

const char *DatabaseNameFile = "CnctDbx.txt";
const char *SchemaFile = "POS-Schema.txt";

// Lets queued events run between seeding steps, as the original did.
void letMessagesRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

int rowCount(const Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// The start-up's questions whose answer is mostly "nothing to do", asked in one statement instead of one
// each: each condition (over constants and the bound values) says whether its step may have work. An answer
// only lets a step be skipped; a step with work asks its own question again right before it acts. When the
// statement fails, every step runs as if each had work, and fails or not as it would have alone.
QVector<bool> mayHaveWork(const Database &db, const QStringList &conditions, const QVariantList &values = {})
{
    QStringList columns;
    for (const QString &condition : conditions)
        columns << QStringLiteral("CASE WHEN ") + condition + QStringLiteral(" THEN 1 ELSE 0 END");
    QVector<bool> work(conditions.size(), true);
    try {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")), values);
        if (q.next())
            for (int i = 0; i < conditions.size(); ++i)
                work[i] = q.value(i).toInt() != 0;
    } catch (const DbError &) {
    }
    return work;
}

// The data modules alive, in the order they were made.
QList<const TDM *> &liveModules()
{
    static QList<const TDM *> modules;
    return modules;
}

} // namespace

TDM::TDM()
{
    liveModules().append(this);
}

TDM::~TDM()
{
    liveModules().removeOne(this);
}

QDateTime TDM::programNow()
{
    return liveModules().isEmpty() ? QDateTime::currentDateTime() : liveModules().last()->Now();
}

QString TDM::ReadDatabaseName(const QDir &folder)
{
    QFile file(folder.filePath(QLatin1String(DatabaseNameFile)));
    QByteArray line;
    if (!file.exists()) {
        line = InvertBits(QByteArray(DefaultDatabaseName));
        const QString failure = writeWholeFile(file.fileName(), line + "\r\n");
        if (!failure.isEmpty())
            throw std::runtime_error(("I/O error: " + failure).toStdString());
    } else {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("I/O error: cannot read " + file.fileName()).toStdString());
        const QByteArray all = file.readAll();
        // The first line, without its line end. A complemented CR or LF is never 13 or 10 itself.
        qsizetype end = all.indexOf('\n');
        line = end < 0 ? all : all.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return QString::fromLatin1(InvertBits(line));
}

bool TDM::IsValidDatabaseName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return identifier.match(name).hasMatch();
}

bool TDM::CreateDBOnly(const QString &stationName)
{
    if (!IsValidDatabaseName(GlobVars::DBName))
        throw DbError(QStringLiteral("The database name \"%1\" in %2 is not valid: use letters, digits and _ only")
                          .arg(TextRules::shown(GlobVars::DBName), QLatin1String(DatabaseNameFile)));
    QString error;
    ConnectionParams params = ConnectionString::parse(Utils::ConnectionString, &error);
    if (!params.isValid())
        throw DbError(error);
    params.catalog = GlobVars::DBName;
    const SqlDialect *dialect = SqlDialect::forProvider(params.provider);
    m_openedFor.clear();
    if (!stationName.isEmpty() && dialect->connectWaitMs() > 0) {
        // A later start finds its database at once; only a connection that fails (a new database, or a
        // server that refuses the station) goes the long way through the maintenance database, which
        // then says why. A server that let the whole wait pass unanswered would only be waited for again.
        QElapsedTimer waited;
        waited.start();
        try {
            DBConnect.open(params, stationName);
            m_openedFor = openedKey(stationName);
            return false;
        } catch (const DbError &) {
            if (waited.elapsed() >= dialect->connectWaitMs())
                throw;
        }
    }
    return dialect->createDatabaseIfMissing(params);
}

QString TDM::openedKey(const QString &stationName) const
{
    return Utils::ConnectionString + QLatin1Char('\n') + GlobVars::DBName + QLatin1Char('\n') + stationName;
}

bool TDM::SetupServer(const QString &stationName)
{
    // A choice is stored only once it has connected: a wrong server never locks the station out,
    // the dialog simply comes back.
    for (;;) {
        const QString chosen = SelectSQLServer();
        if (chosen.isEmpty())
            return false;
        Utils::ConnectionString = chosen;
        bool created = false;
        // A choice the station cannot keep leaves nothing on the server: the database made for it goes again.
        auto undo = [&] {
            DBConnect.close();
            if (created)
                dropChosenDatabase(chosen);
            Utils::ConnectionString.clear();
        };
        try {
            created = CreateDBOnly(stationName);
            Connect(stationName);
        } catch (const DbError &e) {
            undo();
            ShowNotify(QStringLiteral("Database Create/Initialise Error\r\r") + e.message(), 1, 1, true);
            continue;
        }
        try {
            Utils::WriteConnectionSettings();
        } catch (...) {
            undo();
            throw;
        }
        return true;
    }
}

void TDM::dropChosenDatabase(const QString &connection)
{
    ConnectionParams params = ConnectionString::parse(connection);
    params.catalog = GlobVars::DBName;
    try {
        SqlDialect::forProvider(params.provider)->dropDatabase(params);
    } catch (const DbError &) {
        // The station's own failure is the one to report; an empty database is all that stays.
    }
}

void TDM::Connect(const QString &stationName)
{
    m_catalogue.reset();
    const bool opened = !m_openedFor.isEmpty() && m_openedFor == openedKey(stationName) && DBConnect.isOpen();
    m_openedFor.clear();
    if (opened)
        return;
    QString error;
    ConnectionParams params = ConnectionString::parse(Utils::ConnectionString, &error);
    if (!params.isValid())
        throw DbError(error);
    params.catalog = GlobVars::DBName;
    DBConnect.open(params, stationName);
}

void TDM::CreateDatabase(const QDir &folder)
{
    // The catalogue the migration reads tells whether the schema is there: read once, for both.
    m_catalogue.reset();
    try {
        m_catalogue = DBConnect.dialect().catalogue(DBConnect.handle());
    } catch (const DbError &) {
    }
    if (m_catalogue && m_catalogue->tables ? m_catalogue->tables->contains(QStringLiteral("system"))
                                           : DBConnect.dialect().tableExists(DBConnect.handle(), QStringLiteral("System")))
        return;
    m_catalogue.reset();

    QFile file(Utils::StationOrProgramFile(folder, QLatin1String(SchemaFile)));
    if (!file.exists()) {
        ShowNotify(GlobVars::ApplicationTitle + QStringLiteral("\r\rSYSTEM ERROR 01\r\rCannot create database.\rSchema not found\rApplication terminated"),
                   1, 1, true);
        throw ProgramEnd(1);
    }
    QString failure;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
    } else {
        const QString plain = QString::fromUtf8(InvertBits(file.readAll()));
        const QStringList statements = SchemaScript::statementsFor(plain, DBConnect.dialect());
        if (statements.isEmpty()) {
            failure = QStringLiteral("%1 holds no schema for the %2").arg(QLatin1String(SchemaFile), DBConnect.dialect().displayName());
        } else {
            // One transaction: a script that fails part-way leaves no half-made schema behind.
            try {
                Transaction transaction(DBConnect);
                for (const QString &statement : statements)
                    DBConnect.execDirect(statement);
                transaction.commit();
            } catch (const DbError &e) {
                failure = e.message();
            }
        }
    }
    if (!failure.isEmpty()) {
        ShowNotify(QStringLiteral("Database create error\r") + failure, 1, 1, true);
        throw ProgramEnd(1);
    }
}

void TDM::changeSchemaOnce(const std::function<bool()> &stillNeeded, const QString &sql)
{
    Transaction transaction(DBConnect);
    const QString lock = DBConnect.dialect().lockSchemaChangeSql();
    if (!lock.isEmpty())
        DBConnect.exec(lock);
    if (stillNeeded())
        DBConnect.execDirect(sql);
    transaction.commit();
}

void TDM::CreateColumn(const QString &tableName, const QString &columnName, const QString &columnType)
{
    try {
        const SqlDialect &dialect = DBConnect.dialect();
        const auto missing = [&] { return !dialect.columnExists(DBConnect.handle(), tableName, columnName); };
        if (missing())
            changeSchemaOnce(missing, dialect.addColumnSql(tableName, columnName, dialect.translateType(columnType)));
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Field CREATE Error: ") + e.message(), 1, 1, true);
    }
}

void TDM::ModifyColumn(const QString &tableName, const QString &columnName, const QString &columnType,
                       const QHash<QString, int> *knownWidths)
{
    try {
        const SqlDialect &dialect = DBConnect.dialect();
        const QString type = dialect.translateType(columnType);
        // Altering a column locks its whole table against the tills, even when nothing changes.
        if (knownWidths) {
            const std::optional<int> wanted = SqlDialect::varcharWidth(type);
            if (wanted && knownWidths->value(QStringLiteral("%1.%2").arg(tableName, columnName).toLower(), -1) >= *wanted)
                return;
        }
        const auto narrower = [&] { return !dialect.columnHasType(DBConnect.handle(), tableName, columnName, type); };
        if (!narrower())
            return;
        const QString sql = dialect.alterColumnTypeSql(tableName, columnName, type);
        if (!sql.isEmpty())
            changeSchemaOnce(narrower, sql);
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Field MODIFY Error: ") + e.message(), 1, 1, true);
    }
}

QString TDM::heldMoreThanOnce(const schema::IndexDef &index) const
{
    // Compared as the pages compare them: the values a shop must mend before the index can be made.
    const QString column = QLatin1String(index.columns);
    const QString folded = DBConnect.dialect().foldedCase(column);
    const int shown = 20;
    QStringList held;
    int more = 0;
    QSqlQuery q = DBConnect.exec(QStringLiteral("SELECT MIN(%1), COUNT(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %3 HAVING COUNT(*) > 1 ORDER BY MIN(%1)")
                                     .arg(column, QLatin1String(index.table), folded));
    while (q.next()) {
        if (held.size() < shown)
            held << QStringLiteral("\"%1\" %2 times").arg(q.value(0).toString()).arg(q.value(1).toInt());
        else
            ++more;
    }
    DBConnect.throwIfReadFailed(q);
    if (held.isEmpty())
        return QString();
    if (more > 0)
        held << QStringLiteral("and %1 more").arg(more);
    return QStringLiteral("%1 not made: %2.%3 holds values more than once (case ignored): %4.\rEvery row is kept; the index is made at the first start after "
                          "each value is held once.")
        .arg(QLatin1String(index.name), QLatin1String(index.table), column, held.join(QStringLiteral(", ")));
}

namespace {

// The lock of the station that builds the start's indexes, held by this session from a successful try
// until it goes; where the engine needs none, always held.
class IndexBuildLock
{
public:
    explicit IndexBuildLock(const Database &db) : m_db(db)
    {
        const QString sql = db.dialect().tryLockForSessionSql();
        m_needed = !sql.isEmpty();
        m_held = !m_needed || sqlFlag(db.scalar(sql, {Key}));
    }
    ~IndexBuildLock()
    {
        if (!m_needed || !m_held)
            return;
        try {
            m_db.scalar(m_db.dialect().unlockForSessionSql(), {Key});
        } catch (const DbError &) {
            // The session is gone, and the lock went with it.
        }
    }
    IndexBuildLock(const IndexBuildLock &) = delete;
    IndexBuildLock &operator=(const IndexBuildLock &) = delete;
    bool held() const { return m_held; }

private:
    static inline const QString Key = QStringLiteral("marqueta start indexes");
    const Database &m_db;
    bool m_needed = false;
    bool m_held = false;
};

} // namespace

void TDM::CreateIndexes(const QSet<QString> &usable)
{
    const SqlDialect &dialect = DBConnect.dialect();
    const bool postgres = dialect.engine() == SqlDialect::Engine::PostgreSQL;
    // The item searches look for the typed text anywhere in description, code and department. On PostgreSQL a
    // trigram index answers them without reading every item; where the server lacks the extension the
    // searches still work, only slower, so a failure there is not reported.
    const QString search = QStringLiteral("ix_stock_search");
    std::vector<const schema::IndexDef *> missing;
    for (const schema::IndexDef &index : schema::allIndexes())
        if (!usable.contains(QString::fromLatin1(index.name).toLower()) && !dialect.createIndexSql(index, true).isEmpty())
            missing.push_back(&index);
    // Once all exist nothing runs: the statements would print a notice at every start, and a station's
    // login may lack the right to run them.
    const bool searchMissing = postgres && !usable.contains(search);
    // What an earlier version indexed and nothing asks any more only slows the tills' writes.
    QStringList retired;
    for (const char *name : schema::retiredIndexes())
        if (usable.contains(QString::fromLatin1(name).toLower()))
            retired << QString::fromLatin1(name);
    if (missing.empty() && !searchMissing && retired.isEmpty())
        return;

    // Several stations may start at the same moment. One of them builds what is missing while the others go
    // on without it: two builds at once wait for each other on the server until one of them fails. An index
    // that cannot be made is reported and the start-up goes on, as with a column. On PostgreSQL each is built
    // concurrently, so tills trading meanwhile are not held up while a large table is indexed; a build that
    // was cut off leaves an invalid index under its name, which the builder removes first, once no session
    // is building it.
    std::optional<IndexBuildLock> lock;
    QSet<QString> abandoned;
    QSet<QString> made;
    try {
        lock.emplace(DBConnect);
        if (!lock->held())
            return;
        // Read again under the lock: what a station built meanwhile is not built twice.
        made = dialect.indexNames(DBConnect.handle());
        abandoned = dialect.abandonedIndexNames(DBConnect.handle());
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Index CREATE Error: ") + e.message(), 1, 1, true);
        return;
    }
    auto clearAbandoned = [&](const QString &name) {
        if (abandoned.contains(name.toLower()))
            DBConnect.execDirect(dialect.dropIndexSql(name));
    };
    for (const schema::IndexDef *index : missing) {
        const QString name = QString::fromLatin1(index->name);
        if (made.contains(name.toLower()))
            continue;
        try {
            // A unique index waits for the rows to allow it: the duplicates are named, every row is kept.
            if (index->key == schema::IndexKey::UniqueIgnoringCase) {
                const QString held = heldMoreThanOnce(*index);
                if (!held.isEmpty()) {
                    ShowNotify(QStringLiteral("Index CREATE Error: ") + held, 1, 1, true);
                    continue;
                }
            }
            clearAbandoned(name);
            DBConnect.execDirect(dialect.createIndexSql(*index, true, postgres));
        } catch (const DbError &e) {
            ShowNotify(QStringLiteral("Index CREATE Error: ") + e.message(), 1, 1, true);
        }
    }
    for (const QString &name : retired) {
        if (!made.contains(name.toLower()))
            continue;
        try {
            DBConnect.execDirect(dialect.dropIndexSql(name));
        } catch (const DbError &e) {
            ShowNotify(QStringLiteral("Index DROP Error: ") + e.message(), 1, 1, true);
        }
    }
    if (searchMissing && !made.contains(search)) {
        try {
            if (DBConnect.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'")).toInt() == 0)
                DBConnect.execDirect(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
            clearAbandoned(search);
            DBConnect.execDirect(QStringLiteral("CREATE INDEX CONCURRENTLY IF NOT EXISTS IX_Stock_Search ON Stock USING gin "
                                                "(StkDesc gin_trgm_ops, StkCode gin_trgm_ops, StkDept gin_trgm_ops) WITH (fastupdate = off)"));
        } catch (const DbError &) {
        }
    }
}

void TDM::CreateModFields()
{
    struct Added {
        const char *table, *column, *type;
    };
    static const Added added[] = {
        {"System", "UpdBStock", "bit"},        {"System", "Loyalty", "bit"},         {"System", "LoyaltyRand", "float"},
        {"System", "SysPrefix", "varchar(10)"}, {"System", "FullCashup", "bit"},      {"System", "TakeON", "bit"},
        {"System", "AutoPLU", "bit"},           {"System", "XtraTip", "bit"},         {"System", "HoldMods", "bit"},
        {"System", "RetDayEnd", "datetime"},    {"System", "DeferTime", "int"},       {"PosCfg", "PolePort", "varchar(10)"},
        {"PosCfg", "FullCashup", "bit"},        {"PosCfg", "ShowImages", "bit"},      {"PosCfg", "FrameRate", "int"},
        {"PosCfg", "IgnoreSuper", "bit"},       {"PosCfg", "CashDesk", "bit"},        {"PosCfg", "CashInstr", "bit"},
        {"Debtors", "DbtPList", "int"},         {"UserProfile", "GrvQty", "bit"},     {"UserProfile", "AdminMain", "bit"},
        {"Users", "Station", "varchar(10)"},    {"Stock", "StkPoints", "int"},        {"Stock", "StkLabel", "bit"},
        {"InvHead", "InvPoints", "numeric(7,2)"}, {"InvHead", "InvClName", "varchar(25)"}, {"InvDetails", "InvDetLabel", "bit"},
        {"InvDetails", "InvDetLines", "int"},   {"TemplTbl", "InvDetLabel", "bit"},   {"TemplTbl", "InvDetLines", "int"},
        {"KdsCfg", "ItmSize", "int"},           {"KdsCfg", "ItmColor", "int"},        {"KdsCfg", "ModSize", "int"},
        {"KdsCfg", "ModColor", "int"},          {"Dept", "DeptStartPLU", "int"},      {"Dept", "DeptCurrPLU", "int"},
        // Added on Linux: the signature the upgrader checks before it runs a stored program.
        {"Binaries", "BinSig", "image"},
        // The place of each row of the XL extract, which the file follows.
        {"TTExtract", "XSeq", "int"},
        // The station whose captured cash-up slips a row holds.
        {"CapWork", "WkStation", "varchar(30)"},
    };
    // The columns, the text columns' widths and the indexes already there, read in one go (or, where that
    // read fails, each as it is needed below). Nothing below removes any of them, and each missing one is
    // checked again as it is added.
    std::optional<SqlDialect::Catalogue> catalogue = std::exchange(m_catalogue, std::nullopt);
    try {
        if (!catalogue)
            catalogue = DBConnect.dialect().catalogue(DBConnect.handle());
    } catch (const DbError &) {
    }
    QSet<QString> columns;
    try {
        columns = catalogue ? catalogue->columns : DBConnect.dialect().columnNames(DBConnect.handle());
    } catch (const DbError &) {
    }
    // Tables added on Linux: a database made before them gets them, empty (their indexes follow below).
    static const char *const addedTables[] = {"StationWork"};
    for (const char *name : addedTables) {
        try {
            const schema::TableDef *table = schema::findTable(QString::fromLatin1(name));
            if (!table)
                continue;
            const QString firstColumn = QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(table->columns.front().name)).toLower();
            const auto missing = [&] { return !DBConnect.dialect().tableExists(DBConnect.handle(), QLatin1String(name)); };
            if (columns.isEmpty() ? missing() : !columns.contains(firstColumn))
                changeSchemaOnce(missing, DBConnect.dialect().createTableSql(*table));
        } catch (const DbError &e) {
            ShowNotify(QStringLiteral("Table CREATE Error: ") + e.message(), 1, 1, true);
        }
    }
    for (const Added &a : added)
        if (!columns.contains(QStringLiteral("%1.%2").arg(QLatin1String(a.table), QLatin1String(a.column)).toLower()))
            CreateColumn(QLatin1String(a.table), QLatin1String(a.column), QLatin1String(a.type));

    // The text columns' widths in one read: a column already as wide as asked costs no question of its own.
    QHash<QString, int> widths;
    try {
        widths = catalogue ? catalogue->widths : DBConnect.dialect().textColumnWidths(DBConnect.handle());
    } catch (const DbError &) {
    }
    ModifyColumn(QStringLiteral("Binaries"), QStringLiteral("BinVersion"), QStringLiteral("varchar(20)"), &widths);
    ModifyColumn(QStringLiteral("OrderDets"), QStringLiteral("OrdDesc"), QStringLiteral("varchar(50)"), &widths);
    // Columns that hold an item code are as wide as Stock.StkCode, so a 16-character code is never cut.
    static const char *const codeColumns[][2] = {
        {"StkAdjustHist", "AdjCode"}, {"StkAdjust", "AdjCode"},      {"QTSelect", "QTCode"},      {"Popups", "PopStock"},
        {"Specials", "SpCode"},       {"StockSlave", "StkSlvMaster"}, {"StockSlave", "StkSlvCode"}, {"OrderAudit", "OrdPLU"},
        {"KDSDets", "KDSPLU"},        {"RMComps", "RMStock"},        {"RMComps", "RMRawItem"},    {"RMUProd", "RMUStkCode"},
        {"RMUProd", "RMUProduct"},
    };
    for (const auto &column : codeColumns)
        ModifyColumn(QLatin1String(column[0]), QLatin1String(column[1]), QStringLiteral("varchar(20)"), &widths);
    // A payment names its GRV by the GRV's whole number.
    ModifyColumn(QStringLiteral("PayHistory"), QStringLiteral("PayHistInvNo"), QStringLiteral("varchar(20)"), &widths);
    // The price lists name their department, as the items do.
    ModifyColumn(QStringLiteral("PriceMatrix"), QStringLiteral("PrDept"), QStringLiteral("varchar(20)"), &widths);
    // The settings row holds what the parameters page accepts: the SMS login of 40 characters (kept
    // complemented, one character for one) and a fifth company line as long as the other four.
    ModifyColumn(QStringLiteral("System"), QStringLiteral("SMSUserName"), QStringLiteral("varchar(40)"), &widths);
    ModifyColumn(QStringLiteral("System"), QStringLiteral("SMSPassword"), QStringLiteral("varchar(40)"), &widths);
    ModifyColumn(QStringLiteral("System"), QStringLiteral("CompLine5"), QStringLiteral("varchar(50)"), &widths);
    // A database made by an earlier version gets the indexes added since; a new one has them all already.
    std::optional<QSet<QString>> indexes;
    try {
        indexes = catalogue ? catalogue->indexes : DBConnect.dialect().indexNames(DBConnect.handle());
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Index CREATE Error: ") + e.message(), 1, 1, true);
    }
    // Without the catalogue nothing is built: an index the read missed would be dropped and built again.
    if (indexes)
        CreateIndexes(*indexes);
    // On SQLite the searches have a full-text index of their own, kept by triggers on Stock. A database made
    // before it gets it once, filled from its items in the same transaction, so no till's write falls between
    // the fill and the triggers; once it is whole nothing runs. A failure is reported: the searches go on
    // without it, reading every item.
    try {
        const QStringList statements = DBConnect.dialect().itemSearchIndexSql(true);
        if (!statements.isEmpty() && !DBConnect.dialect().hasItemSearchIndex(DBConnect.handle())) {
            // Asked again under the write lock: a station starting at the same moment may have made it.
            Transaction transaction(DBConnect);
            if (!DBConnect.dialect().hasItemSearchIndex(DBConnect.handle()))
                for (const QString &statement : statements)
                    DBConnect.execDirect(statement);
            transaction.commit();
        }
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Index CREATE Error: ") + e.message(), 1, 1, true);
    }

    // The values the columns added since were left without, each given its first value once.
    const Database &db = DBConnect;
    const QDateTime today = Now().date().startOfDay();
    struct Fill {
        const char *table, *column;
        QVariant value;
    };
    const Fill fills[] = {
        {"PosCfg", "PolePort", QStringLiteral("None")}, {"Stock", "StkLabel", 0},   {"PosCfg", "FullCashup", 0},    {"PosCfg", "CashInstr", 0},
        {"System", "FullCashup", 0},                    {"System", "OrderNo", 1},   {"System", "RetDayEnd", today}, {"System", "KickIdx", 1},
        {"System", "DeferTime", 30},                    {"System", "HoldMods", 1},  {"UserProfile", "AdminMain", 0}, {"PosCfg", "ShowImages", 0},
        {"PosCfg", "FrameRate", 5},
        // A shop's first day trades on the day it starts: without a stored trading date the first cash-up
        // would select no tender and print no date, and the trading-date dialog would have nothing to show.
        {"System", "TradeDate", today},
    };
    QStringList empty;
    for (const Fill &f : fills)
        empty << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL)").arg(QLatin1String(f.table), QLatin1String(f.column));
    const QVector<bool> work = mayHaveWork(db, empty);
    for (qsizetype i = 0; i < empty.size(); ++i)
        if (work[i])
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(QLatin1String(fills[i].table), QLatin1String(fills[i].column)),
                    {fills[i].value});
}

QString TDM::InitialPin(QString *refusal)
{
    const QString standard = QStringLiteral("749");
    const MachineSettings::Reading stored = MachineSettings::readSetting(MachineSettings::Hive::LocalMachine,
                                                                         QStringLiteral("\\Software\\Marqueta\\Setup"), QStringLiteral("InitialPin"));
    // Only a PIN the pad can type (1 to 10 digits): any other value would leave the new shop's only user
    // unable to log in.
    static const QRegularExpression typeable(QStringLiteral("^[0-9]{1,10}$"));
    const QString pin = stored.value ? QString::fromUtf8(*stored.value).trimmed() : QString();
    if (stored.problem.isEmpty() && typeable.match(pin).hasMatch())
        return pin;
    // An installer who set a PIN believes the station has it, not the one every manual prints: say so. The
    // value itself is not shown, as a PIN is not.
    if (refusal && (!stored.problem.isEmpty() || !pin.isEmpty()))
        *refusal = ShopIdentity::refusedSetting(QStringLiteral("The first user's PIN"), QStringLiteral("InitialPin"),
                                                !stored.problem.isEmpty() ? stored.problem
                                                                          : ShopIdentity::withCommentHint(QStringLiteral("is not 1 to 10 digits"), pin),
                                                QStringLiteral("the PIN %1 for Super").arg(standard),
                                                QStringLiteral("Change it under Users once you are in."));
    return standard;
}

void TDM::DBDefaultValues()
{
    const Database &db = DBConnect;

    // A database seeded before has rows in every seeded table and nothing left to back-fill.
    const QString each = QStringLiteral("SELECT UOMId, UOMIdx FROM UOM WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("UOMName")) +
                         QStringLiteral(" ORDER BY UOMUnits, UOMId") + db.dialect().limitClause(1);
    enum Check { NoUser, NoProfile, NoItemButtons, FewKitchenDisplays, NoDepartmentButtons, NoSettings, NoArea, NoProgram,
                 EachUnindexed, ItemsWithoutUnit, ItemsWithoutDays, PrintsWithoutTill, OldTillInvoices, OldTillTenders };
    const QVector<bool> work = mayHaveWork(
        db,
        {QStringLiteral("NOT EXISTS (SELECT 1 FROM Users)"), QStringLiteral("NOT EXISTS (SELECT 1 FROM UserProfile)"),
         QStringLiteral("NOT EXISTS (SELECT 1 FROM QTSelect)"), QStringLiteral("(SELECT COUNT(*) FROM KdsCfg) < 6"),
         QStringLiteral("NOT EXISTS (SELECT 1 FROM QTDSelect)"), QStringLiteral("NOT EXISTS (SELECT 1 FROM System)"),
         QStringLiteral("NOT EXISTS (SELECT 1 FROM Areas)"), QStringLiteral("NOT EXISTS (SELECT 1 FROM Binaries)"),
         QStringLiteral("(SELECT UOMIdx FROM (") + each + QStringLiteral(") e) IS NULL"),
         QStringLiteral("EXISTS (SELECT 1 FROM Stock WHERE StkUOM IS NULL)"), QStringLiteral("EXISTS (SELECT 1 FROM Stock WHERE StkAvail IS NULL)"),
         // What older tills left finds no row in most shops, and an EXISTS that finds none reads all it
         // could have found: these three ask exactly what their partial indexes hold. The old till name
         // in any case, as the old server's collation matched it, on both engines.
         QStringLiteral("EXISTS (SELECT 1 FROM DOPrint WHERE %1)").arg(QLatin1String(schema::SlipWithoutTillCondition)),
         QStringLiteral("EXISTS (SELECT 1 FROM InvHead WHERE %1)").arg(db.dialect().textIgnoringCase(schema::OldTillInvoiceCondition)),
         QStringLiteral("EXISTS (SELECT 1 FROM InvTender WHERE %1)").arg(db.dialect().textIgnoringCase(schema::OldTillTenderCondition))},
        {QStringLiteral("Each")});

    // 1. The first user, at every station: without one the Users page refuses to store the user's new PIN.
    if (work[NoUser] && rowCount(db, QStringLiteral("Users")) == 0) {
        QString refusedPin;
        db.insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Super")},
                                            {QStringLiteral("uProfile"), QStringLiteral("Manager")},
                                            {QStringLiteral("Pin"), InitialPin(&refusedPin)},
                                            {QStringLiteral("Station"), QStringLiteral("All")}});
        if (!refusedPin.isEmpty())
            ShowNotify(refusedPin, 1, 1, true);
    }
    letMessagesRun();

    // 2. The manager's profile with every right of the profile (GrvQty, which the tills read, among them);
    // AdminMain grants nothing and is left to the migration, which sets it to 0.
    if (work[NoProfile] && rowCount(db, QStringLiteral("UserProfile")) == 0) {
        SqlValues values{{QStringLiteral("Name"), QStringLiteral("Manager")}, {QStringLiteral("UserLevel"), 10}};
        for (const schema::ColumnDef &c : schema::findTable(u"UserProfile")->columns)
            if (c.type == schema::ColumnType::Bit && qstrcmp(c.name, "AdminMain") != 0)
                values.push_back({QLatin1String(c.name), true});
        db.insert(QStringLiteral("UserProfile"), values);
    }
    letMessagesRun();

    // 3. The item buttons of the tills' touch screen.
    if (work[NoItemButtons] && rowCount(db, QStringLiteral("QTSelect")) == 0) {
        Transaction t(DBConnect);
        for (int i = 0; i <= 44; ++i)
            db.insert(QStringLiteral("QTSelect"), {{QStringLiteral("QTIdx"), i}, {QStringLiteral("QTDesc"), QStringLiteral("---")},
                                                   {QStringLiteral("QTCode"), QStringLiteral("0")}, {QStringLiteral("QTBtnColor"), 8544047},
                                                   {QStringLiteral("QTFontColor"), 16777215}});
        t.commit();
    }
    letMessagesRun();

    // 4. Six kitchen displays.
    for (int rows = work[FewKitchenDisplays] ? rowCount(db, QStringLiteral("KdsCfg")) : 6; rows < 6; ++rows)
        db.insert(QStringLiteral("KdsCfg"), {{QStringLiteral("KdsName"), QString(QLatin1String(""))}, {QStringLiteral("KdsRouting"), QString(QLatin1String(""))}});
    letMessagesRun();

    // 5. The department buttons.
    if (work[NoDepartmentButtons] && rowCount(db, QStringLiteral("QTDSelect")) == 0) {
        Transaction t(DBConnect);
        for (int i = 1; i <= 48; ++i)
            db.insert(QStringLiteral("QTDSelect"), {{QStringLiteral("QTdIdx"), i}, {QStringLiteral("QTdDesc"), QStringLiteral("---")},
                                                    {QStringLiteral("QTdCode"), QStringLiteral("0")}, {QStringLiteral("QTdBtnColor"), 8544047},
                                                    {QStringLiteral("QTdFontColor"), 16777215}});
        t.commit();
    }
    letMessagesRun();

    // 6-8. The settings row, and with it the first till and back-office station: together or not at all,
    // since they are seeded only while the settings row is missing.
    QStringList refusedSettings;
    if (work[NoSettings] && rowCount(db, QStringLiteral("System")) == 0) {
        Transaction t(DBConnect);
        const QString empty(QLatin1String(""));
        // The shop's name and its reseller's details from the machine settings, when the installer gave them.
        const ShopIdentity::Seeds shop = ShopIdentity::fromMachineSettings();
        refusedSettings = shop.refusals;
        SqlValues settings{{QStringLiteral("Company"), InvertBits(shop.company)},
                           {QStringLiteral("CompLine1"), empty}, {QStringLiteral("CompLine2"), empty},
                           {QStringLiteral("CompLine3"), empty}, {QStringLiteral("CompLine4"), empty},
                           {QStringLiteral("InvoiceNo"), 0}, {QStringLiteral("CreditNoteNo"), 0}, {QStringLiteral("ReceiptNo"), 0},
                           {QStringLiteral("CUSerial"), 0}, {QStringLiteral("LaybyNo"), 0}, {QStringLiteral("OrdSeq"), 0},
                           {QStringLiteral("OrderNo"), 0}, {QStringLiteral("ShiftSerial"), 0}, {QStringLiteral("QuoteNo"), 0},
                           {QStringLiteral("IdleTimeout"), 60}, {QStringLiteral("CompImage"), QByteArray("")},
                           {QStringLiteral("VatRate"), 15.0},
                           {QStringLiteral("PT3Perc"), 0.0}, {QStringLiteral("PT4Perc"), 0.0}, {QStringLiteral("PT5Perc"), 0.0}, {QStringLiteral("PT6Perc"), 0.0},
                           {QStringLiteral("DocFooter"), empty},
                           {QStringLiteral("RetailPriceMode"), 0}, {QStringLiteral("CPMode"), 0}, {QStringLiteral("PeBcDecs"), 0},
                           {QStringLiteral("OrdODMins"), 15}, {QStringLiteral("OrdChkMins"), 2}, {QStringLiteral("NoOfSlips"), 1},
                           {QStringLiteral("SlipFeed"), 2}, {QStringLiteral("SaleMode"), 0}, {QStringLiteral("KickIdx"), 1},
                           {QStringLiteral("LSUStat"), true},
                           {QStringLiteral("KitchenPrinter"), QStringLiteral("Printer 1")}, {QStringLiteral("BarPrinter"), QStringLiteral("Printer 2")},
                           {QStringLiteral("Printer3"), QStringLiteral("Printer 3")}, {QStringLiteral("Printer4"), QStringLiteral("Printer 4")},
                           {QStringLiteral("Printer5"), QStringLiteral("Printer 5")}, {QStringLiteral("Printer6"), QStringLiteral("Printer 6")},
                           {QStringLiteral("CutOffTime"), QStringLiteral("11:00")},
                           // Cash is taken from the first day: the parameters are saved only while a payment type
                           // is enabled, and a shop that changes one setting should not be refused for another.
                           {QStringLiteral("EnPt1"), true},
                           // The kitchen display's order headers by age (black text): green, yellow, orange, red
                           // after 5, 10 and 15 minutes.
                           {QStringLiteral("Slot1"), 5}, {QStringLiteral("Slot2"), 10}, {QStringLiteral("Slot3"), 15},
                           {QStringLiteral("Color1"), 0x00FF00}, {QStringLiteral("Color2"), 0x00FFFF},
                           {QStringLiteral("Color3"), 0x00A5FF}, {QStringLiteral("Color4"), 0x0000FF}};
        if (!shop.varName.isEmpty())
            settings.push_back({QStringLiteral("VARName"), InvertBits(shop.varName)});
        if (!shop.varContact.isEmpty())
            settings.push_back({QStringLiteral("VARContact"), InvertBits(shop.varContact)});
        db.insert(QStringLiteral("System"), settings);

        if (rowCount(db, QStringLiteral("PosCfg")) == 0)
            db.insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), empty}, {QStringLiteral("PosStn"), QStringLiteral("1")},
                                                 {QStringLiteral("StartMode"), 2}, {QStringLiteral("SecScr"), false},
                                                 {QStringLiteral("ScrNo"), 1}, {QStringLiteral("PolePort"), QStringLiteral("None")},
                                                 {QStringLiteral("UsePole"), false}, {QStringLiteral("PriceList"), 1},
                                                 {QStringLiteral("UseDefaultCats"), true}, {QStringLiteral("RepeatLogin"), false},
                                                 {QStringLiteral("FullCashup"), true}, {QStringLiteral("PrintOpts"), false},
                                                 {QStringLiteral("PrntDBCapList"), false}, {QStringLiteral("PrntPettyCapList"), false},
                                                 {QStringLiteral("CorrelateCard"), false}});
        if (rowCount(db, QStringLiteral("AdmCfg")) == 0)
            db.insert(QStringLiteral("AdmCfg"), {{QStringLiteral("AdmName"), empty}, {QStringLiteral("AdmStn"), QStringLiteral("1")}});
        t.commit();
    }
    // A setting that could not be taken is said once the row is stored: the start goes on with the default.
    for (const QString &refusal : refusedSettings)
        ShowNotify(refusal, 1, 1, true);
    letMessagesRun();

    // 9. The delivery area "None".
    if (work[NoArea] && rowCount(db, QStringLiteral("Areas")) == 0)
        db.insert(QStringLiteral("Areas"), {{QStringLiteral("AreaName"), QStringLiteral("None")}, {QStringLiteral("AreaAmt"), 0.0}});
    letMessagesRun();

    // 10. The program store's first row.
    if (work[NoProgram] && rowCount(db, QStringLiteral("Binaries")) == 0)
        db.insert(QStringLiteral("Binaries"), {{QStringLiteral("BinName"), QStringLiteral("Marqueta POS")},
                                               {QStringLiteral("BinVersion"), QStringLiteral("1.0.0.0")},
                                               {QStringLiteral("BinData"), QByteArray("")}});
    letMessagesRun();

    // 11. The unit "Each", given to every item without a unit. It takes its index by the rule of every new
    // unit; one stored without (by an earlier version) keeps its id as index, which items already hold,
    // unless a later unit took that number meanwhile.
    if (work[EachUnindexed] || work[ItemsWithoutUnit]) {
        QSqlQuery eachRow = db.exec(each, {QStringLiteral("Each")});
        QVariant eachIndex;
        if (!eachRow.next()) {
            eachIndex = qUoMNewRecord();
            db.insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Each")}, {QStringLiteral("UOMSymbol"), QStringLiteral("ea")},
                                              {QStringLiteral("UOMUnits"), 1}, {QStringLiteral("UOMIdx"), eachIndex}});
        } else if (eachRow.value(1).isNull()) {
            const int eachId = eachRow.value(0).toInt();
            const bool taken = db.scalar(QStringLiteral("SELECT COUNT(*) FROM UOM WHERE UOMIdx = ?"), {eachId}).toInt() > 0;
            eachIndex = taken ? qUoMNewRecord() : eachId;
            db.exec(QStringLiteral("UPDATE UOM SET UOMIdx = ? WHERE UOMId = ?"), {eachIndex, eachId});
        } else {
            eachIndex = eachRow.value(1).toInt();
        }
        db.exec(QStringLiteral("UPDATE Stock SET StkUOM = ? WHERE StkUOM IS NULL"), {eachIndex});
    }
    letMessagesRun();

    // 12-15. Values older tills left empty or spelt differently.
    if (work[ItemsWithoutDays])
        db.exec(QStringLiteral("UPDATE Stock SET StkAvail = ? WHERE StkAvail IS NULL"), {QStringLiteral("1111111")});
    if (work[PrintsWithoutTill])
        db.exec(QStringLiteral("UPDATE DOPrint SET PrTill = ? WHERE %1").arg(QLatin1String(schema::SlipWithoutTillCondition)), {QStringLiteral("TILL1")});
    if (work[OldTillInvoices])
        db.exec(QStringLiteral("UPDATE InvHead SET InvTill = ? WHERE %1").arg(db.dialect().textIgnoringCase(schema::OldTillInvoiceCondition)), {QStringLiteral("TILL1")});
    if (work[OldTillTenders])
        db.exec(QStringLiteral("UPDATE InvTender SET PayStation = ? WHERE %1").arg(db.dialect().textIgnoringCase(schema::OldTillTenderCondition)), {QStringLiteral("TILL1")});
}
