/*
 * Table models that fill Qt views from SQL queries. RowsModel keeps each row as the raw values of
 * the query's fields and shows them through a separate column list, which finds its field by name
 * without regard to case. Rows come either from one query (load) or page by page (loadPages): each
 * further page is asked for after the key-field values of the last row held, and the view pulls
 * pages through canFetchMore and fetchMore. A row's key is its first field read as an integer.
 * QuickEditModel sets fixed Stock columns, searches with one of two catalogue queries, and writes
 * each edited cell straight to the Stock row of that key before updating its held copy.
 */
#include "CatalogueModels.h"

#include "backoffice/widgets/GridCells.h"

#include "common/NumberFormat.h"
#include "common/ShowDbError.h"
#include "platform/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Returns the position of the first field matching without regard to case, or -1 when none does;
// callers then read a null value or skip the field.
int fieldIndex(const QStringList &fields, const QString &field)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

// The column count can change here, so the whole model is reset rather than only the headers being
// signalled.
void RowsModel::setColumns(const QVector<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

// A column outside the list is ignored.
void RowsModel::setHeading(int column, const QString &heading)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].heading = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

namespace {
// Names come in the query's column order, which is the order rowsOf stores each row's values in.
QStringList fieldsOf(const QSqlQuery &q)
{
    QStringList fields;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    return fields;
}

// Reads every remaining row with one value per field. The read is checked only after the loop, so
// a failure part-way throws instead of returning a short list.
QVector<QVector<QVariant>> rowsOf(QSqlQuery &q, qsizetype fields)
{
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        QVector<QVariant> row(fields);
        for (int i = 0; i < fields; ++i)
            row[i] = q.value(i);
        rows.push_back(std::move(row));
    }
    throwIfReadFailed(q);
    return rows;
}
} // namespace

// The query runs and is read before beginResetModel, so a thrown error leaves the old rows on
// view. Any paging is dropped and no further page is offered.
void RowsModel::load(const Database &db, const SqlStatement &statement)
{
    QSqlQuery q = db.exec(statement.sql, statement.values);
    const QStringList fields = fieldsOf(q);
    QVector<QVector<QVariant>> rows = rowsOf(q, fields.size());
    beginResetModel();
    m_pages.reset();
    m_morePages = false;
    m_fields = fields;
    m_rows = std::move(rows);
    endResetModel();
}

// An empty key asks for the first page. The model offers more only when the page came back full:
// with pageRows 50, 50 rows means there may be more and 37 means the end. A pageRows of 0 never
// offers more.
void RowsModel::loadPages(const Database &db, std::shared_ptr<const CatalogueSearch::RowPages> pages, int pageRows)
{
    const SqlStatement first = pages->after({}, pageRows);
    QSqlQuery q = db.exec(first.sql, first.values);
    const QStringList fields = fieldsOf(q);
    QVector<QVector<QVariant>> rows = rowsOf(q, fields.size());
    beginResetModel();
    m_pagesDb = &db;
    m_pages = std::move(pages);
    m_pageRows = pageRows;
    m_morePages = pageRows > 0 && rows.size() == pageRows;
    m_fields = fields;
    m_rows = std::move(rows);
    endResetModel();
}

// The key values are read from the last held row in the order keyFields lists them; with no rows
// held they are all null. A count of 0 leaves m_morePages false, so the view stops asking.
void RowsModel::readPage(int count)
{
    QVariantList key;
    for (const QString &field : m_pages->keyFields())
        key << valueAt(int(m_rows.size()) - 1, field);
    const SqlStatement next = m_pages->after(key, count);
    QSqlQuery q = m_pagesDb->exec(next.sql, next.values);
    QVector<QVector<QVariant>> rows = rowsOf(q, m_fields.size());
    m_morePages = count > 0 && rows.size() == count;
    // Even when nothing new came back, m_morePages has already been updated.
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += std::move(rows);
    endInsertRows();
}

// The table has no children, so only the top level can fetch.
bool RowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_morePages;
}

// Does nothing when the view asks while nothing more can be fetched.
void RowsModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Called by the view as it scrolls: a failure is shown there and the list ends where it is.
    if (!showingDbErrors([&] { readPage(m_pageRows); }))
        m_morePages = false;
}

// Returns the row when it is already held, and -1 when it is not held and no page is left.
// Otherwise it first checks that the key is in the paged query at all, then reads with count 0 and
// searches again. Database errors are not caught here.
int RowsModel::showRowOfKey(qint64 key)
{
    const int row = rowOfKey(key);
    if (row >= 0 || !m_morePages)
        return row;
    const SqlStatement holding = m_pages->holding(key);
    if (!m_pagesDb->exec(holding.sql, holding.values).next())
        return -1;
    readPage(0);
    return rowOfKey(key);
}

// Returns null for a row out of range or a field the query did not return.
QVariant RowsModel::valueAt(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const int i = fieldIndex(m_fields, field);
    return i < 0 ? QVariant() : m_rows[row][i];
}

// Gives 0 for a row out of range or an empty row, so a key of 0 cannot be told apart from no row.
qint64 RowsModel::keyAt(int row) const
{
    return row < 0 || row >= m_rows.size() || m_rows[row].isEmpty() ? 0 : m_rows[row][0].toLongLong();
}

int RowsModel::rowOfKey(qint64 key) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (keyAt(r) == key)
            return r;
    return -1;
}

// Flag columns answer only the check-state role. Other kinds give the raw value for editing and
// formatted text for display: for example, Amount 12.5 shows as "12.50" and Quantity 12.5 as
// "12.500".
QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column &column = m_columns[index.column()];
    const QVariant value = valueAt(index.row(), column.field);
    if (column.kind == Column::Flag) {
        if (role == Qt::CheckStateRole)
            return sqlFlag(value) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Only Text and Date stay left-aligned; Flag columns have already returned.
    if (role == Qt::TextAlignmentRole && column.kind != Column::Text && column.kind != Column::Date)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::EditRole)
        return value;
    if (role != Qt::DisplayRole)
        return {};
    // A null value shows as blank rather than being formatted as zero.
    if (value.isNull())
        return QString();
    switch (column.kind) {
    case Column::Amount:
        return QString::number(value.toDouble(), 'f', 2);
    case Column::Money:
        return FormatFloat(QStringLiteral("###,##0.00"), value.toDouble());
    case Column::Quantity:
        return QString::number(value.toDouble(), 'f', 3);
    case Column::Date: {
        const QDate day = SqlDates::toDate(value);
        return day.isValid() ? DateText::dayText(day) : QString();
    }
    default:
        return value.toString();
    }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Each column names a field the matching CatalogueSearch query must return; the heading is what
// the view shows.
QuickEditModel::QuickEditModel(Database &db, Kind kind, bool canEdit, QObject *parent)
    : RowsModel(parent), m_db(db), m_kind(kind), m_canEdit(canEdit)
{
    using C = Column;
    if (kind == Kind::Prices) {
        setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Description")},
                    {QStringLiteral("StkRMode"), QStringLiteral("Controlled"), C::Flag},
                    {QStringLiteral("StkCost"), QStringLiteral("Cost"), C::Amount},
                    {QStringLiteral("StkPrice1"), QStringLiteral("Price 1"), C::Amount},
                    {QStringLiteral("StkPrice2"), QStringLiteral("Price 2"), C::Amount},
                    {QStringLiteral("StkPrice3"), QStringLiteral("Price 3"), C::Amount}});
    } else {
        setColumns({{QStringLiteral("StkCode"), QStringLiteral("Code")},
                    {QStringLiteral("StkDesc"), QStringLiteral("Description")},
                    {QStringLiteral("StkDept"), QStringLiteral("Department")},
                    {QStringLiteral("StkRetail"), QStringLiteral("Sell"), C::Flag},
                    {QStringLiteral("StkPurch"), QStringLiteral("Buy"), C::Flag},
                    {QStringLiteral("StkWeigh"), QStringLiteral("Weigh"), C::Flag},
                    {QStringLiteral("StkSCount"), QStringLiteral("Count"), C::Flag},
                    {QStringLiteral("StkPoints"), QStringLiteral("Points")},
                    {QStringLiteral("StkVAT"), QStringLiteral("VAT"), C::Flag},
                    {QStringLiteral("StkStatus"), QStringLiteral("Status"), C::Flag},
                    {QStringLiteral("StkRetailPrompt"), QStringLiteral("Retail prompt"), C::Flag},
                    {QStringLiteral("StkLabel"), QStringLiteral("Item label"), C::Flag},
                    {QStringLiteral("StkPrintKit"), QStringLiteral("Printer 1"), C::Flag},
                    {QStringLiteral("StkPrintBar"), QStringLiteral("Printer 2"), C::Flag},
                    {QStringLiteral("StkPrint3"), QStringLiteral("Printer 3"), C::Flag},
                    {QStringLiteral("StkPrint4"), QStringLiteral("Printer 4"), C::Flag},
                    {QStringLiteral("StkPrint5"), QStringLiteral("Printer 5"), C::Flag},
                    {QStringLiteral("StkPrint6"), QStringLiteral("Printer 6"), C::Flag},
                    {QStringLiteral("StkRecipe"), QStringLiteral("Recipe"), C::Flag}});
    }
}

// Replaces the rows through load, so paging is dropped. A database error is passed on to the
// caller.
void QuickEditModel::search(const QString &text)
{
    load(m_db, m_kind == Kind::Prices ? CatalogueSearch::priceQuickEdit(m_db, text) : CatalogueSearch::itemQuickEdit(m_db, text));
}

QStringList QuickEditModel::departments() const
{
    QStringList names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DeptName FROM Dept ORDER BY DeptName"));
    while (q.next())
        names << q.value(0).toString();
    m_db.throwIfReadFailed(q);
    return names;
}

// Flag cells gain the user-checkable flag instead of the editable one. Without m_canEdit, no cell
// is editable.
Qt::ItemFlags QuickEditModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = RowsModel::flags(index);
    if (!index.isValid() || !m_canEdit)
        return f & ~Qt::ItemIsEditable;
    if (m_columns[index.column()].kind == Column::Flag)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant QuickEditModel::data(const QModelIndex &index, int role) const
{
    return RowsModel::data(index, role);
}

// A Flag cell accepts only a check-state change, stored as a bool. Amount cells must parse as
// money, and Points as a whole number from 0 to 9999; typed text that does not parse is refused.
// Other columns store the text as typed.
bool QuickEditModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_canEdit || !index.isValid())
        return false;
    const Column &column = m_columns[index.column()];
    QVariant stored;
    if (column.kind == Column::Flag) {
        if (role != Qt::CheckStateRole)
            return false;
        stored = value.toInt() == Qt::Checked;
    } else {
        if (role != Qt::EditRole)
            return false;
        if (column.kind == Column::Amount || column.field == QLatin1String("StkPoints")) {
            const bool points = column.field == QLatin1String("StkPoints");
            const std::optional<double> number =
                typedNumber(value, points ? NumberField::whole(column.heading, 0, 9999) : NumberField::money(column.heading));
            if (!number)
                return false;
            stored = points ? QVariant(int(*number)) : QVariant(*number);
        } else if (column.field == QLatin1String("StkCode")) {
            return false; // the code names the item everywhere; it is changed nowhere in place
        } else {
            stored = value.toString();
        }
    }
    // The column comes from the fixed list above, never from outside.
    try {
        // The row is updated by the ID of its key. On failure the message goes out through
        // writeFailed, the edit is refused and the held value stays as it was.
        m_db.update(QStringLiteral("Stock"), {{column.field, stored}}, QStringLiteral("ID = ?"), {keyAt(index.row())});
    } catch (const DbError &e) {
        emit writeFailed(e.message());
        return false;
    }
    // The held cell takes the dialect's stored form of the value rather than the bool or number
    // typed. Only the edited cell is signalled as changed.
    const int field = fieldIndex(m_fields, column.field);
    if (field >= 0)
        m_rows[index.row()][field] = m_db.dialect().toStored(stored);
    emit dataChanged(index, index);
    return true;
}
