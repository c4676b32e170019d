#pragma once
// The documents a past sale is reproduced in for a customer: the receipt slip reprint, the A4 tax
// invoice in the preview, and the account invoice e-mailed as a PDF. The trading dashboard's
// "Reprint Bill" asks which one through the document options and calls ReprintBill:
//
//     InvoiceDocuments documents(dm, printer, this);
//     documents.ReprintBill(invNo);
//
// The debtor statistics page prints the account invoice of a chosen debtor with PrintA5Invoice's
// sibling printA4Copy.

#include "DocumentOpts.h"
#include "platform/SmtpMailer.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class ReportDocument;
class TDM;
class TQRStandardPreview;
class TRawPrint;
class TfrmA5Invoice;

// The totals of the invoice being reprinted, in whole cents as money is compared.
struct InvoiceTotals {
    double total = 0;    // InvSlipTotal: the invoice total
    double vat = 0;      // InvSlipVat
    double items = 0;    // InvSlipItems: the number of items, always positive
    double discount = 0; // InvSlipDiscount: the sum of the discount lines
    double rounding = 0; // InvSlipRounding: nothing sets it
    double net = 0;      // InvSlipNet: total - discount - rounding
    double change = 0;   // InvSlipChange: change or tip (negative: refunded)
};

class InvoiceDocuments
{
public:
    InvoiceDocuments(TDM &dm, TRawPrint &printer, QWidget *parent = nullptr);

    // How the mail is sent (the machine's mail settings unless a test sets its own).
    SmtpOptions mailOptions = SmtpOptions::fromMachineSettings();
    // How an A4 invoice is printed without the preview (the A4 invoice printer, else the default
    // printer). Returns the failure, empty when printed. Tests put their own in its place.
    std::function<QString(const ReportDocument &)> printA4;

    // LoadInvoiceTotals: the invoice's totals and what its tenders brought in. With notInHead the
    // invoice has no head row and is totalled from its own lines.
    InvoiceTotals LoadInvoiceTotals(int invNo, bool notInHead = false) const;

    // The slip lines PrintInvoiceSlip prints, tokens unexpanded; empty when the invoice has no lines.
    // Mode 2 is a bill to be paid (with the gratuity lines), any other mode a receipt with its tenders.
    // Sets GlobVars::InvNotInHead.
    QStringList ComposeInvoiceSlip(int invNo, int mode, const QDateTime &now) const;
    // Reprints the invoice on the slip printer (Utils::SlipPrinterName; nothing without one).
    // "This Tab has no item details" for an invoice without lines; a printer that fails shows
    // "Printing error: " with the spooler's text. True when the slip printed.
    bool PrintInvoiceSlip(int invNo, int mode);

    // The A4 invoice in the report preview: the cash form, or the account form headed by the
    // invoice's debtor. nullptr when it could not be prepared (the failure is shown).
    TQRStandardPreview *PrintA5Invoice(int invNo, bool cashInvoice, bool copy);
    // The account invoice for debtorAcc straight to the printer (printA4); true when printed.
    bool printA4Copy(int invNo, const QString &debtorAcc, bool copy);

    // The account invoice as "Invoice <n>.PDF" in the PDF export folder, then the send-mail dialog and
    // SMTP by the mail rule. Nothing is sent when the PDF could not be written ("Error on PDF create. "),
    // a failed send says "Send Error: ". The PDF is removed after a send, kept after a Cancel.
    // True when the mail went.
    bool EmailInvoice(int invNo);
    // Where EmailInvoice writes the invoice's PDF.
    static QString invoicePdfPath(int invNo);

    // The dashboard's "Reprint Bill": the document options, then the output chosen.
    void ReprintBill(int invNo);

private:
    // The debtor account of the invoice, empty for a cash sale.
    QString invoiceDebtor(int invNo) const;
    bool prepare(TfrmA5Invoice &form, ReportDocument &document, const QString &failurePrefix);

    TDM &m_dm;
    TRawPrint &m_printer;
    QWidget *m_parent;
};
