#pragma once
// The quick-edit pages of the item catalogue: "Prices" / "Update Retail Prices" and "Inventory Info".
// Cells are edited in place; without REdit the grid only shows.

#include "CatalogueModels.h"

#include <QWidget>

class QLineEdit;
class QTableView;

class QuickEditPage : public QWidget
{
    Q_OBJECT
public:
    QuickEditPage(Database &db, QuickEditModel::Kind kind, QWidget *parent = nullptr);

    // Opens the page with the user's rights as they are now.
    void showPage();
    QuickEditModel *model() const { return m_model; }
    QLineEdit *searchBox() const { return m_search; }
    QTableView *grid() const { return m_grid; }

signals:
    void exitRequested();

private:
    Database &m_db;
    QuickEditModel::Kind m_kind;
    QuickEditModel *m_model = nullptr;
    QLineEdit *m_search;
    QTableView *m_grid;
};
