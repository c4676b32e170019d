/*
 * Checks item text before it is stored or searched for. codeRefusal names each refused character
 * once, and names the code's length only when every character is allowed. refusalOf checks five
 * text fields for a NUL character in a fixed order and then, on request, the code. bulkLinkRefusal
 * compares a description with the width of its column, and refusedSearch shows its notice itself.
 */
#include "ItemTextRules.h"

#include "common/ColumnEdits.h"
#include "common/formNotify.h"
#include "platform/TextRules.h"

#include <QStringList>

namespace ItemTextRules {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + TextRules::shown(text) + QLatin1Char('"');
}

} // namespace

QString codeRefusal(const QString &code)
{
    // Trimmed first, so blanks around the code are neither refused nor counted in its length.
    const QString typed = code.trimmed();
    QStringList refused;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (ItemCatalogue::isCodeCharacter(typed[i]))
            continue;
        // A character outside the first plane is named whole.
        const qsizetype width = typed[i].isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = quoted(typed.mid(i, width));
        if (!refused.contains(character))
            refused << character;
        // Steps past the low half of a surrogate pair, so a character outside the first plane is
        // listed once, as one quoted entry.
        i += width - 1;
    }
    const QString head = QStringLiteral("The code ") + quoted(typed) + QStringLiteral(" cannot be stored: an item code takes ");
    // Refused characters take precedence over length: a 20-character code holding "_" is reported
    // for the "_" only.
    if (!refused.isEmpty())
        return head + QStringLiteral("the letters A-Z, the digits 0-9 and \"-\" only, not ") + refused.join(QStringLiteral(", "));
    if (typed.size() > ItemCatalogue::CodeLength)
        return head + QStringLiteral("at most %1 characters, not %2").arg(ItemCatalogue::CodeLength).arg(typed.size());
    return QString();
}

std::optional<Refusal> refusalOf(const ItemRecord &item, bool checkCode)
{
    using F = ItemCatalogue::Field;
    const struct {
        const QString &text;
        const char *caption;
        F field;
    } fields[] = {
        {item.code, "PLU/Code", F::Code},         {item.barCode, "Barcode", F::Barcode},
        {item.desc, "Description", F::Description}, {item.dept, "Department", F::Department},
        {item.binLoc, "Bin/Location", F::BinLocation},
    };
    // The fields are checked in this order (code, barcode, description, department, bin location),
    // and the first one holding a NUL is the refusal returned, with its field for the focus.
    for (const auto &f : fields)
        if (TextRules::holdsNul(f.text))
            return Refusal{QStringLiteral("The %1 holds a NUL character (U+0000), which cannot be stored: remove it and save again")
                               .arg(QLatin1String(f.caption)),
                           f.field};
    if (checkCode) {
        const QString refusal = codeRefusal(item.code);
        if (!refusal.isEmpty())
            return Refusal{refusal, F::Code};
    }
    return std::nullopt;
}

QString bulkLinkRefusal(const QString &bulkDesc)
{
    const int width = textColumnWidth(u"Stock", u"StkLinkDesc");
    // A width of zero or less accepts any description, and so does one no longer than the width.
    if (width <= 0 || bulkDesc.size() <= width)
        return QString();
    return QStringLiteral("The bulk item description %1 has %2 characters, but a bulk link keeps at most %3: shorten that "
                          "description to %3 characters or fewer first")
        .arg(quoted(bulkDesc), QString::number(bulkDesc.size()), QString::number(width));
}

bool refusedSearch(const QString &text)
{
    if (!TextRules::holdsNul(text))
        return false;
    ShowNotify(QStringLiteral("The search text holds a NUL character (U+0000), which cannot be searched for: remove it and search again"), 1, 1, false);
    return true;
}

} // namespace ItemTextRules
