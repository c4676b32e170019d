/*
 * Keeps an in-memory copy of one small table's rows and writes them back one row at a time. load
 * reads the key and the columns into m_rows and may add a trailing blank row. setData converts and
 * records each edit and marks its row pending. postRow writes that row, updating by key or
 * inserting (with newRecord's values taken under a table lock), when the grid leaves the row, when
 * a row is appended or when the page saves. discardPending and deleteRow undo or remove rows, and
 * the delegate gives each column an editor with setData's limits. m_pending is the shared state:
 * at most one row holds unsaved edits.
 */
#include "ParameterLists.h"


#include "backoffice/foundation/DModule.h"
#include "backoffice/widgets/GridCells.h"
#include "common/ColumnEdits.h"
#include "common/formNotify.h"

#include <QDoubleSpinBox>
#include <limits>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

ParameterList::ParameterList(Database &db, Options options, QObject *parent) : QAbstractTableModel(parent), m_db(db), m_options(std::move(options)) {}

int ParameterList::columnCount(const QModelIndex &parent) const
{
    // The delete button column, when there is one, sits one past the data columns: two data
    // columns with delete buttons give three columns.
    return parent.isValid() ? 0 : int(m_options.columns.size()) + (deleteColumn() >= 0 ? 1 : 0);
}

void ParameterList::load()
{
    QStringList fields{m_options.key};
    for (const Column &c : std::as_const(m_options.columns))
        fields << c.field;
    // Query column 0 is always the key, so query value i + 1 belongs to column i in the loop
    // below.
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_options.table +
                                QStringLiteral(" ORDER BY ") + m_options.orderBy);
    QVector<Row> rows;
    while (query.next()) {
        Row row;
        row.key = query.value(0);
        for (int i = 0; i < m_options.columns.size(); ++i) {
            const QVariant v = query.value(i + 1);
            const Column::Kind kind = m_options.columns[i].kind;
            // Text columns always hold a string, even for a null value, while number columns keep
            // a null as an invalid QVariant (shown blank) and otherwise convert to int or double
            // by kind.
            row.values << (kind == Column::Text ? QVariant(v.toString()) : v.isNull() ? QVariant() : kind == Column::Whole ? QVariant(v.toInt()) : QVariant(v.toDouble()));
        }
        rows << row;
    }
    // A read failure throws here, before the reset, so the rows already shown stay as they were.
    m_db.throwIfReadFailed(query);
    beginResetModel();
    m_rows = rows;
    m_pending = -1;
    endResetModel();
    if (m_options.blankRowAtEnd)
        addBlankRow();
    // This must follow addBlankRow, because it points m_pending at the last row, which is then the
    // blank entry row.
    startEntryWhenEmpty();
}

void ParameterList::startEntryWhenEmpty()
{
    if (m_options.keepsOneRow && !m_rows.isEmpty() && storedRows() == 0)
        m_pending = int(m_rows.size()) - 1;
}

void ParameterList::addBlankRow()
{
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
    Row row;
    for (int i = 0; i < m_options.columns.size(); ++i)
        row.values << QVariant();
    m_rows << row;
    endInsertRows();
}

bool ParameterList::isBlank(int row) const
{
    const Row &r = m_rows[row];
    if (r.key.isValid())
        return false;
    // A row is blank only when it is unstored and every value is null or empty text; a 0 typed
    // into a number column makes it not blank.
    return std::all_of(r.values.begin(), r.values.end(), [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); });
}

int ParameterList::storedRows() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.key.isValid(); }));
}

QVariant ParameterList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (index.column() == deleteColumn()) {
        if (role == Qt::DisplayRole)
            return m_rows[index.row()].key.isValid() ? QStringLiteral("Del") : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::ForegroundRole)
            return QColor(160, 30, 30);
        return QVariant();
    }
    const Column &c = m_options.columns[index.column()];
    const QVariant v = m_rows[index.row()].values[index.column()];
    if (role == Qt::DisplayRole && c.kind == Column::Amount && !v.isNull())
        return QString::number(v.toDouble(), 'f', c.decimals);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return v;
    if (role == Qt::TextAlignmentRole && c.kind != Column::Text)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

NumberField ParameterList::Column::numberField() const
{
    if (kind == Whole)
        return NumberField::whole(heading, minimum, maximum > 0 ? maximum : 999999);
    return {heading, minimum, maximum > 0 ? maximum : NumberField::MoneyLimit, decimals};
}

bool ParameterList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() == deleteColumn())
        return false;
    // One row is edited at a time: moving to another writes the last one first.
    if (m_pending >= 0 && m_pending != index.row() && !postRow(m_pending))
        return false;
    const Column &c = m_options.columns[index.column()];
    QVariant v = value;
    if (c.kind == Column::Text) {
        // Text is cut to what the table's column holds before it is compared and stored.
        v = m_db.fitValue(m_options.table, c.field, value.toString()).toString();
    } else if (!value.toString().trimmed().isEmpty()) {
        // A typed number is checked against the column's limits and refused on failure, while an
        // empty or all-space entry clears the cell instead.
        const std::optional<double> number = typedNumber(value, c.numberField());
        if (!number)
            return false;
        // Whole columns round the number, so 2.6 is stored as 3.
        v = c.kind == Column::Whole ? QVariant(qRound(*number)) : QVariant(*number);
    } else {
        v = QVariant();
    }
    // An unchanged value does not mark the row pending, so moving through cells without typing
    // writes nothing.
    if (m_rows[index.row()].values[index.column()] == v)
        return true;
    m_rows[index.row()].values[index.column()] = v;
    m_pending = index.row();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ParameterList::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == deleteColumn())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant ParameterList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == deleteColumn())
        return QString();
    return section < m_options.columns.size() ? QVariant(m_options.columns[section].heading) : QVariant();
}

bool ParameterList::postPending()
{
    // Nothing pending counts as written.
    return m_pending < 0 || postRow(m_pending);
}

bool ParameterList::postRow(int rowIndex)
{
    // A row index outside the list has nothing to write and counts as success.
    if (rowIndex < 0 || rowIndex >= m_rows.size())
        return true;
    // A blank unstored pending row is forgotten, unless the list must keep a row and holds none;
    // then it goes on so beforePost can refuse it.
    if (rowIndex == m_pending && isBlank(rowIndex) && !(m_options.keepsOneRow && storedRows() == 0)) {
        m_pending = -1;
        return true;
    }
    // Only the pending row holds unsaved edits; any other row already matches the table.
    if (rowIndex != m_pending)
        return true;
    Row &row = m_rows[rowIndex];
    QVariantList values = row.values;
    // beforePost returns a refusal message; when TDM::RefusePost refuses it, the row stays pending
    // and nothing is written.
    if (beforePost && TDM::RefusePost(beforePost(values)))
        return false;
    try {
        if (row.key.isValid()) {
            SqlValues set;
            for (int i = 0; i < m_options.columns.size(); ++i)
                set.push_back({m_options.columns[i].field, values[i]});
            // Stored rows are updated in place by their key, writing every column.
            m_db.update(m_options.table, set, m_options.key + QStringLiteral(" = ?"), {row.key});
        } else {
            SqlValues set;
            for (int i = 0; i < m_options.columns.size(); ++i)
                set.push_back({m_options.columns[i].field, values[i]});
            if (newRecord) {
                // The new row's number comes from the rows already stored: taken and written under the lock
                // on new rows, so two stations adding at once cannot both take the same number.
                Transaction transaction(m_db);
                m_db.exec(m_db.dialect().lockKeysSql(m_options.table));
                set += newRecord();
                // The key returned by the insert marks the row as stored from here on.
                row.key = m_db.insert(m_options.table, set);
                transaction.commit();
            } else {
                row.key = m_db.insert(m_options.table, set);
            }
        }
    } catch (const DbError &e) {
        // A database error is shown and the row stays pending, so leaving or saving can try it
        // again.
        ShowNotify(e.message(), 1, 1, true);
        return false;
    }
    m_pending = -1;
    // Writing the trailing blank row turns it into a stored row, so a new blank row is appended
    // for the next entry.
    if (m_options.blankRowAtEnd && rowIndex == m_rows.size() - 1)
        addBlankRow();
    return true;
}

void ParameterList::discardPending()
{
    if (m_pending < 0)
        return;
    const int row = m_pending;
    m_pending = -1;
    // An unstored row loses its typing; it is removed unless it is the trailing blank row, which
    // stays in place empty.
    if (!m_rows[row].key.isValid()) {
        for (QVariant &v : m_rows[row].values)
            v = QVariant();
        if (!m_options.blankRowAtEnd || row != m_rows.size() - 1) {
            beginRemoveRows(QModelIndex(), row, row);
            m_rows.remove(row);
            endRemoveRows();
            return;
        }
    } else {
        try {
            // A stored row gets its old values back by reloading the whole table; if the reload
            // fails, the typed values stay on screen but the row is no longer pending.
            load();
            return;
        } catch (const DbError &) {
        }
    }
    // For a list that must keep a row, the kept blank row can become pending again.
    startEntryWhenEmpty();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int ParameterList::appendRow()
{
    // A row that cannot be written blocks adding another.
    if (!postPending())
        return -1;
    if (beforeInsert && !beforeInsert())
        return -1;
    addBlankRow();
    return int(m_rows.size()) - 1;
}

bool ParameterList::deleteRow(int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= m_rows.size())
        return false;
    // A list without a delete question never deletes rows here.
    if (m_options.deleteQuestion.isEmpty())
        return false;
    if (!m_rows[rowIndex].key.isValid()) {
        // A row not stored yet: asking would delete nothing; its typing is simply dropped.
        if (rowIndex == m_pending)
            discardPending();
        return false;
    }
    // The question goes through ShowNotify; a false answer cancels the delete.
    if (!ShowNotify(m_options.deleteQuestion, 3, 2, true))
        return false;
    try {
        m_db.exec(QStringLiteral("DELETE FROM ") + m_options.table + QStringLiteral(" WHERE ") + m_options.key + QStringLiteral(" = ?"),
                  {m_rows[rowIndex].key});
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, true);
        return false;
    }
    // The rows below the deleted one move up by one, so m_pending moves with them: pending 4,
    // deleting 2, becomes 3.
    if (m_pending == rowIndex)
        m_pending = -1;
    else if (m_pending > rowIndex)
        --m_pending;
    beginRemoveRows(QModelIndex(), rowIndex, rowIndex);
    m_rows.remove(rowIndex);
    endRemoveRows();
    // A blank entry row is put back when the list is empty or now ends with a stored row.
    if (m_options.blankRowAtEnd && (m_rows.isEmpty() || m_rows.last().key.isValid()))
        addBlankRow();
    startEntryWhenEmpty();
    return true;
}

void ParameterList::attach(QTableView *grid)
{
    grid->setModel(this);
    grid->setItemDelegate(new ParameterListDelegate(*this, grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger opens the editor, so typing on a cell starts editing it at once.
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    if (deleteColumn() >= 0) {
        grid->horizontalHeader()->setSectionResizeMode(deleteColumn(), QHeaderView::Fixed);
        grid->setColumnWidth(deleteColumn(), 44);
        // A click in the delete column deletes that row; deleteRow asks first.
        connect(grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
            if (index.column() == deleteColumn())
                deleteRow(index.row());
        });
    }
    // Leaving a row writes it; a refused row takes the focus back.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid, [this, grid](const QModelIndex &current, const QModelIndex &previous) {
        // Only leaving the pending row for another row writes anything.
        if (!previous.isValid() || previous.row() != m_pending || current.row() == previous.row())
            return;
        if (!postRow(previous.row()))
            QTimer::singleShot(0, grid, [grid, previous] { grid->setCurrentIndex(previous); });
    });
}

QWidget *ParameterListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The delete column gets no editor.
    if (index.column() >= m_list.options().columns.size())
        return nullptr;
    const ParameterList::Column &c = m_list.options().columns[index.column()];
    if (c.kind == ParameterList::Column::Text) {
        return limitToColumn(new QLineEdit(parent), m_list.options().table, c.field);
    }
    // The editor takes what the refusal states.
    const NumberField field = c.numberField();
    if (c.kind == ParameterList::Column::Whole) {
        auto *box = new QSpinBox(parent);
        // The spin box uses the same limits setData checks, so a maximum of 0 gives the range 0 to
        // 999999.
        box->setRange(int(field.minimum), int(field.maximum));
        return box;
    }
    auto *box = new QDoubleSpinBox(parent);
    box->setDecimals(field.decimals);
    box->setRange(field.minimum, field.maximum);
    return box;
}
