/*
 * Lets a widget take rows dragged from a chosen set of item views. install() hooks an event
 * filter, parented to the target so it goes with it, and accepts drag-enter, drag-move and drop
 * events only when they come from a listed view. On the drop it passes the handler that view and
 * the rows it carries. makeDragSource sets a view up to send whole rows as copies.
 */
#include "GridDrop.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <algorithm>

GridDrop::GridDrop(QWidget *target, const QList<QAbstractItemView *> &sources, Handler handler)
    : QObject(target), m_sources(sources), m_handler(std::move(handler))
{
}

GridDrop *GridDrop::install(QWidget *target, const QList<QAbstractItemView *> &sources, Handler handler)
{
    QWidget *receiver = target;
    // Item views get drag events on their viewport, not on the view itself, so the filter and drop
    // acceptance go there.
    if (auto *view = qobject_cast<QAbstractItemView *>(target))
        receiver = view->viewport();
    auto *drop = new GridDrop(target, sources, std::move(handler));
    target->setAcceptDrops(true);
    receiver->setAcceptDrops(true);
    receiver->installEventFilter(drop);
    return drop;
}

QList<int> GridDrop::draggedRows(const QAbstractItemView *view)
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = view->selectionModel()) {
        // selectedIndexes returns one index per selected cell, so a row with several columns would
        // repeat; each row is kept once, in selection order.
        for (const QModelIndex &index : selection->selectedIndexes())
            if (!rows.contains(index.row()))
                rows << index.row();
    }
    // With nothing selected, the current row alone is dragged, so a drag still carries one row.
    if (rows.isEmpty() && view->currentIndex().isValid())
        rows << view->currentIndex().row();
    return rows;
}

QAbstractItemView *GridDrop::sourceOf(QObject *dragSource) const
{
    for (QAbstractItemView *view : m_sources)
        if (dragSource == view || dragSource == view->viewport())
            return view;
    return nullptr;
}

bool GridDrop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    // Drags from views not in the list, or from outside the program, pass on to the normal
    // handling untouched.
    QAbstractItemView *source = sourceOf(drop->source());
    if (!source)
        return QObject::eventFilter(watched, event);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        m_handler(source, draggedRows(source));
    return true;
}

void makeDragSource(QAbstractItemView *view)
{
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setDefaultDropAction(Qt::CopyAction);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
}
