#pragma once
// The item page of the touch-screen layout (Setup > QuickTouch > "Items"): the 108 item buttons of one
// department button in three panels of 36, filled by dragging items onto them. Changing the department
// shown stores the buttons of the one shown before.

#include "TouchKeys.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTimer;

class ItemLayoutPage : public QWidget
{
    Q_OBJECT
public:
    ItemLayoutPage(Database &db, QWidget *parent = nullptr);

    // Items1Click: false (after its message) without items or without a department button in use.
    bool showPage();

    TouchKey *key(int number) const { return m_keys.at(number - 1); }
    TouchKey *selected() const { return m_selected; }
    TouchLayout::ItemSet buttons() const;
    int shownPanel() const; // 0, 1 or 2
    QComboBox *setupCategory() const { return m_setupCategory; }
    QComboBox *inventoryCategory() const { return m_inventoryCategory; }
    QRadioButton *showOption(TouchLayout::ItemShow show) const;
    QTableView *itemGrid() const { return m_itemGrid; }
    RowsModel *items() const { return m_items; }
    QLineEdit *searchBox() const { return m_search; }
    QTimer *searchTimer() const { return m_searchTimer; }
    ColourChoice *faceChoice() const { return m_face; }
    ColourChoice *fontChoice() const { return m_font; }
    QPushButton *saveButton() const { return m_save; }
    int shownCategory() const; // QTdIdx of the department button shown

    void btnQS22Click(int number);
    void btnQS1DragDrop(int number, int row);
    void cxButton3Click();     // "Update"
    void btnClearItemClick();  // "Clear"
    void btnRenameTouchClick();
    void btnResetQTClick();
    void btnSortItemClick();
    // Stores the shown buttons; false when the database refused (shown).
    bool btnSaveQTClick();
    void showPanel(int panel);
    void cmbDeptPropertiesChange();
    void rdDeptShowClick();
    void SearchTimerTimer();

signals:
    void exitRequested();

private:
    void LoadQTButtons();
    void loadItemList();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TouchLayout m_layout;
    QVector<TouchLayout::Category> m_categories;
    int m_shownCategory = -1; // index into m_categories
    bool m_loaded = false;
    QVector<TouchKey *> m_keys;
    TouchKey *m_selected = nullptr;
    QStackedWidget *m_panels;
    QComboBox *m_setupCategory, *m_inventoryCategory;
    QRadioButton *m_showSetup, *m_showSelected, *m_showAll;
    QLineEdit *m_search;
    QTimer *m_searchTimer;
    QTableView *m_itemGrid;
    RowsModel *m_items;
    ColourChoice *m_face, *m_font;
    QPushButton *m_save;
};
