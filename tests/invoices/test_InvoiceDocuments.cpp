// The documents of a past sale: the reprinted slip line for line and byte for byte through the private
// cupsd, the A4 invoice's rows, the e-mailed PDF through a loopback SMTP server, and the reprint chooser.
#include "backoffice/cashup/invoices/A5Invoice.h"
#include "backoffice/cashup/invoices/DocumentOpts.h"
#include "backoffice/cashup/invoices/InvoiceDocuments.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/QRPrev.h"
#include "common/RawPrint.h"
#include "common/RepVars.h"
#include "common/Utils.h"
#include "common/formSendMail.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/CupsTestQueue.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/TillSimulator.h"
#include "tests/support/QStringPrinter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A 42-dash rule, the slip's full width: item rows below are built as a 33-column description plus
// a 9-column amount (33 + 9 = 42), and the tender rows as 22 + 10.
const QString D42(42, QLatin1Char('-'));
// The pinned clock that SetUp hands to dm.Now; the bill's footer shows 12/05/2026 09:45 from it,
// while the sale itself is dated 10/05/2026 12:30.
const QDateTime Now(QDate(2026, 5, 12), QTime(9, 45, 30));

// left() passes "R" to PadText and right() passes "L", the opposite of their names; the expected
// slips use left() for descriptions and right() for amounts.
QString left(const QString &t, int w) { return Utils::PadText(t, w, QStringLiteral("R")); }
QString right(const QString &t, int w) { return Utils::PadText(t, w, QStringLiteral("L")); }

// The fake printer is shared with the TRawPrint, so every job a document prints lands in
// fake->jobs, where the tests read its name and bytes.
struct InvoiceDocumentsTest : BackOfficeFixture {
    QTemporaryDir pdfFolder;
    std::shared_ptr<FakeRawPrinter> fake = std::make_shared<FakeRawPrinter>();
    TRawPrint printer{nullptr, fake};
    std::unique_ptr<InvoiceDocuments> documents;

    // Order matters: the base fixture's database must exist before the System and Debtors rows are
    // written, and InvoiceDocuments is built last so it holds the pinned clock and the fake
    // printer.
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // A fatal failure in the base fixture leaves no database, so the rows below would fail for
        // an unrelated reason.
        if (HasFatalFailure())
            return;
        // The Utils and RepVars globals outlive each test, and tests here change the slip printer
        // name and the mail password, so both are reset before each test.
        Utils::reset();
        RepVars::reset();
        dm.Now = [] { return Now; };
        GlobVars::CompanyName = QStringLiteral("Marqueta Deli");
        // Four company lines, the last two empty.
        GlobVars::CompanyLines = {QStringLiteral("12 Long Street"), QStringLiteral("Cape Town"), QString(), QString()};
        GlobVars::VatPercent = 15;
        Utils::SlipPrinterName = QStringLiteral("Invoices");
        // PDFs go to this test's temporary folder, which is removed with the fixture.
        setPdfExportFolder(pdfFolder.path());
        // CompLine3 is two blanks and DocMessage is empty; the expected receipt carries only the
        // two real address lines and the "Thank you" footer.
        db().exec(QStringLiteral("UPDATE System SET CompLine1 = ?, CompLine2 = ?, CompLine3 = ?, DocFooter = ?, DocMessage = ?"),
                  {QStringLiteral("12 Long Street"), QStringLiteral("Cape Town"), QStringLiteral("  "), QStringLiteral("Thank you"), QString()});
        // Credit limit 1000 and balance 250.5 give the A4 invoice's 1,000.00, 250.50 and 749.50
        // (1000 - 250.5).
        db().insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QStringLiteral("ACC01")},
                                                {QStringLiteral("DbtCompany"), QStringLiteral("O'Brien Catering")},
                                                {QStringLiteral("DbtAdd1"), QStringLiteral("4 Dock Road")},
                                                {QStringLiteral("DbtPAdd"), QStringLiteral("8001")},
                                                {QStringLiteral("DbtCrLim"), 1000.0},
                                                {QStringLiteral("DbtBalance"), 250.5},
                                                {QStringLiteral("DbtTerms"), 30}});
        documents = std::make_unique<InvoiceDocuments>(dm, printer);
    }
    void TearDown() override
    {
        // Answer hooks capture test locals (one captures dialogShown by reference), so they are
        // cleared before the next test can call them.
        setDialogAnswerHook(nullptr);
        setSendMailAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }

    // An account sale of a burger with a sub-line, three colas, a hidden line and a discount, paid in cash.
    int accountSale(int invNo = 501)
    {
        // Lines without a real product code: " " marks a sub-line printed indented under the
        // burger, "@!" a line kept off every document, and DISC the discount. Their total is 85 +
        // 5 + 30 - 12 = 108, and the items counted on the A4 invoice are 1 + 1 + 3 + 1 = 6,
        // leaving out the hidden line.
        TillSimulator till(db(), 3);
        TillSimulator::Sale sale;
        sale.invNo = invNo;
        sale.when = QDateTime(QDate(2026, 5, 10), QTime(12, 30));
        sale.debtor = QStringLiteral("ACC01");
        auto line = [](const char *plu, const char *desc, double qty, double price) {
            TillSimulator::Line l;
            l.plu = QLatin1String(plu);
            l.desc = QLatin1String(desc);
            l.qty = qty;
            l.price = price;
            return l;
        };
        sale.lines = {line("1001", "Beef Burger", 1, 85), line(" ", "Extra cheese", 1, 5), line("2001", "Coke 330ml", 3, 10),
                      line("@!", "Kitchen note", 1, 0), line("DISC", "Discount 10%", 1, -12)};
        // 120 is tendered in cash, which the receipt prints with 0.00 change.
        sale.tenders = {{QStringLiteral("Cash"), 120, 12, QString(), 0}};
        return till.writeSale(sale);
    }

    // The receipt of accountSale: its lines as the slip prints them.
    QStringList receiptLines() const
    {
        // The slip is marked as a copy and its rows fill 42 columns. A line of three prints its
        // description alone and then a "3 @ 10.00 each" row with the 30.00, the discount row
        // leaves its amount column blank, the hidden line never appears, and three blank lines
        // come before the cut.
        return {QStringLiteral("<JCentre><Chrs21>"),
                QStringLiteral("<Comp>12 Long Street"),
                QStringLiteral("<Comp>Cape Town"),
                QStringLiteral("<JLeft><Normal>") + D42,
                QStringLiteral("<JCentre><Chrs21>TAX INVOICE"),
                QStringLiteral("<Chrs21>*** COPY ***"),
                QStringLiteral("<JLeft><Normal>") + D42,
                QStringLiteral("<JLeft><Normal>      To: <NormalBold>O'Brien Catering"),
                QStringLiteral("<JLeft><Normal>Account#: <NormalBold>ACC01"),
                QStringLiteral("<JLeft><Normal>Balance : <NormalBold>250.50<Normal>"),
                QStringLiteral("<JLeft><Normal>") + D42,
                QStringLiteral("<Normal>") + left(QStringLiteral("Beef Burger"), 33) + right(QStringLiteral("85.00"), 9),
                QStringLiteral("<Normal>") + left(QStringLiteral("    Extra cheese"), 29) + right(QStringLiteral("5.00"), 9),
                QStringLiteral("<Normal>Coke 330ml"),
                QStringLiteral("<Normal>") + left(QStringLiteral("    3 @ 10.00 each  "), 33) + right(QStringLiteral("30.00"), 9),
                QStringLiteral("<Normal>") + left(QStringLiteral("Discount 10%"), 33) + QString(9, QLatin1Char(' ')),
                QStringLiteral("<Normal>") + D42,
                QStringLiteral("<Chrs21>TOTAL        ") + right(QStringLiteral("108.00"), 8) + QStringLiteral("<Normal>"),
                QStringLiteral("<Normal>") + left(QStringLiteral("VAT (15.00%) included "), 31) + right(QStringLiteral("14.08"), 11),
                QStringLiteral("<Normal>") + D42,
                left(QStringLiteral("Tender:  Cash"), 22) + right(QStringLiteral("120.00"), 10),
                QStringLiteral("<NormalBold>") + left(QStringLiteral("         Tip/Change"), 22) + right(QStringLiteral("0.00"), 10) +
                    QStringLiteral("<Comp><JLeft>"),
                QStringLiteral("<Normal>") + D42,
                QStringLiteral("<Comp><JCentre>Inv#501   Anna   TILL1   10/05/2026 12:30"),
                QStringLiteral("<JLeft><Normal>") + D42,
                QStringLiteral("<JCentre><Comp>Thank you"),
                QStringLiteral(" "),
                QStringLiteral(" "),
                QStringLiteral(" "),
                QStringLiteral("<CutPaper>")};
    }
    // The bytes a printer should receive: each expected line run through the same ExpandLine as
    // the printing code, then joined. The fake job and the CUPS job are both compared against
    // these bytes.
    static QByteArray expanded(const QStringList &lines)
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += TRawPrint::ExpandLine(false, line);
        return bytes;
    }
    // Each laid row of a band flattened to its cell texts joined by '|', so that whole rows
    // compare as single strings.
    static QStringList rowTexts(const ReportDocument &doc, BandKind band)
    {
        QStringList all;
        for (const LaidRow &row : doc.rowsOf(band))
            all << row.texts().join(QLatin1Char('|'));
        return all;
    }
};

TEST_F(InvoiceDocumentsTest, theReceiptReprintPrintsEveryLineOnceAndLeavesHiddenLinesOut)
{
    const int invNo = accountSale();
    // Kind 1 is the receipt. The sale has a head row, so InvNotInHead stays false.
    EXPECT_EQ(documents->ComposeInvoiceSlip(invNo, 1, Now), receiptLines());
    EXPECT_FALSE(GlobVars::InvNotInHead);

    // On failure, the collected notices are printed to show why.
    ASSERT_TRUE(documents->PrintInvoiceSlip(invNo, 1)) << texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(fake->jobs.size(), 1);
    // The job is named after the invoice number.
    EXPECT_EQ(fake->jobs[0].name, QStringLiteral("Invoice 501"));
    EXPECT_EQ(fake->jobs[0].data, expanded(receiptLines()));
}

TEST_F(InvoiceDocumentsTest, aBillToBePaidCarriesTheNetTotalAndTheGratuityLines)
{
    const int invNo = accountSale();
    // Kind 2 is the bill to be paid. It shares the receipt's first 17 lines, the copy marker
    // included, up to the dash rule after the items. After that it shows 120.00, the net: the
    // total 108 less the -12 discount. The gratuity lines follow, and its footer carries only the
    // pinned clock's date and time.
    const QStringList bill = documents->ComposeInvoiceSlip(invNo, 2, Now);
    const QStringList items = receiptLines().mid(0, 17);
    // Checked first so that mid(0, 17) cannot compare a short bill against the full 17 lines.
    ASSERT_GE(bill.size(), 17);
    EXPECT_EQ(bill.mid(0, 17), items);
    EXPECT_EQ(bill.mid(17),
              (QStringList{QStringLiteral("<Chrs21>TOTAL        ") + right(QStringLiteral("120.00"), 8),
                           QStringLiteral("<Normal>") + left(QStringLiteral("VAT (15.00%) included"), 31) + right(QStringLiteral("14.08"), 11),
                           QStringLiteral("<Normal>") + D42, QStringLiteral("<Normal> "), QStringLiteral("<Normal>Gratuity/Tip: R_________________"),
                           QStringLiteral("<Normal> "), QStringLiteral("<Normal>       Total: R_________________"), QStringLiteral("<Normal> "), D42,
                           QStringLiteral("<Comp><JCentre>    12/05/2026 09:45"), QStringLiteral("<Normal>") + D42, QStringLiteral(" "),
                           QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("<CutPaper>")}));
}

TEST_F(InvoiceDocumentsTest, anInvoiceWithoutAHeadIsTotalledFromItsOwnLinesOnly)
{
    // Invoice 501's lines sit in the same table, so the totals of 777 must come from 777's own
    // lines alone.
    accountSale(501);
    // An open table: lines without a head row, beside another invoice's lines; the discount's code as a
    // till may spell it.
    for (const auto &[plu, desc, total] : {std::tuple{"1001", "Beef Burger", 85.0}, {"Disc", "Discount", -5.0}, {"@!", "Note", 0.0}})
        db().insert(QStringLiteral("InvDetails"), {{QStringLiteral("InvDetInvNo"), 777}, {QStringLiteral("InvDetPLU"), QLatin1String(plu)},
                                                   {QStringLiteral("InvDetDesc"), QLatin1String(desc)}, {QStringLiteral("InvDetQty"), 1.0},
                                                   {QStringLiteral("InvDetPrice"), total}, {QStringLiteral("InvDetTotal"), total},
                                                   {QStringLiteral("InvDetVatAmt"), total * 15 / 115}, {QStringLiteral("InvLineNo"), 1}});
    // The burger alone makes the total (85) and the VAT (85 * 15 / 115 = 11.087, shown as 11.09).
    // The mixed-case "Disc" still counts as the discount (-5), and net is total minus discount: 85
    // - (-5) = 90.
    const InvoiceTotals t = documents->LoadInvoiceTotals(777, true);
    EXPECT_DOUBLE_EQ(t.total, 85.0);
    EXPECT_DOUBLE_EQ(t.vat, 11.09);
    EXPECT_DOUBLE_EQ(t.discount, -5.0);
    EXPECT_DOUBLE_EQ(t.net, 90.0);

    const QStringList slip = documents->ComposeInvoiceSlip(777, 1, Now);
    // Without a head row, ComposeInvoiceSlip sets InvNotInHead, totals from the lines, and prints
    // an empty table line in place of the invoice footer.
    EXPECT_TRUE(GlobVars::InvNotInHead);
    EXPECT_TRUE(slip.contains(QStringLiteral("<Chrs21>TOTAL        ") + right(QStringLiteral("85.00"), 8) + QStringLiteral("<Normal>")));
    EXPECT_TRUE(slip.contains(QStringLiteral("<Comp><JCentre>Tbl#: ")));
    EXPECT_FALSE(slip.join(QString()).contains(QStringLiteral("Note")));
}

TEST_F(InvoiceDocumentsTest, aSlipWithoutLinesOrWithoutAPrinterSaysSoAndAFailingPrinterGivesTheSpoolerText)
{
    // An invoice with no lines gives a notice that does not wait for an answer, and nothing is
    // printed.
    EXPECT_FALSE(documents->PrintInvoiceSlip(999, 1));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("This Tab has no item details")});
    EXPECT_FALSE(notices[0].wait);

    const int invNo = accountSale();
    notices.clear();
    // A failure at open leaves no job behind. A failure at write gives the same message, so the
    // user sees one text whichever step failed.
    fake->failAt = QStringLiteral("open");
    EXPECT_FALSE(documents->PrintInvoiceSlip(invNo, 1));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Printing error: The printer is not responding.")});
    EXPECT_TRUE(fake->jobs.isEmpty());

    notices.clear();
    fake->failAt = QStringLiteral("write");
    EXPECT_FALSE(documents->PrintInvoiceSlip(invNo, 1));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Printing error: The printer is not responding.")});

    notices.clear();
    // A printer name of blanks counts as no printer: printing returns false with no notice at all.
    Utils::SlipPrinterName = QStringLiteral("  ");
    EXPECT_FALSE(documents->PrintInvoiceSlip(invNo, 1));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(InvoiceDocumentsTest, theAccountInvoiceIsHeadedByTheDebtorAndTheCashInvoiceByCash)
{
    const int invNo = accountSale();
    TfrmA5Invoice account;
    account.ReportInvoiceNo = QString::number(invNo);
    // The account is written in lower case, yet the debtor's details are still found.
    account.DebtorAcc = QStringLiteral("acc01"); // accounts are found whatever their case
    account.IsCopy = true;
    const ReportDocument doc = account.prepare(db(), Now);
    EXPECT_EQ(doc.title, QStringLiteral("Full Invoice"));
    EXPECT_EQ(doc.pageCount(), 1);
    const QString title = rowTexts(doc, BandKind::Title).join(QLatin1Char('|'));
    // The title band carries the copy marker, the sale date, the invoice number, the debtor's
    // address and terms, and the limit, balance and available credit.
    for (const char *text : {"TAX INVOICE", "*** COPY ***", "10/05/2026", "501", "O'Brien Catering", "4 Dock Road", "8001", "ACC01", "30",
                             "1,000.00", "250.50", "749.50"})
        EXPECT_TRUE(title.contains(QLatin1String(text))) << text << " in " << title.toStdString();
    // Quantities print whole and prices with three decimals; the hidden line is left out and the
    // sub-line keeps its blank code and indent.
    EXPECT_EQ(rowTexts(doc, BandKind::Detail),
              (QStringList{QStringLiteral("1001|Beef Burger|1|85.000|85.00"), QStringLiteral(" |    Extra cheese|1|5.000|5.00"),
                           QStringLiteral("2001|Coke 330ml|3|10.000|30.00"), QStringLiteral("DISC|Discount 10%|1|-12.000|-12.00")}));
    EXPECT_EQ(rowTexts(doc, BandKind::Summary),
              QStringList{QStringLiteral("VAT @15.00% included: 14.08|Number of Items: 6|Total|108.00")});
    // Detail rows alternate between white and InvoiceShade, starting with white.
    EXPECT_EQ(doc.rowsOf(BandKind::Detail)[0].background, QColor(Qt::white).rgba());
    EXPECT_EQ(doc.rowsOf(BandKind::Detail)[1].background, InvoiceShade.rgba());

    // IsCopy and DebtorAcc are left unset here, so the cash invoice shows no copy marker and no
    // debtor.
    TfrmA5CashInvoice cash;
    cash.ReportInvoiceNo = QString::number(invNo);
    const ReportDocument cashDoc = cash.prepare(db(), Now);
    const QString cashTitle = rowTexts(cashDoc, BandKind::Title).join(QLatin1Char('|'));
    EXPECT_TRUE(cashTitle.contains(QStringLiteral("Cash")));
    EXPECT_FALSE(cashTitle.contains(QStringLiteral("COPY")));
    EXPECT_FALSE(cashTitle.contains(QStringLiteral("O'Brien")));
}

TEST_F(InvoiceDocumentsTest, theReprintChooserLeadsToTheOutputChosen)
{
    const int invNo = accountSale();
    // Each press installs a hook that clicks the named button in the chooser and returns the
    // dialog's result, as if the user had chosen it.
    auto press = [](const char *button) {
        setDialogAnswerHook([button](QDialog &d) {
            d.findChild<QPushButton *>(QLatin1String(button))->click();
            return d.result();
        });
    };
    press("btnPrintA4");
    documents->ReprintBill(invNo);
    // The A4 choice stores option 2 and leaves a preview open as a top-level widget, which is
    // found by scanning the open widgets. The reprint uses the cash invoice, marked as a copy.
    EXPECT_EQ(GlobVars::DocumentOption, 2);
    const auto previews = QApplication::topLevelWidgets();
    TQRStandardPreview *preview = nullptr;
    for (QWidget *w : previews)
        if (auto *p = qobject_cast<TQRStandardPreview *>(w))
            preview = p;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(rowTexts(preview->document(), BandKind::Title).join(QString()).contains(QStringLiteral("*** COPY ***")));
    EXPECT_TRUE(rowTexts(preview->document(), BandKind::Title).join(QString()).contains(QStringLiteral("Cash")));
    // The preview is deleted so the next choices do not find it again.
    delete preview;

    press("btnPrintSlip");
    documents->ReprintBill(invNo);
    EXPECT_EQ(GlobVars::DocumentOption, 1);
    // The slip choice (option 1) prints one job, and "don't print" (option 4) adds none.
    EXPECT_EQ(fake->jobs.size(), 1);

    press("btnDontPrint");
    documents->ReprintBill(invNo);
    EXPECT_EQ(GlobVars::DocumentOption, 4);
    EXPECT_EQ(fake->jobs.size(), 1);

    // Without a slip printer the slip cannot be chosen.
    Utils::SlipPrinterName.clear();
    setDialogAnswerHook([](QDialog &d) {
        EXPECT_FALSE(d.findChild<QPushButton *>(QStringLiteral("btnPrintSlip"))->isEnabled());
        return int(QDialog::Rejected);
    });
    documents->ReprintBill(invNo);
    EXPECT_EQ(GlobVars::DocumentOption, 0);
}

struct InvoiceMailTest : InvoiceDocumentsTest {
    SmtpTestServer server;
    void SetUp() override
    {
        InvoiceDocumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The loopback server expects STARTTLS and these credentials, and the login must succeed
        // for a send to work. Later a test changes MailPassword to make the send fail.
        ASSERT_TRUE(server.start({SmtpTestServer::Mode::StartTls, false, QStringLiteral("shop@example.test"), QStringLiteral("pw-1")}))
            << server.errorString().toStdString();
        RepVars::MailHost = QStringLiteral("mail.example.test");
        RepVars::MailFrom = QStringLiteral("shop@example.test");
        RepVars::MailFromName = GlobVars::ApplicationTitle;
        RepVars::MailPassword = QStringLiteral("pw-1");
        documents->mailOptions = SmtpOptions();
        documents->mailOptions.port = server.port();
        documents->mailOptions.resolveTo = QStringLiteral("127.0.0.1");
        documents->mailOptions.caFile = server.caFile();
        documents->mailOptions.timeoutSeconds = 10;
    }
    void fillAndSend()
    {
        // Fills the send form with one recipient, a subject and a body, then presses Enter as the
        // user would.
        setSendMailAnswerHook([](TfrmSendMail &f) {
            f.setRdMailsIndex(0);
            f.edtToAddy->setText(QStringLiteral("accounts@obrien.test"));
            f.edtSubject->setText(QStringLiteral("Your invoice"));
            f.edtMessage->setPlainText(QStringLiteral("Please find it attached."));
            f.EnterBtn->click();
        });
    }
};

TEST_F(InvoiceMailTest, theInvoiceGoesAsItsOwnPdfWithTheSenderLineAndAnExportedPdfIsKept)
{
    const int invNo = accountSale();
    // A PDF of this invoice the user keeps in the export folder: the mail never removes it.
    QDir().mkpath(QFileInfo(InvoiceDocuments::invoicePdfPath(invNo)).path());
    QFile kept(InvoiceDocuments::invoicePdfPath(invNo));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("the user's own copy");
    kept.close();
    fillAndSend();
    ASSERT_TRUE(documents->EmailInvoice(invNo)) << texts().join(QLatin1Char('|')).toStdString();
    const auto mail = server.waitForMail();
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->info.value("rcpt_tos").toArray().toVariantList(), QVariantList{QStringLiteral("accounts@obrien.test")});
    // The body arrives with CRLF line ends and a signature line added after a blank line.
    EXPECT_EQ(mail->info.value("body").toString(), QStringLiteral("Please find it attached.\r\n\r\n** Powered by Marqueta POS **"));
    const QJsonArray attachments = mail->info.value("attachments").toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].toObject().value("filename").toString(), QStringLiteral("Invoice 501.PDF"));
    // Over 1000 bytes proves the attachment is a freshly rendered PDF, not the 19-byte file kept
    // in the folder.
    EXPECT_GT(attachments[0].toObject().value("size").toInt(), 1000) << "the fresh PDF, not the file in the folder";
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own copy"));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(InvoiceMailTest, aCancelledMailKeepsThePdfAndAFailedSendSaysSo)
{
    const int invNo = accountSale();
    // BtnEnh12 cancels the form: nothing is sent and the exported PDF stays.
    setSendMailAnswerHook([](TfrmSendMail &f) { f.BtnEnh12->click(); });
    EXPECT_FALSE(documents->EmailInvoice(invNo));
    EXPECT_TRUE(QFile::exists(InvoiceDocuments::invoicePdfPath(invNo)));
    EXPECT_EQ(server.receivedCount(), 0);

    fillAndSend();
    // A wrong password makes the login fail, which gives exactly one "Send Error: " notice.
    RepVars::MailPassword = QStringLiteral("wrong");
    EXPECT_FALSE(documents->EmailInvoice(invNo));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Send Error: "))) << notices[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(InvoiceDocuments::invoicePdfPath(invNo))) << "a failed send removes nothing it did not write";
}

TEST_F(InvoiceMailTest, nothingIsSentWhenThisInvoicesPdfWasNotWritten)
{
    const int invNo = accountSale();
    // The temporary folder is a file, so no PDF can be written for the mail.
    const QString blocked = pdfFolder.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    // TMPDIR is pointed at a plain file so the PDF for the mail cannot be written there. The scope
    // guard puts the old value back, or unsets it, even when an assertion ends the test early.
    qputenv("TMPDIR", QFile::encodeName(blocked));
    const auto restore = qScopeGuard([&] {
        if (hadTmp)
            qputenv("TMPDIR", tmp);
        else
            qunsetenv("TMPDIR");
    });
    bool dialogShown = false;
    setSendMailAnswerHook([&](TfrmSendMail &f) {
        dialogShown = true;
        f.EnterBtn->click();
    });
    EXPECT_FALSE(documents->EmailInvoice(invNo));
    // When the PDF write fails, the send form is never shown and only the "Error on PDF create. "
    // notice appears.
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Error on PDF create. ")));
    EXPECT_EQ(server.receivedCount(), 0);
}

struct InvoiceSlipPrintTest : InvoiceDocumentsTest {
    // A real queue on a private cupsd, and a TRawPrint that prints through it instead of through
    // the fake.
    CupsTestQueue queue{QStringLiteral("invoices")};
    TRawPrint cups;
};

TEST_F(InvoiceSlipPrintTest, theReprintReachesTheQueueByteForByte)
{
    // Without a running queue the test stops here and shows why the queue is not ready.
    ASSERT_TRUE(queue.isReady()) << queue.error().toStdString();
    Utils::SlipPrinterName = queue.name();
    InvoiceDocuments printing(dm, cups);
    const int invNo = accountSale();
    ASSERT_TRUE(printing.PrintInvoiceSlip(invNo, 1)) << texts().join(QLatin1Char('|')).toStdString();
    // The job that reaches the queue must match the expected bytes exactly.
    EXPECT_EQ(queue.waitForJob(), expanded(receiptLines()));

    // A queue name the server does not know makes printing fail with a "Printing error: " notice.
    // The text after that prefix comes from the spooler, so the test checks only that it is not
    // empty.
    Utils::SlipPrinterName = queue.name() + QStringLiteral("-gone");
    EXPECT_FALSE(printing.PrintInvoiceSlip(invNo, 1));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Printing error: ")));
    EXPECT_GT(notices[0].text.size(), QStringLiteral("Printing error: ").size());
}

} // namespace
