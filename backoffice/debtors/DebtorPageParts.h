#pragma once
// Pieces every debtor page is built of: the title block, a read-only list grid, and the Enter key that
// moves to the next field.

#include <QObject>
#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;

// A bold caption over a plain line.
QWidget *pageTitle(const QString &caption, const QString &subCaption, QWidget *parent);
// A read-only grid of whole rows, one selected at a time; `stretch` names the column that takes the room.
QTableView *listGrid(QAbstractItemModel *model, const QString &objectName, int stretch, QWidget *parent);

// Makes Enter (and Shift+Enter) move the focus to the next (previous) field of every editor inside page.
class EnterMovesOn : public QObject
{
public:
    explicit EnterMovesOn(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_page;
};
