#pragma once
// The department page of the touch-screen layout (Setup > QuickTouch > "Department"): the 52 department
// buttons of the tills, filled by dragging a department onto a button, coloured, renamed and cleared,
// and saved together; "Update Item Button Colours" also gives the item buttons their department's colours.

#include "TouchKeys.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

class DepartmentLayoutPage : public QWidget
{
    Q_OBJECT
public:
    DepartmentLayoutPage(Database &db, QWidget *parent = nullptr);

    // Department1Click: false (after its message) when there are no departments.
    bool showPage();

    TouchKey *key(int number) const { return m_panel->keys().at(number - 1); }
    TouchKey *selected() const { return m_selected; }
    QTableWidget *departmentGrid() const { return m_grid; }
    ColourChoice *faceChoice() const { return m_face; }
    ColourChoice *fontChoice() const { return m_font; }
    QPushButton *saveButton() const { return m_save; }
    TouchLayout::DepartmentSet buttons() const;

    void BtnQTd1Click(int number);
    // A department row dropped on a button.
    void BtnQTd1DragDrop(int number, int row);
    void cxButton10Click(); // "Update"
    void cxButton11Click(); // "Clear"
    void btnRenameDeptClick();
    void btnQTDSaveClick();
    void cxButton4Click(); // "Update Item Button Colours"

signals:
    void exitRequested();

private:
    // UpdateQTDButtons; false when the database refused (shown).
    bool UpdateQTDButtons();

    TouchLayout m_layout;
    QVector<TouchLayout::Department> m_departments;
    TouchPanel *m_panel;
    TouchKey *m_selected = nullptr;
    QTableWidget *m_grid;
    ColourChoice *m_face, *m_font;
    QPushButton *m_save;
};
