#pragma once
// Dragging rows of a grid onto another grid or a touch button: the target accepts drags that start in
// its source grids and hands over the rows dragged (the source's selected rows in the order they were
// chosen, else its focused row). Grids start a drag of their rows by themselves once made sources.
//
//     makeDragSource(itemGrid);
//     GridDrop::install(entriesGrid, {itemGrid}, [this](QAbstractItemView *, const QList<int> &rows) { ... });

#include <QList>
#include <QObject>
#include <functional>

class QAbstractItemView;
class QWidget;

class GridDrop : public QObject
{
public:
    using Handler = std::function<void(QAbstractItemView *source, const QList<int> &rows)>;
    // Makes target accept drops from the sources (a view's viewport takes them for the view).
    static GridDrop *install(QWidget *target, const QList<QAbstractItemView *> &sources, Handler handler);
    // The rows a drag from the view carries.
    static QList<int> draggedRows(const QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GridDrop(QWidget *target, const QList<QAbstractItemView *> &sources, Handler handler);
    QAbstractItemView *sourceOf(QObject *dragSource) const;
    QList<QAbstractItemView *> m_sources;
    Handler m_handler;
};

// Lets the view's rows be dragged (whole rows, without moving them).
void makeDragSource(QAbstractItemView *view);
