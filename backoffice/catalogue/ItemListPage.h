#pragma once
// The item list page ("Manage Inventory"): search box with its clear button, the filters, the list and
// the buttons by the user's rights. The main window hosts it and opens the edit page on its signals.

#include "CatalogueModels.h"
#include "ItemCatalogue.h"

#include <QWidget>

class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

class ItemListPage : public QWidget
{
    Q_OBJECT
public:
    ItemListPage(Database &db, QWidget *parent = nullptr);
    // The commands of the "R/Material" drop-down.
    enum class RawMaterial { Setup, Produce, ReCost };

    // Shows the page: requeries the settings, empties the search and lists every item.
    // Loads the settings and the list; false (after the message) when the database failed.
    bool showPage();
    // Rebuilds the list from the search text and filter, keeping the current item when it is still listed.
    void rebuild();
    void selectItem(qint64 id);

    QLineEdit *searchBox() const { return m_search; }
    QTableView *list() const { return m_view; }
    RowsModel *model() const { return m_model; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *priceModifyButton() const { return m_priceModify; }
    QPushButton *rawMaterialButton() const { return m_rawMaterial; }
    QToolButton *writeOffButton() const { return m_writeOff; }
    QToolButton *transferButton() const { return m_transfer; }
    QPushButton *purchasesHistoryButton() const { return m_purchasesHistory; }
    // The print menu's commands by caption ("Print Barcode Label", "Print A4 Barcodes").
    QMenu *printMenu() const { return m_printMenu; }
    void setFilter(CatalogueSearch::ItemFilter filter);
    qint64 currentId() const;
    QStringList selectedCodes() const;

signals:
    void addRequested();
    void editRequested(qint64 id);
    void priceModifyRequested();
    void exitRequested();
    // The buttons of the stock operations, purchases and recipes, carried out by their rooms.
    void rawMaterialRequested(ItemListPage::RawMaterial command);
    void writeOffRequested();
    void writeOffHistoryRequested();
    void transferRequested();
    void transferHistoryRequested();
    void purchasesHistoryRequested();

public slots:
    void StockNewClick() { emit addRequested(); }
    void StockEditClick();
    void StockDelClick();

private:
    void applyRights();

    Database &m_db;
    CatalogueSettings m_settings;
    CatalogueSearch::ItemFilter m_filter = CatalogueSearch::ItemFilter::All;
    QLineEdit *m_search;
    QTableView *m_view;
    RowsModel *m_model;
    QPushButton *m_add, *m_edit, *m_delete, *m_priceModify, *m_exit;
    QPushButton *m_rawMaterial, *m_purchasesHistory;
    QToolButton *m_writeOff, *m_transfer;
    QList<QRadioButton *> m_filters;
    QMenu *m_printMenu = nullptr;
};
