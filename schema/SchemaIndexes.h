#pragma once
// Indexes the schema script creates beside the tables: the look-ups the pages and the kitchen display
// make on every keystroke or poll.

#include <vector>

namespace schema {

struct IndexDef {
    const char *name;
    const char *table;
    const char *columns;
};

const std::vector<IndexDef> &allIndexes();

} // namespace schema
