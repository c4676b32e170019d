// The VAT Return menu's reports in the launcher table.

#include "VatReports.h"
#include "backoffice/reports/LauncherTables.h"

namespace UReports {

// Lists the VAT menu's four reports for the launcher table. Each one takes a date range from its
// picker and uses periodInput as its input.
QVector<Launcher> vatLaunchers()
{
    // Builds one launcher from a name, picker text, form factory and heading. The heading is
    // copied into the title lambda, which hands it to fromTo in short-date form each time a title
    // is made.
    auto row = [](const char *name, const char *pickerText, std::function<std::unique_ptr<TReportForm>()> form, const char *title) {
        const QString heading = QString::fromUtf8(title);
        return Launcher{QString::fromUtf8(name), Picker::DateRange, QString::fromUtf8(pickerText), std::move(form), periodInput,
                        [heading] { return fromTo(heading, shortDate); }};
    };
    return {
        row("ShowSalesVatByInvoiceReport", "VAT Sales Invoice List", make<TfrmInvSalesVatRep>(), "Sales VAT by Invoice for period "),
        row("ShowSalesVatByDeptReport", "VAT Sales by Dept", make<TfrmSalesVatRep>(), "Sales VAT by Dept for period "),
        row("ShowSalesVatSummaryReport", "VAT Sales Summary", make<TfrmSummSalesVatRep>(), "Sales VAT Summary for period "),
        row("ShowVatReturnReport", "VAT Return Summary", make<TfrmVatReturn>(), "VAT Return Summary for period "),
    };
}

} // namespace UReports
