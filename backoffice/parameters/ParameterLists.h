#pragma once
// The small lists of the parameters page (petty-cash and cancellation reasons, sales reps, units of
// measure, preset mail recipients) as editable grids over their tables. A row is written when the user
// leaves it (or when the page is saved), after the list's own check; a list may keep a blank row at its
// end for the next entry. Deleting asks first.

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QVariant>
#include <QVector>
#include <functional>

class QTableView;

class ParameterList : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString heading;
        enum Kind { Text, Whole, Amount } kind = Text;
        double minimum = 0;
        double maximum = 0; // 0: as much as the kind holds (a money amount; a whole number to 999 999)
        int decimals = 2;
        // The bounded number rule of the column's values.
        NumberField numberField() const;
    };
    struct Options {
        QString table;
        QString key;       // the identity column
        QString orderBy;   // the list's order
        QVector<Column> columns;
        bool blankRowAtEnd = true;     // a blank row to type the next entry into
        QString deleteQuestion;        // asked before a row is deleted; empty: rows are not deleted here
        bool deleteButtons = true;     // a "Del" column in the grid (else a button of the page deletes)
        // A list that must hold a row (the units of measure): while it holds none, its blank row is a new
        // entry, and posting it runs the list's checks instead of dropping it.
        bool keepsOneRow = false;
    };

    ParameterList(Database &db, Options options, QObject *parent = nullptr);

    // The list's rules: a refusal of the row (shown, and the row stays in edit), values given to a new row
    // before it is written, and whether a new row may be added at all (refused silently).
    std::function<QString(const QVariantList &row)> beforePost;
    std::function<SqlValues()> newRecord;
    std::function<bool()> beforeInsert;

    // Reads the table again, dropping unsaved edits. Throws DbError.
    void load();
    // Writes the row being edited; false when it was refused (the refusal has been shown).
    bool postPending();
    bool postRow(int row);
    void discardPending();
    // Appends a blank row to edit (when beforeInsert allows); its index, or -1.
    int appendRow();
    // Asks the delete question and deletes the stored row; true when it was deleted.
    bool deleteRow(int row);
    // The grid's delete button column, -1 when it has none.
    int deleteColumn() const { return m_options.deleteQuestion.isEmpty() || !m_options.deleteButtons ? -1 : int(m_options.columns.size()); }
    int storedRows() const;
    int pendingRow() const { return m_pending; }
    const Options &options() const { return m_options; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Binds the list to its grid: the editors, the delete column, and writing a row when the grid leaves it.
    void attach(QTableView *grid);

private:
    struct Row {
        QVariant key; // invalid for a row not stored yet
        QVariantList values;
    };
    void addBlankRow();
    bool isBlank(int row) const;
    // A list that must hold a row and holds none: its blank row is pending as a new entry.
    void startEntryWhenEmpty();

    Database &m_db;
    Options m_options;
    QVector<Row> m_rows;
    int m_pending = -1; // the row with unsaved edits
};

// The grids' editors: a line edit cut to the column's width, or a number box within the column's limits.
class ParameterListDelegate : public QStyledItemDelegate
{
public:
    ParameterListDelegate(const ParameterList &list, QObject *parent) : QStyledItemDelegate(parent), m_list(list) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ParameterList &m_list;
};
