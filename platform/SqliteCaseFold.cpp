/*
 * Gives SQLite connections Unicode case folding: a casefold() SQL function and a replacement
 * like() that compare text after QChar::toCaseFolded, with A-Z folded directly. Both decode UTF-8
 * with nextCodePoint and fold each code point. casefold() re-encodes the folded points, and like()
 * matches them against a pattern parsed into tokens. The parsed pattern is cached on the statement
 * through SQLite auxdata, and a %ascii% pattern on an ASCII row is decided on the raw bytes.
 * spellings() works the other way, listing the texts that fold alike, from fold classes built once
 * over all of Unicode; install() must run on a connection before SQL there can call these
 * functions.
 */
#include "SqliteCaseFold.h"

#include "Database.h"

#include <QChar>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Decodes UTF-8 one code point at a time; a malformed byte stands for itself.
char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    // The lead byte says how many continuation bytes follow: 0xF0 and up three, 0xE0 two, 0xC0
    // one; a lone continuation byte gets zero and is returned as itself.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || end - p < extra)
        return b;
    // The lead byte keeps 6 - extra payload bits: for é, bytes C3 A9, extra is 1, c starts at 0x03
    // and becomes (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // A broken or truncated sequence returns only the lead byte with p just past it, so the
        // next call starts again on the following byte.
        if ((p[i] & 0xC0) != 0x80)
            return b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return c;
}

inline char32_t fold(char32_t c)
{
    // ASCII skips the QChar call: 'A' (65) becomes 97.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

void foldInto(const unsigned char *text, int bytes, std::vector<char32_t> &out)
{
    // The caller's buffer is reused across rows, so it is emptied first.
    out.clear();
    const unsigned char *p = text;
    const unsigned char *end = text + bytes;
    while (p < end)
        out.push_back(fold(nextCodePoint(p, end)));
}

void appendUtf8(std::string &out, char32_t c)
{
    // Encodes in one to four bytes by range, the reverse of nextCodePoint: 0xE9 becomes C3 A9.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void caseFoldFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Numbers, blobs and NULL pass through unchanged, so casefold(NULL) is NULL.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    std::string folded;
    folded.reserve(bytes);
    const unsigned char *p = text;
    const unsigned char *end = text + bytes;
    while (p < end)
        appendUtf8(folded, fold(nextCodePoint(p, end)));
    // SQLITE_TRANSIENT makes SQLite copy the bytes before folded is destroyed on return.
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

// A LIKE pattern parsed once per statement: folded letters, AnyRun for %, AnyOne for _.
constexpr char32_t AnyRun = 0xFFFFFFFF;
// Both sentinels lie far above the 21 bits nextCodePoint can return, so they never equal a folded
// letter.
constexpr char32_t AnyOne = 0xFFFFFFFE;

struct Pattern {
    std::vector<char32_t> tokens;
    // "%text%" with text in ASCII, the form of every catalogue search: matched on the bytes directly
    // while the row's text is ASCII too.
    bool asciiContains = false;
    // The folded ASCII between the outer % signs: "%Cr%" gives "cr".
    std::string needle;
};

inline unsigned char asciiLower(unsigned char b) { return (b >= 'A' && b <= 'Z') ? b + 32 : b; }

// 1 or 0 when decided on the bytes; -1 when the text holds other than ASCII.
int asciiContains(const std::string &needle, const unsigned char *text, int bytes)
{
    const int n = int(needle.size());
    // An empty needle, from "%%", matches any ASCII text.
    int found = n == 0 ? 1 : 0;
    // The scan goes on after a match, because any byte of 0x80 or more must still send the row to
    // the decoded match.
    for (int i = 0; i < bytes; ++i) {
        if (text[i] >= 0x80)
            return -1;
        if (!found && i + n <= bytes && asciiLower(text[i]) == (unsigned char)needle[0]) {
            int k = 1;
            while (k < n && text[i + k] < 0x80 && asciiLower(text[i + k]) == (unsigned char)needle[k])
                ++k;
            if (k == n)
                found = 1;
        }
    }
    return found;
}

Pattern *parsePattern(const unsigned char *text, int bytes, char32_t escape, bool hasEscape)
{
    auto *pattern = new Pattern;
    const unsigned char *p = text;
    const unsigned char *end = text + bytes;
    while (p < end) {
        char32_t c = nextCodePoint(p, end);
        // The character after the escape is kept as a folded literal, so \% never becomes AnyRun;
        // an escape with nothing after it falls to the ordinary cases.
        if (hasEscape && c == escape && p < end)
            pattern->tokens.push_back(fold(nextCodePoint(p, end)));
        else if (c == '%')
            pattern->tokens.push_back(AnyRun);
        else if (c == '_')
            pattern->tokens.push_back(AnyOne);
        else
            pattern->tokens.push_back(fold(c));
    }
    const auto &t = pattern->tokens;
    // Only a pattern that starts and ends with % and holds nothing else at or above 0x80
    // qualifies; '_' (AnyOne) and an inner % are both above 0x80 and clear the flag, and a lone
    // "%" has one token and stays on the general path.
    if (t.size() >= 2 && t.front() == AnyRun && t.back() == AnyRun) {
        pattern->asciiContains = true;
        for (size_t i = 1; i + 1 < t.size() && pattern->asciiContains; ++i) {
            if (t[i] >= 0x80)
                pattern->asciiContains = false;
            else
                pattern->needle += char(t[i]);
        }
    }
    return pattern;
}

bool matches(const std::vector<char32_t> &pattern, const std::vector<char32_t> &text)
{
    // Greedy match with one backtrack point: starP and starT remember the last % and where its run
    // began; on a mismatch the run grows by one and matching resumes after the %. For "%ab" on
    // "aab", b fails against the second a, so % takes "a" and "ab" then matches.
    size_t p = 0, t = 0;
    size_t starP = size_t(-1), starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == AnyOne || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != size_t(-1)) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing % signs match the empty rest, so "ab%" matches "ab".
    while (p < pattern.size() && pattern[p] == AnyRun)
        ++p;
    return p == pattern.size();
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // X LIKE Y ESCAPE Z arrives as like(Y, X, Z).
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    // Slot 0 caches the pattern parsed from argument 0; SQLite keeps it across rows while that
    // argument is unchanged and frees it with the deleter given below.
    auto *pattern = static_cast<Pattern *>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        char32_t escape = 0;
        bool hasEscape = false;
        // The escape must decode to exactly one code point; an empty or longer escape sets the SQL
        // error instead of a result.
        if (argc == 3) {
            const auto *e = sqlite3_value_text(argv[2]);
            const int eBytes = sqlite3_value_bytes(argv[2]);
            const unsigned char *p = e;
            if (e && eBytes > 0)
                escape = nextCodePoint(p, e + eBytes);
            if (!e || eBytes == 0 || p != e + eBytes) {
                sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
                return;
            }
            hasEscape = true;
        }
        // From here SQLite's auxdata owns the Pattern and runs the deleter even when it drops the
        // value at once.
        pattern = parsePattern(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), escape, hasEscape);
        sqlite3_set_auxdata(context, 0, pattern, [](void *p) { delete static_cast<Pattern *>(p); });
        // SQLite may drop it at once when the pattern is not a constant: fetch it back.
        pattern = static_cast<Pattern *>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            std::unique_ptr<Pattern> once(parsePattern(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), escape, hasEscape));
            thread_local std::vector<char32_t> text;
            foldInto(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), text);
            sqlite3_result_int(context, matches(once->tokens, text) ? 1 : 0);
            return;
        }
    }
    const auto *bytes = sqlite3_value_text(argv[1]);
    const int size = sqlite3_value_bytes(argv[1]);
    // The byte test decides only for ASCII rows; -1 falls through to the decoded match.
    if (pattern->asciiContains) {
        const int found = asciiContains(pattern->needle, bytes, size);
        if (found >= 0) {
            sqlite3_result_int(context, found);
            return;
        }
    }
    // One buffer per thread, reused for every row.
    thread_local std::vector<char32_t> text;
    foldInto(bytes, size, text);
    sqlite3_result_int(context, matches(pattern->tokens, text) ? 1 : 0);
}

// The characters outside ASCII that fold as each ASCII or other letter folds, for the few folds that more
// than one character reaches: built once from the whole of Unicode.
const std::unordered_map<char32_t, std::vector<char32_t>> &foldClasses()
{
    // The loop folds about 1.1 million code points, so that cost falls on the first call of
    // spellings(); surrogates are skipped, being no characters.
    static const std::unordered_map<char32_t, std::vector<char32_t>> classes = [] {
        // A fold that more than one character reaches is reached by one that is not its own fold.
        std::unordered_map<char32_t, std::vector<char32_t>> shared;
        for (char32_t c = 0; c <= 0x10FFFF; ++c)
            if ((c < 0xD800 || c > 0xDFFF) && fold(c) != c)
                shared[fold(c)].push_back(c);
        // The shared fold joins its class when it is its own fold: 'K' and the Kelvin sign both
        // fold to 'k', so shared['k'] ends as 'K', U+212A, 'k'.
        for (auto &[folded, members] : shared)
            if (fold(folded) == folded)
                members.push_back(folded);
        return shared;
    }();
    return classes;
}

} // namespace

namespace SqliteCaseFold {

QStringList spellings(const QString &text, int limit)
{
    const auto &classes = foldClasses();
    // One empty string to extend, so an empty text gives one empty spelling, not an empty list.
    QStringList result{QString()};
    for (const char32_t c : text.toUcs4()) {
        // The characters that stand for c; A-Z by their lower case, as NOCASE compares them.
        std::vector<char32_t> choices;
        const auto found = classes.find(fold(c));
        for (const char32_t member : found == classes.end() ? std::vector<char32_t>{c} : found->second) {
            // ASCII members are taken in lower case, since NOCASE already treats A-Z and a-z as
            // one: the class of 'k' yields only 'k' and U+212A.
            const char32_t choice = member < 0x80 ? fold(member) : member;
            if (std::find(choices.begin(), choices.end(), choice) == choices.end())
                choices.push_back(choice);
        }
        // Checked before expanding: for "kkk" the count goes 1, 2, 4, and a limit of 4 is exceeded
        // at the third k, giving an empty list.
        if (result.size() * qsizetype(choices.size()) > limit)
            return {};
        QStringList longer;
        for (const QString &start : std::as_const(result))
            for (const char32_t choice : choices)
                longer << start + QString::fromUcs4(&choice, 1);
        result = longer;
    }
    return result;
}

void install(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The handle is used only when the driver reports it as a sqlite3*; any other driver yields
    // null and the throw below.
    sqlite3 *connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!connection)
        throw DbError(QStringLiteral("The embedded database gave no connection handle"));
    // UTF8 makes SQLite pass text as UTF-8, as nextCodePoint expects; DETERMINISTIC allows the
    // functions in index expressions.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Registering like with two and three arguments replaces SQLite's own LIKE and LIKE ... ESCAPE
    // on this connection; the first failure skips the rest and throws.
    if (sqlite3_create_function(connection, "casefold", 1, flags, nullptr, caseFoldFunction, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function(connection, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function(connection, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot register the case folding: %1").arg(QString::fromUtf8(sqlite3_errmsg(connection))));
}

} // namespace SqliteCaseFold
