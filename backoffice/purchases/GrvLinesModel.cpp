/*
 * Presents one GRV's capture lines as an editable grid backed by Purchases. Once a GRV is loaded,
 * the model keeps one unstored line with id 0 as the entry row, so typing there does not touch the
 * database. That line is stored when it is entered, and a new entry row is added after it. An edit
 * to a stored line is stored at once through `store`, which emits `lineStored`. `setItems` caches
 * the purchasable items, their units of measure and the pack sizes, so the computed columns rarely
 * need a query.
 */
#include "GrvLinesModel.h"

#include "backoffice/widgets/GridCells.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
// A line of packs taken back is typed with its minus, as the grid always took it.
const NumberField PacksField = NumberField::quantity(QStringLiteral("Packs Bought"), NumberField::Sign::Any);
// Sign::Any lets a pack cost be negative too, just like the packs field.
const NumberField PackCostField = NumberField::money(QStringLiteral("Pack Cost"), NumberField::Sign::Any);
} // namespace

GrvLinesModel::GrvLinesModel(Database &db, Purchases &purchases, QObject *parent) : QAbstractTableModel(parent), m_db(db), m_purchases(purchases) {}

void GrvLinesModel::setItems(const QVector<Purchases::Purchasable> &items)
{
    // `m_itemUom` is rebuilt from the new list, so `computedOf` always looks up units against the
    // current items.
    m_items = items;
    m_itemUom.clear();
    for (const Purchases::Purchasable &item : items)
        m_itemUom.insert(item.code, item.uom);
    m_sizes = ItemCatalogue(m_db, CatalogueSettings()).packSizes();
}

void GrvLinesModel::clear()
{
    beginResetModel();
    m_number.clear();
    m_lines.clear();
    endResetModel();
}

void GrvLinesModel::load(const QString &number)
{
    // The lines are read into a local vector and the read is checked before the reset. A failed
    // read therefore throws and leaves the model showing its previous GRV.
    QVector<GrvLine> lines;
    const SqlStatement s = m_purchases.captureLines(number);
    QSqlQuery q = m_db.exec(s.sql, s.values);
    while (q.next()) {
        GrvLine line;
        line.id = q.value(0).toLongLong();
        line.invNo = q.value(1).toString();
        line.code = q.value(2).toString();
        line.desc = q.value(3).toString();
        line.qty = q.value(4).toDouble();
        line.price = q.value(5).toDouble();
        // Columns 6 and 8 of the captured statement are not read into the line.
        line.vatable = sqlFlag(q.value(7));
        line.retail = q.value(9).toDouble();
        lines.push_back(line);
    }
    m_db.throwIfReadFailed(q);
    beginResetModel();
    m_number = number;
    m_lines = std::move(lines);
    endResetModel();
    // A loaded GRV always ends with an entry row, even when it has no stored lines.
    appendNewLine();
}

void GrvLinesModel::appendNewLine()
{
    // After `clear`, no GRV number is set, so no entry row is added and the grid stays empty.
    if (m_number.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_lines.size()), int(m_lines.size()));
    GrvLine line;
    line.invNo = m_number;
    m_lines.push_back(line);
    endInsertRows();
}

int GrvLinesModel::storedLines() const
{
    // Only lines with an id count, so the entry row is never included.
    int n = 0;
    for (const GrvLine &line : m_lines)
        n += line.id != 0;
    return n;
}

Purchases::Computed GrvLinesModel::computedOf(const GrvLine &line) const
{
    if (line.code.isEmpty())
        return {};
    const auto uom = m_itemUom.constFind(line.code);
    // Any item missing from the cache goes through the Purchases lookup instead of the cached pack
    // sizes.
    if (uom == m_itemUom.constEnd())
        return m_purchases.computed(line); // an item no longer purchasable: looked up by itself
    return Purchases::computed(line, ItemCatalogue::packSizeOf(m_sizes, *uom));
}

QVariant GrvLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const GrvLine &line = m_lines[index.row()];
    // Only the description, the pack name and the delete column are text; every other column is
    // aligned to the right as a number.
    const bool number = index.column() != DescColumn && index.column() != PackNameColumn && index.column() != DeleteColumn;
    if (role == Qt::TextAlignmentRole)
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == DeleteColumn)
        return QStringLiteral("Delete this line");
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool edit = role == Qt::EditRole;
    switch (index.column()) {
    case DescColumn:
        return line.desc;
    case PacksColumn:
        // The edit role gives the plain number with the field's decimals, so the editor can parse
        // it back. The display role applies the mask.
        return edit ? numberEditText(line.qty, PacksField.decimals) : FormatFloat(QStringLiteral("#####0.###"), line.qty);
    case PackCostColumn:
        return edit ? numberEditText(line.price, PackCostField.decimals) : FormatFloat(QStringLiteral("### ##0.00"), line.price);
    case TotalColumn:
        // Example: 3 packs at 12.50 show a total of 37.50. A line without an item code shows
        // blank.
        return line.code.isEmpty() ? QString() : FormatFloat(QStringLiteral("### ##0.00"), line.price * line.qty);
    case DeleteColumn:
        // The delete mark appears only on stored lines, matching `deleteRow`, which refuses lines
        // with id 0.
        return line.id ? QStringLiteral("\u2715") : QString();
    default:
        break;
    }
    // A line that has no item code leaves the pack name, units, total units and unit cost columns
    // blank.
    if (line.code.isEmpty())
        return QString();
    const Purchases::Computed c = computedOf(line);
    switch (index.column()) {
    case PackNameColumn:
        return c.packName;
    case UnitsColumn:
        return QString::number(c.unitsInPack);
    case TotalUnitsColumn:
        return FormatFloat(QStringLiteral("#####0.###"), c.totalUnits);
    case UnitCostColumn:
        return FormatFloat(QStringLiteral("### ##0.00"), c.unitCost);
    default:
        return {};
    }
}

QVariant GrvLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The last caption is empty because the delete column has no heading.
    static const char *const captions[ColumnCount] = {"Description", "Packs Bought", "Pack Cost", "Pack", "Units in Pack", "Total Units", "Unit Cost", "Total", ""};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QLatin1String(captions[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GrvLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the description, packs and pack cost columns can be edited. Every other column is
    // derived.
    if (index.column() == DescColumn || index.column() == PacksColumn || index.column() == PackCostColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GrvLinesModel::chooseItem(int row, const QString &desc)
{
    if (row < 0 || row >= m_lines.size())
        return false;
    GrvLine &line = m_lines[row];
    // The first item whose description matches exactly, with case counted, is chosen.
    const auto item = std::find_if(m_items.cbegin(), m_items.cend(), [&desc](const Purchases::Purchasable &i) { return i.desc == desc; });
    if (item != m_items.cend()) {
        m_purchases.chooseItem(line, *item);
    } else {
        // A description that names no item: the line cannot be stored.
        line.desc = desc;
        line.code.clear();
    }
    // A stored line is written as soon as its item changes. If that store fails, false is returned
    // before `itemChosen`.
    if (line.id != 0 && !store(row, DescColumn))
        return false;
    if (line.id == 0) // the new line is stored when it is entered
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    if (item != m_items.cend())
        emit itemChosen(row);
    return true;
}

bool GrvLinesModel::isTouched(int row) const
{
    if (row < 0 || row >= m_lines.size())
        return false;
    const GrvLine &line = m_lines[row];
    // Only the entry row can be touched. It counts as touched once any of its four fields holds
    // something.
    return line.id == 0 && (!line.code.isEmpty() || !line.desc.isEmpty() || line.qty != 0 || line.price != 0);
}

bool GrvLinesModel::enterLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return false;
    if (m_lines[row].id != 0)
        return true;
    // An untouched entry row returns false and nothing is stored. A successful store reports the
    // pack cost column to `lineStored`.
    return isTouched(row) && store(row, PackCostColumn);
}

bool GrvLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_lines.size())
        return false;
    if (index.column() == DescColumn)
        return chooseItem(index.row(), value.toString());
    // Input that the field cannot parse, such as a negative that the field's sign rule forbids, is
    // refused and the line stays unchanged.
    const std::optional<double> number = typedNumber(value, index.column() == PacksColumn ? PacksField : PackCostField);
    if (!number)
        return false;
    GrvLine &line = m_lines[index.row()];
    if (index.column() == PacksColumn)
        line.qty = *number;
    else if (index.column() == PackCostColumn)
        line.price = *number;
    else
        return false;
    if (line.id == 0) { // the new line is stored when it is entered
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
        return true;
    }
    return store(index.row(), index.column());
}

bool GrvLinesModel::store(int row, int column)
{
    GrvLine &line = m_lines[row];
    // `wasNew` is taken before `storeLine`, which may give the line its id.
    const bool wasNew = line.id == 0;
    const bool stored = m_purchases.storeLine(line);
    // The row is repainted even when the store fails, so the grid shows the line as `storeLine`
    // left it.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    if (!stored)
        return false;
    // Only the entry row getting stored adds a fresh entry row, so the grid keeps exactly one
    // unstored line at the end.
    if (wasNew && row == newRow())
        appendNewLine();
    emit lineStored(row, column);
    return true;
}

bool GrvLinesModel::deleteRow(int row)
{
    // An entry row has nothing in the database, so it cannot be deleted.
    if (row < 0 || row >= m_lines.size() || m_lines[row].id == 0)
        return false;
    if (!m_purchases.deleteLine(m_lines[row].id))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    // If the removed row was the last one, or the list is now empty, a new entry row is appended.
    if (m_lines.isEmpty() || m_lines.last().id != 0)
        appendNewLine();
    return true;
}
