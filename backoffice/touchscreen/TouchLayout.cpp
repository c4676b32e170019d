/*
 * Holds the database side of the touch layout and the value helpers behind it. Department buttons
 * are QTDSelect rows numbered by QTdIdx from 1 to DepartmentButtons; item buttons are QTSelect
 * rows whose QTDIdx names their department button and whose QTIdx orders them. Loads return
 * fixed-size sets in which unread positions keep default buttons; saves write the whole set in one
 * transaction. Colours are Windows-style ints with red in the low byte.
 */
#include "TouchLayout.h"

#include <QSqlQuery>
#include <algorithm>

void TouchButton::clear()
{
    // deptName is left as it was.
    caption = FreeCaption;
    code.clear();
    face = FreeFace;
    font = White;
    hover = White;
}

QColor TouchColour::toColor(int windowsColour)
{
    const quint32 v = quint32(windowsColour);
    // Red is the low byte: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int TouchColour::fromColor(const QColor &colour)
{
    // The inverse of toColor: QColor(0, 128, 255) gives 0xFF8000.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QRect TouchGeometry::buttonRect(int index, const Grid &grid, const QSize &area)
{
    const int column = index % grid.columns;
    const int row = index / grid.columns;
    // Widths are shared out so that the gaps stay even and the last column meets the right edge.
    const int width = area.width() - grid.gap;
    const int height = area.height() - grid.gap;
    // For an area 600 wide, gap 4 and 6 columns: width 596, column 0 spans 4 to 98, column 5 spans
    // 500 to 595.
    const int left = grid.gap + column * width / grid.columns;
    const int right = (column + 1) * width / grid.columns;
    const int top = grid.gap + row * height / grid.rows;
    const int bottom = (row + 1) * height / grid.rows;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QVector<TouchLayout::Department> TouchLayout::departments() const
{
    QVector<Department> list;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID, DeptName FROM Dept ORDER BY DeptName"));
    while (q.next())
        list << Department{q.value(0).toLongLong(), q.value(1).toString()};
    // A failed read is raised after the loop, so a partial list is not returned as complete.
    m_db.throwIfReadFailed(q);
    return list;
}

TouchLayout::DepartmentSet TouchLayout::loadDepartmentButtons() const
{
    DepartmentSet buttons(DepartmentButtons);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT QTdIdx, QTdDesc, QTdCode, QtdName, QTdBtnColor, QTdFontColor FROM QTDSelect ORDER BY QTdIdx, QTdId"));
    // At most DepartmentButtons rows are read, and a skipped out-of-range number still counts
    // toward that. For a repeated number the later row, by QTdId, overwrites the earlier.
    for (int read = 0; read < DepartmentButtons && q.next(); ++read) {
        const int n = q.value(0).toInt();
        if (n < 1 || n > DepartmentButtons)
            continue;
        TouchButton &b = buttons[n - 1];
        b.caption = q.value(1).toString();
        b.code = q.value(2).toString();
        b.deptName = q.value(3).toString();
        b.face = q.value(4).toInt();
        b.font = b.hover = q.value(5).toInt();
    }
    m_db.throwIfReadFailed(q);
    return buttons;
}

void TouchLayout::saveDepartmentButtons(const DepartmentSet &buttons)
{
    Transaction t(m_db);
    for (int n = 1; n <= DepartmentButtons; ++n) {
        // Positions past the end of the given set are saved as default buttons, so all numbers are
        // always written.
        const TouchButton b = n <= buttons.size() ? buttons[n - 1] : TouchButton();
        // Null code and department name are stored as empty strings, not NULL.
        const SqlValues values{{QStringLiteral("QTdDesc"), b.caption},
                               {QStringLiteral("QTdCode"), b.code.isNull() ? QString(QLatin1String("")) : b.code},
                               {QStringLiteral("QtdName"), b.deptName.isNull() ? QString(QLatin1String("")) : b.deptName},
                               {QStringLiteral("QTdBtnColor"), b.face},
                               {QStringLiteral("QTdFontColor"), b.font}};
        // A number with no row to update is inserted, so numbers missing in the table are added.
        if (m_db.update(QStringLiteral("QTDSelect"), values, QStringLiteral("QTdIdx = ?"), {n}) == 0) {
            SqlValues row = values;
            row.push_back({QStringLiteral("QTdIdx"), n});
            m_db.insert(QStringLiteral("QTDSelect"), row);
        }
    }
    t.commit();
}

void TouchLayout::copyDepartmentColours()
{
    // A join, not a left join: item buttons of a number that no department button has keep their
    // colours. Buttons that have them already are not written again.
    m_db.exec(QStringLiteral("UPDATE QTSelect SET QTBtnColor = D.QTdBtnColor, QTFontColor = D.QTdFontColor FROM QTDSelect D "
                             "WHERE D.QTdIdx = QTSelect.QTDIdx AND (QTSelect.QTBtnColor IS DISTINCT FROM D.QTdBtnColor "
                             "OR QTSelect.QTFontColor IS DISTINCT FROM D.QTdFontColor)"));
}

bool TouchLayout::hasItems() const
{
    return m_db.exec(QStringLiteral("SELECT 1 FROM Stock LIMIT 1")).next();
}

QVector<TouchLayout::Category> TouchLayout::categories() const
{
    QVector<Category> list;
    // Department buttons still carrying the free caption, compared ignoring case and passed as a
    // bound value, are left out.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT QTdIdx, QTdDesc, QtdName FROM QTDSelect WHERE NOT (") + m_db.dialect().equalsIgnoringCase(QStringLiteral("QTdDesc")) +
                                QStringLiteral(") ORDER BY QTdIdx, QTdId"),
                            {TouchButton::FreeCaption});
    while (q.next())
        list << Category{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
    m_db.throwIfReadFailed(q);
    return list;
}

QStringList TouchLayout::inventoryDepartments() const
{
    QStringList names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DeptName FROM Dept ORDER BY DeptName"));
    while (q.next())
        names << q.value(0).toString();
    m_db.throwIfReadFailed(q);
    return names;
}

TouchLayout::ItemSet TouchLayout::loadItemButtons(int deptIdx) const
{
    // Every hover colour starts as FreeFace and is replaced only for positions read below.
    ItemSet buttons(ItemButtons);
    for (TouchButton &b : buttons)
        b.hover = TouchButton::FreeFace;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT QTDesc, QTCode, QTBtnColor, QTFontColor FROM QTSelect WHERE QTDIdx = ? ORDER BY QTIdx, QTId"), {deptIdx});
    // Rows are packed from position 0 in QTIdx order, so gaps close up: rows with QTIdx 1 and 5
    // fill buttons 1 and 2.
    for (int k = 0; k < ItemButtons && q.next(); ++k) {
        TouchButton &b = buttons[k];
        b.caption = q.value(0).toString();
        b.code = q.value(1).toString();
        b.face = q.value(2).toInt();
        b.font = b.hover = q.value(3).toInt();
    }
    m_db.throwIfReadFailed(q);
    return buttons;
}

void TouchLayout::saveItemButtons(int deptIdx, const ItemSet &buttons)
{
    QVector<QVariantList> rows;
    rows.reserve(ItemButtons);
    for (int k = 1; k <= ItemButtons; ++k) {
        const TouchButton b = k <= buttons.size() ? buttons[k - 1] : TouchButton();
        // Captions are cut to 40 characters, and positions are renumbered 1 to ItemButtons
        // whatever they were read from.
        rows.push_back({k, b.caption.left(40), b.code.isNull() ? QString(QLatin1String("")) : b.code, b.face, b.font, deptIdx});
    }
    Transaction t(m_db);
    // The department's rows are deleted before the insert, so after commit it holds exactly
    // ItemButtons rows.
    m_db.exec(QStringLiteral("DELETE FROM QTSelect WHERE QTDIdx = ?"), {deptIdx});
    m_db.insertRows(QStringLiteral("QTSelect"),
                    {QStringLiteral("QTIdx"), QStringLiteral("QTDesc"), QStringLiteral("QTCode"), QStringLiteral("QTBtnColor"),
                     QStringLiteral("QTFontColor"), QStringLiteral("QTDIdx")},
                    rows);
    t.commit();
}

void TouchLayout::sortButtons(ItemSet &buttons)
{
    // Buttons 1-80 in use, in order; a stable sort keeps equal captions in the order they stood.
    QVector<TouchButton> used;
    const int span = std::min<int>(SortedButtons, int(buttons.size()));
    for (int k = 0; k < span; ++k) {
        // Every position in the span loses its caption and code but keeps its colours; buttons in
        // use are gathered first, free or empty ones are dropped.
        if (!buttons[k].isFree() && !buttons[k].caption.isEmpty()) {
            TouchButton b = buttons[k];
            b.caption = b.caption.left(40);
            used << b;
        }
        buttons[k].caption = TouchButton::FreeCaption;
        buttons[k].code.clear();
    }
    std::stable_sort(used.begin(), used.end(),
                     [](const TouchButton &a, const TouchButton &b) { return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0; });
    // Sorted buttons are written from position 0: Tea, a free button and apple become apple, Tea,
    // then a free button. Free positions after them keep their old colours, and positions past
    // SortedButtons are not touched.
    for (int k = 0; k < used.size(); ++k) {
        TouchButton &b = buttons[k];
        b.caption = used[k].caption;
        b.code = used[k].code;
        b.font = b.hover = used[k].font;
        b.face = used[k].face;
    }
}

SqlStatement TouchLayout::itemList(const Database &db, ItemShow show, const QString &deptName)
{
    const QString base = QStringLiteral("SELECT ") + itemListColumns() + QStringLiteral(" FROM Stock WHERE ");
    const QString order = QStringLiteral(" ORDER BY StkDesc, StkCode");
    // Only items with a nonzero StkRetail are listed; all items skips the department filter.
    if (show == ItemShow::AllItems)
        return {base + QStringLiteral("StkRetail <> 0") + order, {}};
    const SqlDialect::Condition inDept = db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkDept"), deptName);
    return {base + inDept.sql + QStringLiteral(" AND StkRetail <> 0") + order, inDept.values};
}

SqlStatement TouchLayout::itemSearch(const Database &db, const QString &text)
{
    const QString base = QStringLiteral("SELECT ") + itemListColumns() + QStringLiteral(" FROM Stock");
    const QString order = QStringLiteral(" ORDER BY StkDesc, StkCode");
    // Text shorter than four characters lists all of Stock, including items a department list
    // would leave out for a zero StkRetail.
    if (text.size() < 4)
        return {base + order, {}};
    const SqlStatement match = CatalogueSearch::itemsContaining(db, {QStringLiteral("StkDesc")}, text);
    return {base + QStringLiteral(" WHERE ") + match.sql + order, match.values};
}
