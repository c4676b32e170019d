/*
 * Lets rows be dragged from source grids onto a target widget. makeDragSource sets a grid up to
 * start a drag by itself once the pointer moves far enough. install puts an event filter on the
 * target (on the viewport for a view) that accepts drag and drop events whose source is one of its
 * grids and, on a drop, passes that grid and its dragged rows to the handler. The drag carries no
 * data: the rows are read from the source's selection when it lands.
 */
#include "GridDrop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <algorithm>

GridDrop::GridDrop(QWidget *target, const QList<QAbstractItemView *> &sources, Handler handler)
    : QObject(target), m_sources(sources), m_handler(std::move(handler))
{
}

// GridDrop is parented to target so it lives as long as the target does; a view receives its
// events on its viewport, so both accept drops and the filter sits on the viewport.
GridDrop *GridDrop::install(QWidget *target, const QList<QAbstractItemView *> &sources, Handler handler)
{
    QWidget *receiver = target;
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
        // selectedIndexes lists one index per selected cell, so each row is added once, in the
        // order it is first listed.
        for (const QModelIndex &index : selection->selectedIndexes())
            if (!rows.contains(index.row()))
                rows << index.row();
    }
    // Without a selection the current row is used; with neither, the list is empty.
    if (rows.isEmpty() && view->currentIndex().isValid())
        rows << view->currentIndex().row();
    return rows;
}

QAbstractItemView *GridDrop::sourceOf(QObject *dragSource) const
{
    // A drag started by DragStarter has the view as its source, but the view's viewport is matched
    // too.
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
    QAbstractItemView *source = sourceOf(drop->source());
    // Drags from anywhere else go on to the normal handling untouched.
    if (!source)
        return QObject::eventFilter(watched, event);
    // Every accepted event is marked as a copy so the source rows stay; the handler runs only on
    // Drop, and returning true keeps the widget's own drop handling out.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        m_handler(source, draggedRows(source));
    return true;
}

namespace {

// Starts a drag of the view's rows when the pointer moves far enough with the button held, whatever
// drag flags the view's model gives its cells.
class DragStarter : public QObject
{
public:
    explicit DragStarter(QAbstractItemView *view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *press = static_cast<QMouseEvent *>(event);
            // Only a left press on a cell arms a drag, not a press on empty space.
            m_pressed = press->button() == Qt::LeftButton && m_view->indexAt(press->position().toPoint()).isValid();
            m_start = press->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressed = false;
        } else if (event->type() == QEvent::MouseMove && m_pressed) {
            auto *move = static_cast<QMouseEvent *>(event);
            // The drag starts once the pointer has moved the platform's drag distance (as a
            // Manhattan length) with the left button still down; the move is consumed so the view
            // does not also extend the selection.
            if ((move->buttons() & Qt::LeftButton) && (move->position().toPoint() - m_start).manhattanLength() >= QApplication::startDragDistance()) {
                m_pressed = false;
                auto *drag = new QDrag(m_view);
                auto *mime = new QMimeData;
                // The custom type carries an empty payload; a target learns the rows only through
                // the source grid.
                mime->setData(QStringLiteral("application/x-marqueta-rows"), QByteArray());
                drag->setMimeData(mime);
                drag->exec(Qt::CopyAction);
                return true;
            }
        }
        return false;
    }

private:
    QAbstractItemView *m_view;
    QPoint m_start;
    bool m_pressed = false;
};

} // namespace

void makeDragSource(QAbstractItemView *view)
{
    // Drag enabled, so that pressing on one of several chosen rows keeps them all chosen.
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->viewport()->installEventFilter(new DragStarter(view));
}
