#pragma once
// Small pieces the stock, purchase and recipe pages are built from, so they look alike: the page's
// title, a grid of rows, a date field in the system's day form, a button row and read-only fields.

#include <QString>
#include <initializer_list>

class QAbstractItemModel;
class QBoxLayout;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace PageParts {

// The page's bold title over a line of explanation (none when empty).
void addTitle(QVBoxLayout *layout, QWidget *page, const QString &title, const QString &explanation = QString());
// A grid of whole rows, one selected at a time unless multiple, stretching its stretchColumn.
QTableView *grid(QWidget *page, QAbstractItemModel *model, const QString &objectName, int stretchColumn = 0, bool multiple = false);
// A date field "dd/MM/yyyy" with its calendar.
QDateEdit *dateEdit(QWidget *page, const QString &objectName);
// A push button with its object name.
QPushButton *button(QWidget *page, const QString &caption, const QString &objectName);
// Buttons left to right, then a stretch and the exit button at the right end.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons, QPushButton *exit);
// Stores the cell being typed in, as leaving it would (before a Save reads the stored entries): the
// grids' one rule, commitOpenEdit().
void commitEdit(QTableView *view);
// A field that shows a value and takes no typing.
QLineEdit *shownField(QWidget *page, const QString &objectName);

} // namespace PageParts
