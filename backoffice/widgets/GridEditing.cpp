/*
 * Pushes the grid cell editor that has the focus into its model and closes it.
 */
#include "GridEditing.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>

void commitOpenEdit(QAbstractItemView *view)
{
    QWidget *editor = QApplication::focusWidget();
    if (!editor || !view->viewport()->isAncestorOf(editor))
        return;
    // commitData and closeEditor are protected slots of the view, so they are reached by name
    // through the meta-object system; the commit comes before the close so the text is stored
    // before the editor goes.
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget *, editor), Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}
