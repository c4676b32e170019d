#pragma once
// The tills' touch screen: 52 department buttons (QTDSelect) and, per department button, 108 item
// buttons in pages of 36 (QTSelect). The pages edit copies of the buttons; this class reads and stores
// them, sorts the item buttons, copies department colours to item buttons, and gives the geometry and
// colours the pages draw with. Colours are stored as Windows colour values: red in the low byte, blue
// in the high byte.

#include "backoffice/catalogue/CatalogueSearch.h"
#include "platform/Database.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

struct TouchButton {
    static constexpr int FreeFace = 8544047; // 825F2F: red 47, green 95, blue 130
    static constexpr int White = 16777215;
    static inline const QString FreeCaption = QStringLiteral("---");

    QString caption = FreeCaption;
    QString code;
    int face = FreeFace;
    int font = White;
    int hover = White; // not stored: the font colour once loaded
    QString deptName;  // department buttons: the inventory department the button offers

    bool isFree() const { return caption == FreeCaption; }
    // "Clear": a free button; a department button keeps its department name.
    void clear();
    bool operator==(const TouchButton &o) const
    {
        return caption == o.caption && code == o.code && face == o.face && font == o.font && deptName == o.deptName;
    }
};

namespace TouchColour {
// A stored Windows colour value as a colour to draw, and back.
QColor toColor(int windowsColour);
int fromColor(const QColor &colour);
} // namespace TouchColour

namespace TouchGeometry {
struct Grid {
    int columns;
    int rows;
    int gap; // pixels between buttons and around them
};
inline constexpr Grid DepartmentGrid{13, 4, 4};
inline constexpr Grid ItemGrid{6, 6, 4};
// Where button index (0-based, row by row) of a grid stands in an area of the given size.
QRect buttonRect(int index, const Grid &grid, const QSize &area);
} // namespace TouchGeometry

class TouchLayout
{
public:
    static constexpr int DepartmentButtons = 52;
    static constexpr int ItemButtons = 108;
    static constexpr int PageButtons = 36;
    static constexpr int SortedButtons = 80; // the sort takes buttons 1-80 only

    using DepartmentSet = QVector<TouchButton>; // DepartmentButtons entries, button n at n - 1
    using ItemSet = QVector<TouchButton>;       // ItemButtons entries

    explicit TouchLayout(Database &db) : m_db(db) {}
    Database &database() const { return m_db; }

    // ---- the department page ----
    struct Department {
        qint64 id = 0;
        QString name;
    };
    QVector<Department> departments() const;
    // The buttons by their QTdIdx; a button without a row is free.
    DepartmentSet loadDepartmentButtons() const;
    // Stores all 52 buttons in one transaction: a row that exists is updated, a missing one inserted.
    void saveDepartmentButtons(const DepartmentSet &buttons);
    // Gives every item button whose department button exists that button's colours; the rest keep theirs.
    void copyDepartmentColours();

    // ---- the item page ----
    struct Category {
        int idx = 0;      // QTdIdx
        QString caption;  // QTdDesc
        QString deptName; // QtdName
    };
    bool hasItems() const;
    // The department buttons in use, by number.
    QVector<Category> categories() const;
    QStringList inventoryDepartments() const;
    // The first 108 rows of the department button, placed in their order; the rest free.
    ItemSet loadItemButtons(int deptIdx) const;
    // Replaces the department's item buttons by all 108 shown, numbered 1-108, in one transaction: a
    // failure keeps the buttons stored before.
    void saveItemButtons(int deptIdx, const ItemSet &buttons);
    // Sorts buttons 1-80 by caption, without regard to case, the free ones after them; 81-108 stay.
    static void sortButtons(ItemSet &buttons);

    enum class ItemShow { SetupCategory, SelectedCategory, AllItems };
    // The item list beside the buttons: retail items of a department, or all retail items.
    static SqlStatement itemList(const Database &db, ItemShow show, const QString &deptName);
    // The search box: fewer than 4 characters list every item, else those whose description holds the text.
    static SqlStatement itemSearch(const Database &db, const QString &text);
    static QString itemListColumns() { return QStringLiteral("ID, StkCode, StkDesc, StkDept, StkPrice1"); }

private:
    Database &m_db;
};
