/*
 * Looks up a text column's width in the schema and applies it as a maximum length. The width is
 * set directly on a line edit, or through a ColumnTextDelegate installed for each listed grid
 * column, which sets it on every line-edit editor the default delegate creates.
 */
#include "ColumnEdits.h"

#include "schema/SchemaTables.h"

#include <QAbstractItemView>
#include <QLineEdit>

int textColumnWidth(QStringView table, QStringView column)
{
    const schema::TableDef *def = schema::findTable(table);
    const schema::ColumnDef *col = def ? def->column(column) : nullptr;
    // Only Varchar and Char columns count. An unknown table or column, or any other type, gives 0.
    if (!col || (col->type != schema::ColumnType::Varchar && col->type != schema::ColumnType::Char))
        return 0;
    return col->width;
}

QLineEdit *limitToColumn(QLineEdit *edit, QStringView table, QStringView column)
{
    // A null edit is passed through untouched.
    if (const int width = textColumnWidth(table, column); edit && width > 0)
        edit->setMaxLength(width);
    return edit;
}

void limitColumnEdits(QAbstractItemView *view, QStringView table, std::initializer_list<std::pair<int, QStringView>> columns)
{
    for (const auto &[viewColumn, column] : columns)
        if (const int width = textColumnWidth(table, column); width > 0)
            view->setItemDelegateForColumn(viewColumn, new ColumnTextDelegate(width, view));
}

QWidget *ColumnTextDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Editors that are not line edits are returned as the default made them.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setMaxLength(m_width);
    return editor;
}
