#pragma once
// What an item's typed text may hold before anything is stored or searched for: a code takes the letters
// A-Z (typed in either case), the digits and "-" only, at most 16 of them, a bulk link's description no
// more than its column holds, and no text holds a NUL character. Each refusal names the field and what
// cannot be stored, so nothing is cut or dropped unseen.

#include "ItemCatalogue.h"

#include <QString>
#include <optional>

namespace ItemTextRules {

// Empty when the code, blanks around it aside, can be stored as typed; otherwise the refusal naming the
// characters it cannot take, or its length.
QString codeRefusal(const QString &code);

struct Refusal {
    QString message;
    ItemCatalogue::Field field = ItemCatalogue::Field::None;
};
// The first field of the edit page whose text cannot be stored: a NUL character in any text field, then,
// when checkCode, the code's characters and length.
std::optional<Refusal> refusalOf(const ItemRecord &item, bool checkCode);

// Empty when a bulk link can keep the bulk item's description whole (Stock.StkLinkDesc, as wide as the
// schema makes it); otherwise the refusal naming its length and the column's, so it is never cut.
QString bulkLinkRefusal(const QString &bulkDesc);

// For the search boxes: shows the refusal (kind 1) and returns true when the text holds a NUL character.
bool refusedSearch(const QString &text);

} // namespace ItemTextRules
