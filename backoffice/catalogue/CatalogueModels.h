#pragma once
// Table models of the catalogue grids: a read-only list of query rows, and the quick-edit grid that writes
// each changed cell straight back to Stock (only with the user's REdit right).

#include "CatalogueSearch.h"
#include "platform/Database.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <memory>

// Rows of a statement, shown as they came. Column 0 of every row is kept as its key (the row's ID).
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column {
        QString field;   // the query's column
        QString heading;
        enum Kind { Text, Amount, Money, Quantity, Flag, Date } kind = Text; // Money: "###,##0.00"; Date: "dd/MM/yyyy"
    };

    explicit RowsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setColumns(const QVector<Column> &columns);
    const QVector<Column> &columns() const { return m_columns; }
    void setHeading(int column, const QString &heading);
    // Runs the statement and shows its rows; throws DbError.
    void load(const Database &db, const SqlStatement &statement);
    // Shows the first page of the list and reads the next each time the view scrolls to the end of what
    // it shows; throws DbError. A page that cannot be read later is shown as an error and ends the list.
    static constexpr int PageRows = 100;
    void loadPages(const Database &db, std::shared_ptr<const CatalogueSearch::RowPages> pages, int pageRows = PageRows);
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;
    // Reads the rest of the pages when the list holds the row of this key and it is not shown yet; its row,
    // or -1 when the list does not hold it. Throws DbError.
    int showRowOfKey(qint64 key);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_columns.size()); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    qint64 keyAt(int row) const;
    QVariant valueAt(int row, const QString &field) const;
    int rowOfKey(qint64 key) const;

protected:
    QVector<Column> m_columns;
    QStringList m_fields; // every field of the statement, by position
    QVector<QVector<QVariant>> m_rows;

private:
    // Reads the page after the last row shown (all the rest with count 0) and adds it.
    void readPage(int count);

    // The list read a page at a time, while it has more to read.
    const Database *m_pagesDb = nullptr;
    std::shared_ptr<const CatalogueSearch::RowPages> m_pages;
    int m_pageRows = PageRows;
    bool m_morePages = false;
};

// The quick-edit grids of the item catalogue: "Prices" (description, controlled, cost, prices 1-3) and
// "Inventory Info" (code, description, department, the flags, points and printers). Every edited cell is
// written to its item at once; without REdit the grid is read-only.
class QuickEditModel : public RowsModel
{
    Q_OBJECT
public:
    enum class Kind { Prices, InventoryInfo };

    QuickEditModel(Database &db, Kind kind, bool canEdit, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    // Rebuilds the grid from its search text (the price grid from any text, the item grid from 3 characters).
    void search(const QString &text);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The departments offered in the department column.
    QStringList departments() const;

signals:
    void writeFailed(const QString &message);

private:
    Database &m_db;
    Kind m_kind;
    bool m_canEdit;
};
