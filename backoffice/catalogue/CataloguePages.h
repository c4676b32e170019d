#pragma once
// Puts the catalogue pages into the main window: the item list with its edit page, the departments,
// the groupings and the quick-edit grids, each opened from its menu command.

#include <QStackedWidget>

class Database;
class ItemEditPage;
class ItemListPage;
class TfrmMain;

// The "Stock" page: the item list and the item edit page it switches to.
class ItemPages : public QStackedWidget
{
    Q_OBJECT
public:
    ItemPages(Database &db, QWidget *parent = nullptr);
    ItemListPage *list() const { return m_list; }
    ItemEditPage *edit() const { return m_edit; }
    void showList();
    // The one item the list's selection names; empty (after the message) for none or several.
    QString singleSelectedCode(const QString &multipleMessage) const;

signals:
    void exitRequested();

private:
    Database &m_db;
    ItemListPage *m_list;
    ItemEditPage *m_edit;
};

void registerCataloguePages(TfrmMain &main);
