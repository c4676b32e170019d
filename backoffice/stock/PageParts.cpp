/*
 * Factory functions that create widgets parented to the page and give them the look the stock
 * pages share; none of them keeps any state.
 */
#include "PageParts.h"

#include "backoffice/widgets/GridEditing.h"
#include "common/NumberFormat.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace PageParts {

void addTitle(QVBoxLayout *layout, QWidget *page, const QString &title, const QString &explanation)
{
    auto *heading = new QLabel(title, page);
    QFont font = heading->font();
    font.setBold(true);
    // Makes the title a quarter larger than the label's default, e.g. 10 points becomes 12.5.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    heading->setFont(font);
    layout->addWidget(heading);
    if (!explanation.isEmpty()) {
        auto *line = new QLabel(explanation, page);
        line->setWordWrap(true);
        layout->addWidget(line);
    }
}

QTableView *grid(QWidget *page, QAbstractItemModel *model, const QString &objectName, int stretchColumn, bool multiple)
{
    auto *view = new QTableView(page);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing into a selected cell start editing it straight away.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::SelectedClicked);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    // Rows are eight pixels taller than one line of the view's font.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setHighlightSections(false);
    if (stretchColumn >= 0)
        view->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    return view;
}

QDateEdit *dateEdit(QWidget *page, const QString &objectName)
{
    auto *edit = new QDateEdit(page);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(DateText::DayFormat);
    edit->setCalendarPopup(true);
    return edit;
}

QPushButton *button(QWidget *page, const QString &caption, const QString &objectName)
{
    auto *b = new QPushButton(caption, page);
    b->setObjectName(objectName);
    // Keeps the button from becoming the one that Enter presses when it has focus in a dialog.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons, QPushButton *exit)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    // A null exit leaves the row with only the buttons and the stretch.
    if (exit)
        row->addWidget(exit);
    return row;
}

void commitEdit(QTableView *view)
{
    commitOpenEdit(view);
}

QLineEdit *shownField(QWidget *page, const QString &objectName)
{
    auto *field = new QLineEdit(page);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    // NoFocus keeps the field out of the Tab order as well as out of reach of typing.
    field->setFocusPolicy(Qt::NoFocus);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #f2f2f2; }"));
    return field;
}

} // namespace PageParts
