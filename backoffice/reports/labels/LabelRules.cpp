/*
 * Loads the Stock fields a label needs and builds the texts and EPL2 lines for item and shelf
 * labels. Both builders put the same Setup lines first. They pass every text through quoted, and
 * the print count goes last.
 */
#include "LabelRules.h"

#include "common/NumberFormat.h"
#include "common/Utils.h"
#include "platform/Database.h"

#include <QSqlQuery>

std::optional<LabelItem> LabelItem::load(const Database &db, qint64 id)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT StkCode, StkDesc, StkBarCode, StkPrice1, StkPrice2, StkPrice3 FROM Stock WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    LabelItem item;
    item.id = id;
    item.code = q.value(0).toString();
    item.desc = q.value(1).toString();
    item.barcode = q.value(2).toString();
    for (int i = 0; i < 3; ++i)
        item.prices[size_t(i)] = q.value(3 + i).toDouble();
    return item;
}

namespace LabelRules {

QString priceText(double price)
{
    return QStringLiteral("R") + FormatFloat(QStringLiteral("###,###,##0.00"), price);
}

std::pair<QString, QString> shelfLines(const QString &desc)
{
    QString first, second;
    if (desc.size() <= 20) {
        first = desc;
    } else {
        const qsizetype blank = desc.left(20).lastIndexOf(QLatin1Char(' '));
        if (blank >= 0) {
            first = desc.left(blank);
            second = desc.mid(blank + 1).left(20);
        }
    }
    const QString left = QStringLiteral("L");
    // Both lines are trimmed before PadText brings them to 20 characters, so stray blanks do not
    // shift them.
    return {Utils::PadText(first.trimmed(), 20, left), Utils::PadText(second.trimmed(), 20, left)};
}

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped. In the other order, 5" would become 5\"
    // and then 5\\", which doubles the backslash just added.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

namespace {
// Sent first on every label, by both builders.
const QStringList Setup = {QStringLiteral("OD"), QStringLiteral("N"), QStringLiteral("Q240,24"), QStringLiteral("q720")};
}

QStringList itemLabel(const QString &desc, const QString &price, const QString &code, const QString &company, int count)
{
    // The barcode line carries whatever code the caller passes, PLU or barcode. A count of 3 gives
    // the last line "P3".
    return Setup + QStringList{QStringLiteral("A20,18,0,2,1,2,N,") + quoted(desc), QStringLiteral("A20,70,0,3,2,2,N,") + quoted(price),
                               QStringLiteral("B0,120,0,E30,3,6,60,Y,") + quoted(code), QStringLiteral("A20,200,0,3,1,1,N,") + quoted(company),
                               QStringLiteral("P") + QString::number(count)};
}

QStringList shelfLabel(const QString &desc, const QString &price, int count)
{
    return Setup + QStringList{QStringLiteral("A180,35,0,1,2,2,N,") + quoted(desc),
                               QStringLiteral("A180,100,0,5,1,2,N,") + quoted(Utils::PadText(price, 14, QStringLiteral("C"))),
                               QStringLiteral("P") + QString::number(count)};
}

} // namespace LabelRules
