/*
 * Reproduces a stored invoice in three ways. ComposeInvoiceSlip turns the InvDetails, InvHead,
 * System, Debtors and InvTender rows into tagged slip lines, and PrintInvoiceSlip sends them one
 * by one to the raw printer. PrintA5Invoice, printA4Copy and EmailInvoice prepare a TfrmA5Invoice
 * and preview it, print it through the printA4 function member, or mail it as a PDF. ReprintBill
 * asks the chooser and dispatches on GlobVars::DocumentOption. LoadInvoiceTotals works out the
 * total, VAT, discount, net and change, taking them from the head row or from the lines.
 */
#include "InvoiceDocuments.h"

#include "A5Invoice.h"
#include "DocumentOpts.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/ReportMailer.h"
#include "backoffice/reports/engine/ReportRender.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/RawPrint.h"
#include "common/RepVars.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "common/formSendMail.h"
#include "common/formWorking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// Detail lines with this code never print, whether on the slip or in the totals taken from the
// lines.
const QString NotPrinted = QStringLiteral("@!");

QString padLeft(const QString &text, int width) { return Utils::PadText(text, width, QStringLiteral("R")); }
QString padRight(const QString &text, int width) { return Utils::PadText(text, width, QStringLiteral("L")); }
QString mask(const char *m, double value) { return FormatFloat(QLatin1String(m), value); }

// The match ignores case, so codes such as "Disc10" or "XDISC" are discount lines.
bool isDiscountLine(const QString &plu)
{
    return plu.contains(QLatin1String("DISC"), Qt::CaseInsensitive);
}

// An empty account, or "cash" in any case with surrounding spaces, is a cash sale.
bool isCashAccount(const QString &account)
{
    return account.trimmed().isEmpty() || account.trimmed().compare(QLatin1String("CASH"), Qt::CaseInsensitive) == 0;
}

QVariant at(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column).toLower());
}

// The discount lines of an invoice are those whose code holds "DISC", in any case.
const QString DiscountCode = QStringLiteral("DISC");

QString defaultPrintA4(const ReportDocument &document)
{
    // The configured A4 printer is used only when it names an installed printer; otherwise the
    // system default printer prints.
    QPrinter printer(QPrinter::HighResolution);
    const QPrinterInfo named = QPrinterInfo::printerInfo(Utils::A4PrinterName);
    if (!Utils::A4PrinterName.trimmed().isEmpty() && !named.isNull())
        printer.setPrinterName(named.printerName());
    const RenderResult printed = printReport(document, printer);
    // An empty string means the report printed.
    return printed.ok ? QString() : printed.error;
}

} // namespace

InvoiceDocuments::InvoiceDocuments(TDM &dm, TRawPrint &printer, QWidget *parent)
    : printA4(defaultPrintA4), m_dm(dm), m_printer(printer), m_parent(parent)
{
}

InvoiceTotals InvoiceDocuments::LoadInvoiceTotals(int invNo, bool notInHead) const
{
    const Database &db = m_dm.DBConnect;
    InvoiceTotals t;
    // One condition, with its bound values, serves both the line totals and the discount sum.
    const SqlDialect::Condition discount = db.dialect().anyContains({QStringLiteral("InvDetPLU")}, DiscountCode);
    if (!notInHead) {
        QSqlQuery head = db.exec(QStringLiteral("SELECT InvTotal, InvVATAmt, InvNumItems FROM InvHead WHERE InvNo = ? ORDER BY InvID"), {invNo});
        if (head.next()) {
            t.total = head.value(0).toDouble();
            t.vat = head.value(1).toDouble();
            // The absolute value means a negative item count, as on a refund, is reported as
            // positive.
            t.items = std::fabs(head.value(2).toDouble());
        }
    } else {
        // Without a head row the invoice's own lines give its totals (never another invoice's).
        QSqlQuery lines = db.exec(QStringLiteral("SELECT SUM(InvDetTotal), SUM(InvDetVatAmt) FROM InvDetails WHERE InvDetInvNo = ? "
                                                 "AND (InvDetPLU IS NULL OR (NOT ") +
                                      discount.sql + QStringLiteral(" AND InvDetPLU <> '@!'))"),
                                  QVariantList{invNo} + discount.values);
        if (lines.next()) {
            t.total = lines.value(0).toDouble();
            t.vat = lines.value(1).toDouble();
        }
    }
    // The discount sum is taken from the lines whatever the source of the total. If no line
    // matches, SUM returns NULL, which reads as 0.
    t.discount = db.scalar(QStringLiteral("SELECT SUM(InvDetTotal) FROM InvDetails WHERE InvDetInvNo = ? AND ") + discount.sql,
                           QVariantList{invNo} + discount.values)
                     .toDouble();
    t.total = roundMoney(t.total);
    t.vat = roundMoney(t.vat);
    t.discount = roundMoney(t.discount);
    // As a trace: a total of 90.00, a discount of -10.00 and no rounding give a net of 100.00.
    // Tenders of 120.00 then give a change of 20.00.
    t.net = roundMoney(t.total - t.discount - t.rounding);

    QSqlQuery tenders = db.exec(QStringLiteral("SELECT SUM(PayAmount), SUM(PayChange), SUM(PayAutoTip) FROM InvTender WHERE PayInvNo = ?"), {invNo});
    double tendered = 0, autoTip = 0;
    if (tenders.next()) {
        tendered = tenders.value(0).toDouble();
        autoTip = tenders.value(2).toDouble();
    }
    // A net below zero to the cent is a refund: the change becomes that negative net, and the slip
    // prints it as "Refunded" with its absolute value.
    if (roundCents(t.net) < 0)
        t.change = t.net; // a refund
    else
        t.change = roundMoney(tendered - t.net - (notInHead ? autoTip : 0.0));
    return t;
}

// Slip lines carry tags such as <JCentre>, <Chrs21> and <CutPaper> in front of their text, and
// PrintLine receives them as they are. An invoice with no detail rows at all gives an empty list.
QStringList InvoiceDocuments::ComposeInvoiceSlip(int invNo, int mode, const QDateTime &now) const
{
    const Database &db = m_dm.DBConnect;
    const bool narrow = GlobVars::NarrowSlips;
    // The company separator is 32 dashes on narrow slips and 42 otherwise; the other separators
    // are always 42.
    const QString dashLine(narrow ? 32 : 42, QLatin1Char('-'));
    const QString dashes(42, QLatin1Char('-'));

    struct Line {
        QString plu, desc;
        double price = 0, qty = 0, total = 0;
    };
    QVector<Line> details;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT InvDetPLU, InvDetDesc, InvDetPrice, InvDetQty, InvDetTotal FROM InvDetails "
                                             "WHERE InvDetInvNo = ? ORDER BY InvLineNo, InvDetID"),
                              {invNo});
        while (q.next())
            details.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()});
        // A failed read reaches the caller as an error rather than as a shorter slip.
        db.throwIfReadFailed(q);
    }
    if (details.isEmpty())
        return {};

    const QVariantMap head = db.firstRow(QStringLiteral("SELECT * FROM InvHead WHERE InvNo = ? ORDER BY InvID"), {invNo});
    // This sets the shared InvNotInHead flag as a side effect of composing.
    GlobVars::InvNotInHead = head.isEmpty();
    const QVariantMap system = db.firstRow(QStringLiteral("SELECT CompLine1, CompLine2, CompLine3, CompLine4, CompLine5, DocFooter, DocMessage FROM System") +
                                                db.dialect().limitClause(1),
                                        {});
    QStringList s;
    s << QStringLiteral("<JCentre><Chrs21>");
    for (const char *column : {"CompLine1", "CompLine2", "CompLine3", "CompLine4", "CompLine5"}) {
        const QString line = at(system, column).toString();
        // Blank company lines are skipped, so the heading closes up.
        if (!line.trimmed().isEmpty())
            s << QStringLiteral("<Comp>") + line;
    }
    s << QStringLiteral("<JLeft><Normal>") + dashLine;
    s << QStringLiteral("<JCentre><Chrs21>TAX INVOICE");
    // Every slip composed here carries the copy mark.
    s << QStringLiteral("<Chrs21>*** COPY ***");
    s << QStringLiteral("<JLeft><Normal>") + dashes;

    const QString debtor = at(head, "InvDebtor").toString();
    // A cash sale, or an account that is not on file, prints no debtor block.
    if (!isCashAccount(debtor)) {
        const QVariantMap account = db.firstRow(QStringLiteral("SELECT DbtCompany, DbtAcc, DbtBalance FROM Debtors WHERE ") +
                                                     db.dialect().equalsIgnoringCase(QStringLiteral("DbtAcc")) + QStringLiteral(" ORDER BY DbtID"),
                                             {debtor.trimmed()});
        if (!account.isEmpty()) {
            s << QStringLiteral("<JLeft><Normal>      To: <NormalBold>") + at(account, "DbtCompany").toString();
            s << QStringLiteral("<JLeft><Normal>Account#: <NormalBold>") + at(account, "DbtAcc").toString();
            s << QStringLiteral("<JLeft><Normal>Balance : <NormalBold>") + mask("0.00", at(account, "DbtBalance").toDouble()) + QStringLiteral("<Normal>");
            s << QStringLiteral("<JLeft><Normal>") + dashes;
        }
    }

    for (const Line &d : details) {
        if (d.plu == NotPrinted)
            continue;
        const bool subLine = d.plu == QLatin1String(" ");
        const double extended = d.qty * d.price;
        // Discount lines, and lines whose quantity times price is zero to the cent, leave nine
        // blanks where the amount would go.
        const QString amount = isDiscountLine(d.plu) || roundCents(extended) == 0 ? QString(9, QLatin1Char(' '))
                                                                                  : padRight(mask("####0.00", extended), 9);
        // The quantity is truncated, so 1.5 counts as 1. Such a line prints its description with
        // the amount and then a "1.5 @ price each" line. A quantity of 2 prints the description
        // alone and then "2 @ …" with the line total. A quantity of 0 prints the description only.
        const int whole = int(std::trunc(d.qty));
        if (subLine) {
            // A sub-line carries its own total once, indented under its item.
            s << QStringLiteral("<Normal>") + padLeft(QStringLiteral("    ") + d.desc.left(50), narrow ? 28 : 29) +
                     padRight(mask("###0.00", d.total), 9);
            continue;
        }
        const QString text = d.desc.left(42);
        if (whole == 1 || whole == -1)
            s << QStringLiteral("<Normal>") + padLeft(text, 33) + amount;
        else
            s << QStringLiteral("<Normal>") + text;
        if (d.qty != 1.0 && d.qty != -1.0 && d.qty != 0.0)
            s << QStringLiteral("<Normal>") +
                     padLeft(QStringLiteral("    ") + QString::number(d.qty, 'g', 15) + QStringLiteral(" @ ") + mask("######0.00", d.price) +
                                 QStringLiteral(" each  "),
                             33) +
                     padRight(mask("###0.00", d.total), 9);
    }

    // A layby's receipt carries no totals of its own; everything else is totalled afresh.
    InvoiceTotals totals;
    // For a layby head row outside mode 2, the totals stay as InvoiceTotals constructs them.
    if (head.isEmpty() || at(head, "InvLaybyNo").toInt() == 0 || mode == 2)
        totals = LoadInvoiceTotals(invNo, head.isEmpty());

    s << QStringLiteral("<Normal>") + dashes;
    // Mode 2 prints the net total, prints the VAT line unless the head row's rate is zero, and
    // lists no tenders.
    if (mode == 2) {
        s << QStringLiteral("<Chrs21>TOTAL        ") + padRight(mask("### ##0.00", totals.net), 8);
        if (head.isEmpty() || roundCents(at(head, "InvVatPerc").toDouble()) != 0)
            s << QStringLiteral("<Normal>") + padLeft(QStringLiteral("VAT (") + mask("##0.00", GlobVars::VatPercent) + QStringLiteral("%) included"), 31) +
                     padRight(mask("######0.00", totals.vat), 11);
    } else {
        // Without a head row the lines' own totals stand in for the head's.
        const double autoTip = at(head, "InvAutoTp").toDouble();
        const double total = head.isEmpty() ? totals.total : at(head, "InvTotal").toDouble();
        // Without a head row, the station's VAT rate is printed.
        const double vatPerc = head.isEmpty() ? GlobVars::VatPercent : at(head, "InvVatPerc").toDouble();
        const double vat = head.isEmpty() ? totals.vat : at(head, "InvVATAmt").toDouble();
        // A tip line appears only when the auto-tip is not zero to the cent.
        if (roundCents(autoTip) != 0)
            s << QStringLiteral("<Normal>Tips/Service Fee                  ") + padRight(mask("### ##0.00", autoTip), 8) + QStringLiteral("<Normal>");
        s << QStringLiteral("<Chrs21>TOTAL        ") + padRight(mask("### ##0.00", total), 8) + QStringLiteral("<Normal>");
        s << QStringLiteral("<Normal>") + padLeft(QStringLiteral("VAT (") + mask("##0.00", vatPerc) + QStringLiteral("%) included "), 31) +
                 padRight(mask("######0.00", vat), 11);

        s << QStringLiteral("<Normal>") + dashLine;
        QSqlQuery tenders = db.exec(QStringLiteral("SELECT PayMode, PayAmount FROM InvTender WHERE PayInvNo = ? ORDER BY PayId"), {invNo});
        bool first = true;
        while (tenders.next()) {
            // Only the first tender is labelled; the rest are indented nine spaces so that the
            // modes line up.
            s << padLeft((first ? QStringLiteral("Tender:  ") : QString(9, QLatin1Char(' '))) + tenders.value(0).toString(), 22) +
                     padRight(mask("### ##0.00", tenders.value(1).toDouble()), 10);
            first = false;
        }
        db.throwIfReadFailed(tenders);
        // The sign of the change picks the caption, and the amount always prints as a positive
        // figure.
        s << QStringLiteral("<NormalBold>") +
                 padLeft(roundCents(totals.change) >= 0 ? QStringLiteral("         Tip/Change") : QStringLiteral("         Refunded"), 22) +
                 padRight(mask("### ##0.00", std::fabs(totals.change)), 10) + QStringLiteral("<Comp><JLeft>");
    }

    if (mode == 2) {
        // Mode 2 ends with blanks for a handwritten tip and total, and is stamped with the
        // caller's time, not the sale's.
        s << QStringLiteral("<Normal>") + dashes << QStringLiteral("<Normal> ") << QStringLiteral("<Normal>Gratuity/Tip: R_________________")
          << QStringLiteral("<Normal> ") << QStringLiteral("<Normal>       Total: R_________________") << QStringLiteral("<Normal> ") << dashes
          << QStringLiteral("<Comp><JCentre>    ") + DateText::dayText(now.date()) + QLatin1Char(' ') + DateText::shortTimeText(now.time())
          << QStringLiteral("<Normal>") + dashes;
    } else {
        s << QStringLiteral("<Normal>") + dashes;
        // A "Tbl#: " line appears only when there is no head row.
        if (head.isEmpty())
            s << QStringLiteral("<Comp><JCentre>Tbl#: ");
        // An unreadable date leaves the day empty, and only the first five characters of the time
        // print.
        const QDateTime date = SqlDates::toDateTime(at(head, "InvDate"));
        s << QStringLiteral("<Comp><JCentre>Inv#") + QString::number(invNo) + QStringLiteral("   ") + at(head, "InvCashier").toString() +
                 QStringLiteral("   ") + at(head, "InvTill").toString() + QStringLiteral("   ") +
                 (date.isValid() ? DateText::dayText(date.date()) : QString()) + QLatin1Char(' ') + at(head, "InvTime").toString().left(5);
        s << QStringLiteral("<JLeft><Normal>") + dashes;
        for (const char *column : {"DocFooter", "DocMessage"}) {
            const QString text = at(system, column).toString();
            if (text.isEmpty())
                continue;
            // The footer and message are split on any line ending, and each piece prints centred.
            for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
                s << QStringLiteral("<JCentre><Comp>") + line;
        }
    }
    // Three blank lines feed the paper past the cutter before the cut.
    s << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral("<CutPaper>");
    return s;
}

bool InvoiceDocuments::PrintInvoiceSlip(int invNo, int mode)
{
    // Without a slip printer, nothing is shown and false is returned.
    if (Utils::SlipPrinterName.trimmed().isEmpty())
        return false;
    QStringList lines;
    try {
        lines = ComposeInvoiceSlip(invNo, mode, m_dm.Now());
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("Printing error: ") + e.message(), 1, 1, true);
        return false;
    }
    if (lines.isEmpty()) {
        // An empty list means the invoice had no detail rows.
        ShowNotify(QStringLiteral("This Tab has no item details"), 1, 1, false);
        return false;
    }
    // The printer's target and job name are set on every call.
    m_printer.DeviceName = Utils::SlipPrinterName;
    m_printer.JobName = QStringLiteral("Invoice ") + QString::number(invNo);
    // failed reports the printer's own error text, or a message naming the device when that text
    // is empty, and always returns false.
    auto failed = [this] {
        const QString text = m_printer.lastError().trimmed();
        ShowNotify(QStringLiteral("Printing error: ") +
                       (text.isEmpty() ? QStringLiteral("the printer \"%1\" did not take the slip").arg(m_printer.DeviceName) : text),
                   1, 1, true);
        return false;
    };
    if (!m_printer.BeginDoc())
        return failed();
    for (const QString &line : lines)
        if (!m_printer.PrintLine(GlobVars::NarrowSlips, line)) {
            const bool result = failed();
            // The document is still ended after a failed line, and the first failure is what gets
            // reported.
            m_printer.EndDoc();
            return result;
        }
    if (!m_printer.EndDoc())
        return failed();
    return true;
}

QString InvoiceDocuments::invoiceDebtor(int invNo) const
{
    const QString debtor =
        m_dm.DBConnect.scalar(QStringLiteral("SELECT InvDebtor FROM InvHead WHERE InvNo = ? ORDER BY InvID"), {invNo}).toString().trimmed();
    // Cash sales give an empty account, so an A4 invoice prints an empty debtor block for them.
    return isCashAccount(debtor) ? QString() : debtor;
}

bool InvoiceDocuments::prepare(TfrmA5Invoice &form, ReportDocument &document, const QString &failurePrefix)
{
    try {
        // Only DbError is caught here; the failure is shown with the given prefix.
        document = form.prepare(m_dm.DBConnect, m_dm.Now());
        return true;
    } catch (const DbError &e) {
        ShowNotify(failurePrefix + e.message(), 1, 1, true);
        return false;
    }
}

TQRStandardPreview *InvoiceDocuments::PrintA5Invoice(int invNo, bool cashInvoice, bool copy)
{
    // The cash subclass swaps the debtor block for the "Cash" heading.
    std::unique_ptr<TfrmA5Invoice> form = cashInvoice ? std::make_unique<TfrmA5CashInvoice>() : std::make_unique<TfrmA5Invoice>();
    form->ReportInvoiceNo = QString::number(invNo);
    form->IsCopy = copy;
    ReportDocument document;
    try {
        // The debtor is looked up only for account invoices.
        if (!cashInvoice)
            form->DebtorAcc = invoiceDebtor(invNo);
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, true);
        return nullptr;
    }
    if (!prepare(*form, document, QString()))
        return nullptr;
    TQRStandardPreview *preview = previewReport(std::move(document), m_parent);
    const QPrinterInfo named = QPrinterInfo::printerInfo(Utils::A4PrinterName);
    // The preview's printer is switched to the A4 printer only when that name is installed.
    if (!Utils::A4PrinterName.trimmed().isEmpty() && !named.isNull())
        preview->printer().setPrinterName(named.printerName());
    return preview;
}

bool InvoiceDocuments::printA4Copy(int invNo, const QString &debtorAcc, bool copy)
{
    TfrmA5Invoice form;
    form.ReportInvoiceNo = QString::number(invNo);
    form.DebtorAcc = debtorAcc;
    form.IsCopy = copy;
    ReportDocument document;
    if (!prepare(form, document, QString()))
        return false;
    // printA4 is a replaceable member, set to defaultPrintA4 by the constructor; an empty result
    // means success.
    const QString failure = printA4(document);
    if (failure.isEmpty())
        return true;
    ShowNotify(QStringLiteral("Printing error: ") + failure, 1, 1, true);
    return false;
}

QString InvoiceDocuments::invoicePdfPath(int invNo)
{
    return QDir(pdfExportFolder()).filePath(QStringLiteral("Invoice ") + QString::number(invNo) + QStringLiteral(".PDF"));
}

bool InvoiceDocuments::EmailInvoice(int invNo)
{
    const QString path = invoicePdfPath(invNo);
    // The mail's own PDF: an "Invoice <n>.PDF" the user keeps in the export folder is never removed by it.
    MailPdf pdf(QFileInfo(path).fileName());
    {
        WorkingIndicator working;
        TfrmA5Invoice form;
        form.ReportInvoiceNo = QString::number(invNo);
        form.IsCopy = false;
        ReportDocument document;
        try {
            form.DebtorAcc = invoiceDebtor(invNo);
        } catch (const DbError &e) {
            ShowNotify(QStringLiteral("Error on PDF create. ") + e.message(), 1, 1, true);
            return false;
        }
        if (!prepare(form, document, QStringLiteral("Error on PDF create. ")))
            return false;
        // When the PDF cannot be written, nothing is mailed and nothing is copied.
        if (!pdf.write(document)) {
            // Nothing goes out without this invoice's own PDF.
            ShowNotify(QStringLiteral("Error on PDF create. ") + pdf.error(), 1, 1, true);
            return false;
        }
    }
    // When the mail dialog is declined, the PDF is copied to "Invoice <n>.PDF" in the export
    // folder. The folder is created first if it is missing.
    if (!ShowSendMail(m_parent)) {
        // Nothing is sent; the invoice's PDF stays in the export folder for the user.
        QDir().mkpath(QFileInfo(path).path());
        const QString failure = pdf.copyTo(path);
        if (!failure.isEmpty())
            ShowNotify(failure, 1, 1, true);
        return false;
    }
    bool sent = false;
    {
        WorkingIndicator working;
        MailMessage message = mailFromRepVars({pdf.path()});
        // The sender's name is appended to whatever body mailFromRepVars produced.
        message.body += QStringLiteral("** Powered by ") + RepVars::MailFromName + QStringLiteral(" **");
        const SmtpResult result = SmtpMailer(mailAccountFromRepVars(), mailOptions).send(message);
        sent = result.ok;
        if (!sent)
            ShowNotify(QStringLiteral("Send Error: ") + result.error, 1, 1, true);
    }
    return sent;
}

void InvoiceDocuments::ReprintBill(int invNo)
{
    // Cleared here; ComposeInvoiceSlip sets it again from the head row.
    GlobVars::InvNotInHead = false;
    GlobVars::DocumentOption = 1;
    ShowDocumentOptions(m_parent);
    // A chooser closed without a button leaves 0, which falls to the default case and does
    // nothing; so does code 4.
    switch (GlobVars::DocumentOption) {
    case 2:
        // Code 2 previews the A4 invoice with the cash heading and the copy mark; the returned
        // preview is not kept here.
        PrintA5Invoice(invNo, true, true);
        break;
    case 3:
        EmailInvoice(invNo);
        break;
    case 1:
        // A slip prints only when a slip printer is named, and always in mode 1, with tenders and
        // change.
        if (BillSlipEnabled())
            PrintInvoiceSlip(invNo, 1);
        break;
    default:
        break;
    }
}
