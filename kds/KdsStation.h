#pragma once
// This station's KdsCfg row (found by computer name, or claimed), the routing choices and the shared
// age limits and colours in System, and the saves of the configuration and settings dialogs.

#include "KdsTypes.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>

namespace Kds {

// The computer name as KdsCfg keeps it: cut to the width of KdsName, so that the row written at
// the first start is the one found at the next.
QString stationName(const QString &computerName);

// Finds the row whose KdsName is the station's name, or claims a free one (empty name) with the
// start-up defaults, or adds one with those defaults when none is free. Claiming is one guarded
// update: two stations starting together never take the same row. Throws DbError.
StationConfig claimStation(const Database &db, const QString &name);
// Takes the free row id for the station, only while it is still free; false when another station
// took it first.
bool claimFreeRow(const Database &db, const QString &name, qint64 id);
// Reads the station's row again; throws DbError when it is gone.
StationConfig loadStation(const Database &db, const QString &name);

struct SystemSettings {
    QStringList routings; // KitchenPrinter, BarPrinter, Printer3 to Printer6 that are not empty
    AgeSettings age;
};
SystemSettings readSystemSettings(const Database &db);

// The configuration dialog's save.
void saveStationConfig(const Database &db, const QString &name, const QString &routing, bool maxScr, bool lockScr);

// The settings dialog: which slot failed its check, and the message.
struct SlotCheck {
    int failedSlot = 0; // 0 when the limits are in order, else 1 to 3
    QString message;
    bool ok() const { return failedSlot == 0; }
};
SlotCheck checkSlots(int slot1, int slot2, int slot3);

// The station's display settings and the shared age settings, written together.
void saveDisplaySettings(Database &db, const QString &name, const StationConfig &display, const AgeSettings &age);

// The message shown before a restart.
inline const char *RestartMessage = "This KDS application will now restart for the changes to take effect";

} // namespace Kds
