#pragma once
// The item and shelf labels of the label printer, as EPL2 command lines (the language of thermal label
// printers): the texts the dialog shows, the lines it sends, and the item the labels are for.
//
//     const QStringList lines = LabelRules::itemLabel(item.desc, LabelRules::priceText(item.prices[0]), item.code, CompanyName, 3);

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Database;

struct LabelItem {
    qint64 id = 0;
    QString code;    // StkCode
    QString desc;    // StkDesc
    QString barcode; // StkBarCode
    std::array<double, 3> prices{}; // StkPrice1 to StkPrice3

    // The item of that row of Stock; nullopt when there is none. Throws DbError.
    static std::optional<LabelItem> load(const Database &db, qint64 id);
};

namespace LabelRules {

// "R" and the price as "###,###,##0.00": 4567.5 gives "R4,567.50".
QString priceText(double price);
// The shelf sample's two lines of 20 characters, right-aligned: a description of 20 or fewer characters on
// line 1 alone; a longer one broken at the last blank within its first 20 characters, line 2 cut to 20; no
// blank there leaves both empty.
std::pair<QString, QString> shelfLines(const QString &desc);
// A text field of a command: in double quotes, with " and \ escaped so the printer reads the text as typed.
QString quoted(const QString &text);
// The lines of an item label and of a shelf label, the print command for count labels last.
QStringList itemLabel(const QString &desc, const QString &price, const QString &code, const QString &company, int count);
QStringList shelfLabel(const QString &desc, const QString &price, int count);

} // namespace LabelRules
