#pragma once
// The printed GRV: one A4 portrait document per GRV, laid out on the report engine so the preview,
// the printer, PDF and e-mail all take it as they take a report. Each holds the company name, the
// title "GRV", the supplier ("From:" with its company, address and postal code), "Acc No:", "Date:"
// and "GRV No.:", the lines ("Code", "Description", "Qty", "Each", "Total"), "GRV Total" and a centred
// footer line.

#include "backoffice/reports/engine/ReportDocument.h"

#include <QStringList>

class Database;

namespace GrvDocument {

// The GRVs of the numbers, by number; throws DbError.
ReportDocument layout(const Database &db, const QStringList &purNos, const QString &company);

} // namespace GrvDocument
