#pragma once
// The item edit page ("Inventory Information"): one item's fields on the "Stock Item" tab and the
// "Price && Levels" tab, with Save and Exit. The rules are ItemCatalogue's; the page reads and shows.

#include "ItemCatalogue.h"

#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>
#include <array>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

// A tab that another room adds to the page (the modifiers' "Item Instructions"): it shows what that
// room keeps for the item the page shows. A new item's tab is given the typed code when it is opened.
class ItemEditTab : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The item shown; an empty code shows none (a new item not yet typed).
    virtual void setItem(const QString &itemCode) = 0;
};

class ItemEditPage : public QWidget
{
    Q_OBJECT
public:
    ItemEditPage(Database &db, QWidget *parent = nullptr);

    // "Add new": false (after its message) when there is no department.
    bool startNew();
    // "Edit": loads the item; false when it is gone.
    bool startEdit(qint64 id);
    ItemCatalogue::Mode mode() const { return m_mode; }
    ItemCatalogue &catalogue() { return m_catalogue; }

    // The fields, for the main window's tab order and for tests.
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *barcodeEdit() const { return m_barcode; }
    QLineEdit *descEdit() const { return m_desc; }
    QComboBox *deptCombo() const { return m_dept; }
    QLineEdit *costEdit() const { return m_cost; }
    QComboBox *packCombo() const { return m_pack; }
    QComboBox *bulkCombo() const { return m_bulk; }
    QComboBox *statusCombo() const { return m_status; }
    QCheckBox *retailCheck() const { return m_retail; }
    QCheckBox *controlledCheck() const { return m_controlled; }
    QLineEdit *priceEdit(int i) const { return m_prices[i]; }
    QLineEdit *markupEdit(int i) const { return m_markups[i]; }
    QLabel *packUnitsLabel() const { return m_packUnits; }
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *saveButton() const { return m_save; }
    QTableWidget *recipeGrid() const { return m_recipeLines; }
    // Adds a tab after the page's own; the page owns it from then on.
    void addItemTab(ItemEditTab *tab, const QString &caption);

    // Reads the fields into a record (what Save stores).
    ItemRecord record() const;

signals:
    // After a saved edit the list page is shown again; after a saved new item the next one starts at once.
    void saved(qint64 id, bool added);
    void closed();

public slots:
    void StockSaveClick();
    void StockCancelClick();
    void btnCalcRPriceClick();
    void cxButton1Click(); // "Clear link to Bulk item"

private:
    // Every price and markup typed is one its field takes; else its refusal shows and it has the focus.
    bool pricesHeld();
    // Fills the lists and shows the item the loader gives in the mode; false when there is none or the
    // database failed (the failure shown).
    bool start(ItemCatalogue::Mode mode, const std::function<std::optional<ItemRecord>()> &item);
    void build();
    void fillLists();
    void showItem(const ItemRecord &item);
    void departmentChosen();
    void packChosen();
    void bulkChosen();
    void showStatusColour();
    double fieldCost() const; // the cost the cost field stands for
    void codeLeft();
    // True for a typed key the code field does not take: a character no code holds, or one past its length.
    bool typedIntoCodeRefused(const QKeyEvent &key) const;
    void focusField(ItemCatalogue::Field field, ItemCatalogue::Tab tab);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Database &m_db;
    ItemCatalogue m_catalogue;
    ItemCatalogue::Mode m_mode = ItemCatalogue::Mode::Add;
    ItemRecord m_item;
    int m_packUnitsValue = 1;
    bool m_savePressed = false;
    bool m_filling = false;

    QTabWidget *m_tabs;
    QLineEdit *m_code, *m_barcode, *m_desc, *m_binLoc, *m_cost;
    QComboBox *m_dept, *m_scaleMode, *m_status, *m_pack, *m_bulk;
    QCheckBox *m_controlled, *m_retail, *m_purch, *m_recipe, *m_count, *m_weigh, *m_getWeight, *m_label, *m_vat, *m_prompt;
    std::array<QCheckBox *, 6> m_printers{};
    std::array<QCheckBox *, 7> m_days{};
    std::array<QLineEdit *, 3> m_prices{}, m_markups{};
    std::array<QLabel *, 6> m_levelNames{}, m_levels{};
    std::array<QSpinBox *, 6> m_lowLevels{};
    QSpinBox *m_points;
    QLabel *m_pointsLabel, *m_packUnits;
    QPushButton *m_save, *m_exit, *m_calc, *m_clearLink;
    QTableWidget *m_recipeLines;
    QVector<ItemEditTab *> m_itemTabs;
    void showRecipe(const QString &code);
};
