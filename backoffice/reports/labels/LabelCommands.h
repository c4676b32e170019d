#pragma once
// The two barcode commands of the stock list's print menu:
//  - "Print Barcode Label" (MenuItem7Click): the label dialog for the item chosen in the list, once a label
//    printer is named in the parameters (System.BCPrinter);
//  - "Print A4 Barcodes" (OrintA4Barcodes1Click): the department and sort picker, then the A4 sheet in
//    the report preview.

#include <QtGlobal>
#include <memory>

class Database;
class QWidget;
class RawPrinter;
class TQRStandardPreview;

// itemId: the Stock row chosen in the list (0 when none). printer: the spooler (CUPS when null).
void MenuItem7Click(const Database &db, qint64 itemId, QWidget *parent = nullptr, std::shared_ptr<RawPrinter> printer = nullptr);
// The preview shown, or nullptr when the picker was cancelled or the items could not be read.
TQRStandardPreview *OrintA4Barcodes1Click(const Database &db, QWidget *parent = nullptr);
