#pragma once
// The delivery areas (table Areas) with their delivery charges, which the clients refer to by name. The
// table always keeps at least one row: when it is empty the row "None" with charge 0 is added.

#include <QString>
#include <QVector>

class Database;

struct DeliveryArea {
    qint64 id = 0;
    QString name;
    double charge = 0;
};

class DeliveryAreas
{
public:
    explicit DeliveryAreas(Database &db) : m_db(db) {}

    // Adds "None" with charge 0 when there is no area. Throws DbError.
    void ensureOne() const;
    QVector<DeliveryArea> list() const;

    // Each returns the refusal shown to the user, empty when stored. Values are bound; the charge is read
    // as a number ("12.50" or "12,50").
    QString add(const QString &name, const QString &charge) const;
    QString rename(qint64 id, const QString &name) const;
    QString setCharge(qint64 id, const QString &charge) const;
    // Deletes the area; the table is then never left empty.
    void remove(qint64 id) const;

private:
    Database &m_db;
};
