#pragma once
// Reading the rows of an account report: dates as dates on every engine, and amounts in whole cents,
// so that every row and every total comes to the cents the accounts hold.

#include "backoffice/reports/engine/StandardReport.h"

// Runs the statement and reads every row; the fields of money columns (a mask with cents) are rounded to
// cents and the fields of date columns read as dates. Throws DbError.
ReportData readAccountRows(const Database &db, const QString &sql, const QVariantList &values, const QVector<ReportColumn> &columns);
