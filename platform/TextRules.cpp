#include "TextRules.h"

namespace TextRules {

bool holdsNul(const QString &text)
{
    return text.contains(QChar(u'\0'));
}

QString shown(const QString &text, int visible)
{
    qsizetype end = text.size();
    bool cut = false;
    if (end > visible) {
        end = visible;
        // A character outside the first plane takes two places: it stays whole or goes whole.
        if (end > 0 && text[end - 1].isHighSurrogate())
            --end;
        cut = true;
    }
    QString result;
    result.reserve(end + 1);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u < 0x20)
            result += QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            result += QChar(char16_t(0x2421));
        else if (c.isSurrogate() || c.isPrint() || c.category() == QChar::Separator_Space)
            result += c;
        else
            result += QChar(QChar::ReplacementCharacter);
    }
    if (cut)
        result += QChar(char16_t(0x2026));
    return result;
}

} // namespace TextRules
