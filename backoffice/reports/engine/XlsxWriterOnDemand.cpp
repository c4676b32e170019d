// The libxlsxwriter functions the workbook export calls, opening the library (and the libcrypto and
// minizip it brings) at the first workbook written rather than at the start (platform/OnDemandLibrary.h).
// Without the library no workbook is made and the export says it cannot create the file.
#include "platform/OnDemandLibrary.h"

#include <xlsxwriter.h>

namespace {
// Every lookup below takes this name as its template argument, so all of them open the same
// library file; the message in lxw_strerror repeats the name, so the two change together.
constexpr char Library[] = "libxlsxwriter.so.4";
} // namespace

lxw_workbook *workbook_new(const char *filename)
{
    // The static is set once, at the first call of this function, and later calls reuse it,
    // including a null result, so a library missing at that first call is not looked for again
    // here.
    static auto *f = onDemandFunction<Library, decltype(workbook_new)>("workbook_new");
    // When the function cannot be found, no workbook is made, and the null result follows the same
    // path as a workbook the library could not create.
    return f ? f(filename) : nullptr;
}

lxw_worksheet *workbook_add_worksheet(lxw_workbook *workbook, const char *sheetname)
{
    static auto *f = onDemandFunction<Library, decltype(workbook_add_worksheet)>("workbook_add_worksheet");
    return f ? f(workbook, sheetname) : nullptr;
}

lxw_format *workbook_add_format(lxw_workbook *workbook)
{
    static auto *f = onDemandFunction<Library, decltype(workbook_add_format)>("workbook_add_format");
    return f ? f(workbook) : nullptr;
}

lxw_error workbook_close(lxw_workbook *workbook)
{
    static auto *f = onDemandFunction<Library, decltype(workbook_close)>("workbook_close");
    // With the library missing, closing and the other lxw_error wrappers report
    // LXW_ERROR_CREATING_XLSX_FILE, so the export's message speaks of creating the file.
    return f ? f(workbook) : LXW_ERROR_CREATING_XLSX_FILE;
}

void format_set_bold(lxw_format *format)
{
    static auto *f = onDemandFunction<Library, decltype(format_set_bold)>("format_set_bold");
    // The setters return nothing, so when the function is missing the call is simply skipped.
    if (f)
        f(format);
}

void format_set_num_format(lxw_format *format, const char *num_format)
{
    static auto *f = onDemandFunction<Library, decltype(format_set_num_format)>("format_set_num_format");
    if (f)
        f(format, num_format);
}

lxw_error worksheet_set_column(lxw_worksheet *worksheet, lxw_col_t first_col, lxw_col_t last_col, double width, lxw_format *format)
{
    static auto *f = onDemandFunction<Library, decltype(worksheet_set_column)>("worksheet_set_column");
    return f ? f(worksheet, first_col, last_col, width, format) : LXW_ERROR_CREATING_XLSX_FILE;
}

lxw_error worksheet_write_number(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, double number, lxw_format *format)
{
    static auto *f = onDemandFunction<Library, decltype(worksheet_write_number)>("worksheet_write_number");
    return f ? f(worksheet, row, col, number, format) : LXW_ERROR_CREATING_XLSX_FILE;
}

lxw_error worksheet_write_string(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, const char *string, lxw_format *format)
{
    static auto *f = onDemandFunction<Library, decltype(worksheet_write_string)>("worksheet_write_string");
    return f ? f(worksheet, row, col, string, format) : LXW_ERROR_CREATING_XLSX_FILE;
}

char *lxw_strerror(lxw_error error_num)
{
    static auto *f = onDemandFunction<Library, decltype(lxw_strerror)>("lxw_strerror");
    // The text is a static array, so the pointer stays valid after the call; it is non-const only
    // because the declared return type is char *.
    static char missing[] = "libxlsxwriter.so.4 could not be loaded";
    return f ? f(error_num) : missing;
}
