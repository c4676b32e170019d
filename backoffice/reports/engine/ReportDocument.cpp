#include "ReportDocument.h"

QSizeF ReportDocument::pageSizeMm() const
{
    return orientation == PageOrientation::Landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

QList<int> ReportDocument::search(const QString &text, Qt::CaseSensitivity sensitivity) const
{
    QList<int> found;
    if (text.isEmpty())
        return found;
    for (int page = 0; page < pages.size(); ++page) {
        for (const DrawItem &item : pages.at(page).items) {
            if (item.kind == DrawItem::Kind::Text && item.text.contains(text, sensitivity)) {
                found << page + 1;
                break;
            }
        }
    }
    return found;
}

QStringList ReportDocument::pageTexts(int page) const
{
    QStringList texts;
    if (page < 1 || page > pages.size())
        return texts;
    for (const DrawItem &item : pages.at(page - 1).items)
        if (item.kind == DrawItem::Kind::Text)
            texts << item.text;
    return texts;
}

QVector<LaidRow> ReportDocument::rowsOf(BandKind band) const
{
    QVector<LaidRow> found;
    for (const LaidRow &row : rows)
        if (row.band == band)
            found << row;
    return found;
}

QStringList LaidRow::texts() const
{
    QStringList list;
    list.reserve(cells.size());
    for (const LaidCell &cell : cells)
        list << cell.text;
    return list;
}
