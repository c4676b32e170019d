#pragma once
// The capture grid of a GRV: its stored lines, newest first, and one new line at the end. The new line
// becomes part of the GRV only when it is entered (Enter in "Pack Cost", or the grid leaving it): until
// then choosing its item and typing its packs and cost store nothing, and a save leaves it out. Every
// later edit of a stored line is stored at once, so an abandoned capture keeps its lines under its
// number. Only "Description", "Packs Bought" and "Pack Cost" can be edited; the pack, units and costs
// are worked out for each line.

#include "Purchases.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

class GrvLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Columns { DescColumn, PacksColumn, PackCostColumn, PackNameColumn, UnitsColumn, TotalUnitsColumn, UnitCostColumn, TotalColumn, DeleteColumn, ColumnCount };

    GrvLinesModel(Database &db, Purchases &purchases, QObject *parent = nullptr);

    // The purchasable items offered in "Description".
    void setItems(const QVector<Purchases::Purchasable> &items);
    const QVector<Purchases::Purchasable> &items() const { return m_items; }
    // Shows the lines stored under the number, newest first, and a new line. Throws DbError.
    void load(const QString &number);
    void clear();
    const QString &number() const { return m_number; }
    const QVector<GrvLine> &lines() const { return m_lines; }
    // The row of the new line (always the last).
    int newRow() const { return int(m_lines.size()) - 1; }
    int storedLines() const;

    // Chooses the item of a row by its description (the "Description" choice); a stored line is stored
    // again at once, the new line only takes the item's defaults.
    bool chooseItem(int row, const QString &desc);
    // Enters the row's line: the new line is stored now (its checks may refuse it); a stored line is
    // already in. True when the line is stored. The new line with nothing typed is left as it is (false).
    bool enterLine(int row);
    // The new line holds something typed that entering it would store.
    bool isTouched(int row) const;
    // "Delete this item?" and the delete; a new line is kept at the end.
    bool deleteRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // An item was chosen for the row (the page moves on to "Packs Bought").
    void itemChosen(int row);
    // A line was stored from the edit of a column (the page moves on to the next line after "Pack Cost").
    void lineStored(int row, int column);

private:
    void appendNewLine();
    bool store(int row, int column);
    Purchases::Computed computedOf(const GrvLine &line) const;

    Database &m_db;
    Purchases &m_purchases;
    QString m_number;
    QVector<Purchases::Purchasable> m_items;
    QHash<QString, int> m_itemUom; // item code -> pack index
    QVector<PackSize> m_sizes;
    QVector<GrvLine> m_lines;
};
