#pragma once
// The "Global Kitchen Instructions" page (Setup > Instructions > "Global"): the in-order general
// instructions with their charges, stored as they are typed, and twelve fixed kitchen lines, stored on Exit.

#include "Modifiers.h"

#include <QWidget>
#include <array>

class QLineEdit;
class QTableWidget;

class GlobalInstructionsPage : public QWidget
{
    Q_OBJECT
public:
    GlobalInstructionsPage(Database &db, QWidget *parent = nullptr);

    // Global1Click.
    void showPage();
    QTableWidget *instructionGrid() const { return m_grid; }
    QLineEdit *line(int n) const { return m_lines[size_t(n - 1)]; }
    // The "Del" button of an instruction row.
    void deleteRow(int row);
    // "Exit": stores the twelve lines and leaves.
    void cxButton14Click();

signals:
    void exitRequested();

private:
    void loadInstructions();
    void edited(int row, int column);

    Modifiers m_rules;
    QVector<Modifiers::Instruction> m_list; // the last row, not stored, takes a new instruction
    bool m_filling = false;
    QTableWidget *m_grid;
    std::array<QLineEdit *, Modifiers::GlobalLineCount> m_lines{};
};
