#pragma once
// Work a page captures before it applies it, kept for the station that captures it.
//
// A quantity adjustment, a stock count, a production run, the tenders of a supplier payment and the cut
// weights of a carcass capture are typed row by row and stored as they are typed, so that work left
// unfinished stays in the database until the station starts the next of its kind. The entries live in
// table StationWork, one per station, kind of work and row worked on (the item's Stock.ID, the GRV's
// PurHead.PurID, the cut's CarcComps.CarcDId). A station's start clears only its own entries and its
// apply reads and consumes only its own, so two stations capturing at once never lose or apply each
// other's work:
//
//     StationWork work(db, StationWork::Kind::Adjustment, station);
//     work.clear();                              // a new adjustment starts
//     work.setQty(itemId, 2.5);                  // each entry stored as it is typed
//     work.setSign(itemId, QStringLiteral("+"));
//     // the list: "SELECT S.ID, COALESCE(W.WkQty, 0) AS StkBCount ... FROM Stock S" + work.leftJoin("S.ID").sql
//     // the apply, in its transaction: work.read("S.StkCode, W.WkQty", work.entries("Stock", "S", "ID", "W.WkQty <> 0"), "S.ID"), then
//     work.clear();                              // what was applied cannot be applied again
//
// The item, GRV and cut columns that once held this work (Stock.StkBCount, StkAdj, StkTake1,
// PurHead.PurTend, CarcComps.CarcDQty) stay in the schema for the programs that read the tables; no
// page's work goes through them.

#include "backoffice/catalogue/CatalogueSearch.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

class StationWork
{
public:
    enum class Kind { Adjustment, Count, Production, Payment, CarcassCut };

    // station: the station whose work this is; empty means this program's station (Utils::TerminalName,
    // read when the work is used).
    StationWork(const Database &db, Kind kind, QString station = QString());

    QString station() const;
    // The text stored in WkKind for a kind.
    static QString kindName(Kind kind);

    // Forgets the station's entries of this kind: a new one starts, or the one applied is done.
    void clear() const;
    // The entry of one row, stored at once; the other field of the entry is kept.
    void setQty(qint64 row, double qty) const;
    // The adjustment's "+" or "-"; a null value is none.
    void setSign(qint64 row, const QVariant &sign) const;

    // " LEFT JOIN StationWork W ON W.WkRow = rowKey AND ..." bringing the station's entries (W.WkQty,
    // W.WkSign, null where none) to the rows of a list. Its values go before the list's own.
    SqlStatement leftJoin(const QString &rowKey) const;
    // " FROM StationWork W JOIN table alias ON alias.key = W.WkRow AND ... WHERE condition": the rows the
    // station has entries for that meet condition (on W.WkQty, W.WkSign and the table's columns).
    SqlStatement entries(const QString &table, const QString &alias, const QString &key, const QString &condition) const;
    // True when entries gives a row.
    bool any(const SqlStatement &entries) const;
    // "SELECT columns" of entries in order, inside the apply's transaction: the rows read are held under
    // the engine's row lock until it ends, on both sides of the join.
    QSqlQuery read(const QString &columns, const SqlStatement &entries, const QString &order) const;

private:
    // Stores value in column of the row's entry, making the entry when there is none.
    void put(qint64 row, const QString &column, const QVariant &value) const;
    QVariantList keyValues() const;

    const Database &m_db;
    Kind m_kind;
    QString m_station;
};
