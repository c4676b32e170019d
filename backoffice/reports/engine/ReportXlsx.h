#pragma once
// The Excel export: an .xlsx workbook with one sheet, one row per printed title, header, detail, sub-detail
// and total row (the page header and column captions once, a group header repeated on a continuing page
// once, page footers never). Each text goes into the column of the detail item it stands under; numbers
// are written as numbers in the mask's format, dates and times as Excel dates in their printed format.

#include "ReportDocument.h"

#include <QString>

struct XlsxResult {
    bool ok = false;
    QString error;
};

XlsxResult writeReportXlsx(const ReportDocument &document, const QString &path);
