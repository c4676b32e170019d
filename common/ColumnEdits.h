#pragma once
// An edit bound to a text column takes no more characters than the column holds, so nothing typed is
// cut on its way to the database without the user seeing it. The width comes from the one schema:
//
//     limitToColumn(edtName, u"Debtors", u"DbtCompany");                 // a line edit: 30 characters
//     limitColumnEdits(grid, u"Stock", {{DescColumn, u"StkDesc"}});      // a grid's cell editors
//
// A column without a width (a memo, a number) leaves the edit as it is.

#include <QStringView>
#include <QStyledItemDelegate>
#include <initializer_list>
#include <utility>

class QAbstractItemView;
class QLineEdit;

// The characters the text column holds; 0 when it is no text column with a width (or unknown).
int textColumnWidth(QStringView table, QStringView column);

// The edit takes at most what the column holds. Returns the edit.
QLineEdit *limitToColumn(QLineEdit *edit, QStringView table, QStringView column);

// The text editors of a grid's columns (view column, table column) take at most what each holds.
void limitColumnEdits(QAbstractItemView *view, QStringView table, std::initializer_list<std::pair<int, QStringView>> columns);

// A cell's text editor that takes at most `width` characters; other editors as the default makes them.
class ColumnTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ColumnTextDelegate(int width, QObject *parent) : QStyledItemDelegate(parent), m_width(width) {}
    int width() const { return m_width; }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_width;
};
