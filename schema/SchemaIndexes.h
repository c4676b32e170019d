#pragma once
// Indexes the schema script creates beside the tables: the look-ups the pages and the kitchen display
// make on every keystroke or poll.

#include <QString>
#include <vector>

namespace schema {

// How an index keys its column(s). The case-free keys take one text column, its values compared
// without regard to case as the pages compare them. NullsFirst keys each column in the order of the
// lists read a page at a time (SqlDialect::nullsFirst). IgnoringCaseTwin is the case-free twin of a
// plain index on the same columns, its first (text) column compared as the pages compare it and the
// others plain: only an engine whose plain index minds case needs it (PostgreSQL; on SQLite every text
// column compares without case already, and so does its plain index). Unique keys its columns as they
// are, each set of values held once. Covering is a plain index that holds every column a report over a
// long period reads, first the ones it groups by: the engine reads the index alone, in the report's
// order, instead of looking up each row and sorting them all. Only an engine that groups by sorting on
// one core needs it (SQLite; PostgreSQL hashes the groups over a parallel read of the table, and each
// such index would only slow the tills' writes there). Each dialect renders them
// (SqlDialect::createIndexSql).
enum class IndexKey { Plain, IgnoringCase, UniqueIgnoringCase, NullsFirst, IgnoringCaseTwin, Unique, Covering };

// A text column equal to a constant text without regard to case: each dialect writes it as its
// case-free indexes key the column (SqlDialect::textIgnoringCase), for a partial index and for the
// statements it serves alike.
struct CaseFreeText {
    const char *column = nullptr;
    const char *text = nullptr;
};

struct IndexDef {
    const char *name;
    const char *table;
    const char *columns;
    IndexKey key = IndexKey::Plain;
    // A partial index: only the rows this condition keeps (a few among years of them), so that a statement
    // asking the same condition, written exactly so, finds them without reading the table. Null: every row.
    const char *where = nullptr;
    // Or the rows whose column holds a text in any case (SqlDialect::indexCondition gives either).
    CaseFreeText whereText{};
    bool partial() const { return where || whereText.column; }
};

// Conditions that a daily statement asks and a partial index answers, written once for both: an engine
// uses a partial index only for a condition it reads in the statement as the index states it, so these
// hold constants, never bound values.
// The tenders no cash-up has taken yet: the tills leave PayCsu null or 0, the day end sets it to 1.
inline constexpr const char *OpenTenderCondition = "(PayCsu IS NULL OR PayCsu = 0)";
// Who is clocked in now: a clocking without its clock-out.
inline constexpr const char *ClockedInCondition = "ClkOut IS NULL";
// What older tills left, which the start-up puts right: stored slips without their till, and sales and
// tenders under the till name "TILL01" (now "TILL1"), in any case, as the old server matched it.
inline constexpr const char *SlipWithoutTillCondition = "PrTill IS NULL";
inline constexpr CaseFreeText OldTillInvoiceCondition{"InvTill", "TILL01"};
inline constexpr CaseFreeText OldTillTenderCondition{"PayStation", "TILL01"};

const std::vector<IndexDef> &allIndexes();
// Indexes that earlier versions made and none uses now (a partial index whose condition changed
// lives on under a new name): the start-up drops them where it finds them.
const std::vector<const char *> &retiredIndexes();


} // namespace schema
