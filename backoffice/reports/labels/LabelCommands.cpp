/*
 * Runs the two barcode print commands. The first checks the System table for a label printer,
 * loads the chosen Stock row and opens the label dialog modally. The second asks for a department
 * and a sort order, fills a TfrmBarCode sheet and shows its preview. Database errors in either
 * command are reported through showingDbErrors.
 */
#include "LabelCommands.h"

#include "NumLabels.h"
#include "repBarcode.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/StockFilterSort.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"
#include "platform/Database.h"

void MenuItem7Click(const Database &db, qint64 itemId, QWidget *parent, std::shared_ptr<RawPrinter> printer)
{
    showingDbErrors([&] {
        // Only the first System row is read. A blank or whitespace-only name counts as no printer,
        // so the dialog is not opened.
        const QString printerName = db.scalar(QStringLiteral("SELECT BCPrinter FROM System") + db.dialect().limitClause(1)).toString().trimmed();
        if (printerName.isEmpty()) {
            ShowNotify(QStringLiteral("No BarCode printer has been setup"), 1, 1, false);
            return;
        }
        // An id of 0 skips the query. Both that case and an id with no Stock row lead to the same
        // prompt.
        const std::optional<LabelItem> item = itemId ? LabelItem::load(db, itemId) : std::nullopt;
        if (!item) {
            ShowNotify(QStringLiteral("Please select the item to print labels for"), 1, 1, false);
            return;
        }
        TfrmNumLabels dialog(*item, printerName, std::move(printer), parent);
        runModal(dialog);
    });
}

TQRStandardPreview *OrintA4Barcodes1Click(const Database &db, QWidget *parent)
{
    QString dept, sort;
    if (!SelectDeptAndSort(db, QStringLiteral("Barcode Printing"), dept, sort))
        return nullptr;
    TfrmBarCode sheet;
    // An empty pick, or "All" in any case, means no filter: dept is left empty, which prepare
    // reads as every item.
    const bool all = dept.isEmpty() || dept.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0;
    sheet.lblBCName = all ? QStringLiteral("All Inventory Items") : dept;
    sheet.dept = all ? QString() : dept;
    sheet.sortColumn = sort;
    TQRStandardPreview *preview = nullptr;
    // preview stays nullptr when prepare fails inside showingDbErrors, so the caller gets nullptr
    // both on cancel and on a read error.
    showingDbErrors([&] { preview = previewReport(sheet.prepare(db), parent); });
    return preview;
}
