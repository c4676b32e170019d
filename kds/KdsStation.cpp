/*
 * Reads and writes a station's KdsCfg row and the shared System settings, finding the station by
 * its name matched whatever its case. claimStation looks for that row first. Otherwise it takes
 * the lowest free row with a conditional update, or inserts a row when none is free, then loops to
 * read back what it now holds. readConfig defaults and clamps values, so NULLs or non-numbers
 * still give a usable configuration. The saves write back by name; saveDisplaySettings writes the
 * station row and the System age slots in one transaction.
 */
#include "KdsStation.h"

#include "schema/SchemaTables.h"

#include <QSqlQuery>
#include <algorithm>

namespace Kds {

namespace {

// readConfig reads these by index 0 to 13, so the two must change together.
const QString CfgColumns = QStringLiteral(
    "KDSID, KdsName, KdsRouting, KdsRows, KdsCols, KdsBackCol, KdsPlaySound, KdsSoundIdx, KdsMaxScr, KdsLockScr, "
    "ItmSize, ItmColor, ModSize, ModColor");

// Gives the fallback for NULL or any value that does not convert to an int. For example, text
// "abc" in KdsRows reads as 5.
int intOr(const QVariant &v, int fallback)
{
    bool ok = false;
    const int value = v.toInt(&ok);
    return v.isNull() || !ok ? fallback : value;
}

StationConfig readConfig(const QSqlQuery &q)
{
    StationConfig c;
    c.id = q.value(0).toLongLong();
    c.name = q.value(1).toString();
    c.routing = q.value(2).toString().trimmed();
    // The grid's range; a row edited outside the dialog cannot break the screen.
    c.rows = std::clamp(intOr(q.value(3), 5), 1, 6);
    // A stored KdsCols of 20 becomes 15 and 0 becomes 1, while NULL gives the default 2.
    c.cols = std::clamp(intOr(q.value(4), 2), 1, 15);
    c.backColour = intOr(q.value(5), 0);
    c.playSound = sqlFlag(q.value(6));
    // A missing index defaults to 12, which soundFileName maps to no file, so NULL means silence.
    c.soundIdx = intOr(q.value(7), 12);
    c.maxScr = sqlFlag(q.value(8));
    c.lockScr = sqlFlag(q.value(9));
    c.itmSize = intOr(q.value(10), 15);
    c.itmColour = intOr(q.value(11), 0);
    c.modSize = intOr(q.value(12), 15);
    c.modColour = intOr(q.value(13), 0xFF0000);
    return c;
}

// The values a station writes when it takes a row.
SqlValues claimDefaults(const QString &name)
{
    return {{QStringLiteral("KdsName"), name},       {QStringLiteral("KdsRows"), 5},       {QStringLiteral("KdsCols"), 2},
            {QStringLiteral("KdsPlaySound"), true},  {QStringLiteral("KdsSoundIdx"), 3},   {QStringLiteral("KdsMaxScr"), true},
            {QStringLiteral("KdsLockScr"), false},   {QStringLiteral("ItmSize"), 15},      {QStringLiteral("ItmColor"), 0},
            {QStringLiteral("ModSize"), 15},         {QStringLiteral("ModColor"), 0xFF0000}};
}

// A row is free when its name is NULL or blank after trimming.
const QString FreeRow = QStringLiteral("(KdsName IS NULL OR TRIM(KdsName) = '')");

} // namespace

// Trimmed and cut to the width of the KdsName column, so the name used in lookups is the one that
// fits when stored.
QString stationName(const QString &computerName)
{
    const schema::ColumnDef *column = schema::findTable(u"KdsCfg")->column(u"KdsName");
    return computerName.trimmed().left(column->width);
}

namespace {
// The station's row: a computer's name matches whatever the case of its letters.
QString ofName(const Database &db)
{
    return db.dialect().equalsIgnoringCase(QStringLiteral("KdsName"));
}
} // namespace

StationConfig loadStation(const Database &db, const QString &name)
{
    // When several rows match the name, the lowest KDSID is taken as the station's row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + CfgColumns + QStringLiteral(" FROM KdsCfg WHERE ") + ofName(db) + QStringLiteral(" ORDER BY KDSID"), {name});
    if (!q.next()) {
        db.throwIfReadFailed(q);
        throw DbError(QStringLiteral("No configuration row for station %1").arg(name));
    }
    return readConfig(q);
}

// True only when exactly one row changed. If another station named the row meanwhile, the free
// condition fails and 0 rows change.
bool claimFreeRow(const Database &db, const QString &name, qint64 id)
{
    // The free-row condition is checked again on the row itself as it is written.
    return db.update(QStringLiteral("KdsCfg"), claimDefaults(name), QStringLiteral("KDSID = ? AND ") + FreeRow, {id}) == 1;
}

StationConfig claimStation(const Database &db, const QString &name)
{
    if (name.isEmpty())
        throw DbError(QStringLiteral("This computer has no name"));
    // A few rounds: another station may take the free row we saw between our look and our update.
    for (int attempt = 0; attempt < 20; ++attempt) {
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT ") + CfgColumns + QStringLiteral(" FROM KdsCfg WHERE ") + ofName(db) + QStringLiteral(" ORDER BY KDSID"), {name});
            if (q.next())
                return readConfig(q);
            // A read cut short is no missing row: claiming one then would give the station a second.
            db.throwIfReadFailed(q);
        }
        // MIN picks the lowest free row. NULL means none is free, so a row is inserted with an
        // empty routing and background 0, and the next round reads it back by name.
        const QVariant freeId = db.scalar(QStringLiteral("SELECT MIN(KDSID) FROM KdsCfg WHERE ") + FreeRow);
        if (freeId.isNull()) {
            db.insert(QStringLiteral("KdsCfg"), claimDefaults(name) + SqlValues{{QStringLiteral("KdsRouting"), QString(QLatin1String(""))},
                                                                               {QStringLiteral("KdsBackCol"), 0}});
            continue;
        }
        // The result is not used: the next round's lookup by name decides, returning a row that
        // was won or moving on to the next free row after a lost one.
        claimFreeRow(db, name, freeId.toLongLong());
    }
    // Reached only after 20 rounds without the name's row appearing.
    throw DbError(QStringLiteral("Could not claim a configuration row for station %1").arg(name));
}

SystemSettings readSystemSettings(const Database &db)
{
    SystemSettings s;
    // Only the first System row is read. With no row at all, the defaults stay: no routings and
    // zero limits and colours.
    QSqlQuery q = db.exec(QStringLiteral("SELECT KitchenPrinter, BarPrinter, Printer3, Printer4, Printer5, Printer6, "
                                         "Slot1, Slot2, Slot3, Color1, Color2, Color3, Color4 FROM System"));
    if (!q.next()) {
        db.throwIfReadFailed(q);
        return s;
    }
    // Columns 0 to 5 are printer names, and blank ones are skipped. With only KitchenPrinter and
    // Printer3 set, routings holds those two, in column order.
    for (int i = 0; i < 6; ++i) {
        const QString printer = q.value(i).toString().trimmed();
        if (!printer.isEmpty())
            s.routings << printer;
    }
    // Columns 6 to 8 are the three age limits and 9 to 12 the four colours; anything unreadable
    // becomes 0.
    for (int i = 0; i < 3; ++i)
        s.age.limits[i] = intOr(q.value(6 + i), 0);
    for (int i = 0; i < 4; ++i)
        s.age.colours[i] = intOr(q.value(9 + i), 0);
    return s;
}

// Updates every row whose name matches, whatever its case.
void saveStationConfig(const Database &db, const QString &name, const QString &routing, bool maxScr, bool lockScr)
{
    db.update(QStringLiteral("KdsCfg"),
              {{QStringLiteral("KdsRouting"), routing}, {QStringLiteral("KdsMaxScr"), maxScr}, {QStringLiteral("KdsLockScr"), lockScr}},
              ofName(db), {name});
}

// Returns the first slot that breaks the rising order, with its number and message. For example,
// 10, 5, 20 gives slot 1, and 5, 10, 120 gives slot 3. Equal values pass, and all passing gives an
// empty SlotCheck.
SlotCheck checkSlots(int slot1, int slot2, int slot3)
{
    if (slot1 > slot2)
        return {1, QStringLiteral("Slot1: Invalid range")};
    if (slot2 > slot3)
        return {2, QStringLiteral("Slot2: Invalid range")};
    if (slot3 > 99)
        return {3, QStringLiteral("Slot3: Invalid range")};
    return {};
}

void saveDisplaySettings(Database &db, const QString &name, const StationConfig &d, const AgeSettings &age)
{
    // commit runs only after both updates have returned, so a DbError from either leaves the
    // transaction uncommitted.
    Transaction t(db);
    db.update(QStringLiteral("KdsCfg"),
              {{QStringLiteral("KdsRows"), d.rows},
               {QStringLiteral("KdsCols"), d.cols},
               {QStringLiteral("KdsBackCol"), d.backColour},
               {QStringLiteral("KdsPlaySound"), d.playSound},
               {QStringLiteral("KdsSoundIdx"), d.soundIdx},
               {QStringLiteral("ItmSize"), d.itmSize},
               {QStringLiteral("ModSize"), d.modSize},
               {QStringLiteral("ItmColor"), d.itmColour},
               {QStringLiteral("ModColor"), d.modColour}},
              ofName(db), {name});
    // The empty condition makes this update every System row.
    db.update(QStringLiteral("System"),
              {{QStringLiteral("Slot1"), age.limits[0]},
               {QStringLiteral("Slot2"), age.limits[1]},
               {QStringLiteral("Slot3"), age.limits[2]},
               {QStringLiteral("Color1"), age.colours[0]},
               {QStringLiteral("Color2"), age.colours[1]},
               {QStringLiteral("Color3"), age.colours[2]},
               {QStringLiteral("Color4"), age.colours[3]}},
              QString());
    t.commit();
}

} // namespace Kds
