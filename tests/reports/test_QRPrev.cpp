// The report preview driven offscreen: pages, zoom, search, thumbnails, printing and the PDF, Excel and
// e-mail exports. Every prompt goes through the preview's hooks, so nothing waits on a person.

#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/engine/StandardReport.h"
#include "ReportFiles.h"
#include "common/formSendMail.h"
#include "tests/support/FullDisk.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Builds a report with numbered items, each totalling its own number, and a period total. The
// layout time is fixed so the printed text repeats from run to run. With 0 rows, print-if-empty is
// off, and the layout has no pages.
ReportDocument longList(const QString &title, int rows)
{
    StandardReport report(title, QStringLiteral("Corner Deli"), title + QStringLiteral(" for March 2025"));
    ReportData data({QStringLiteral("Item"), QStringLiteral("Total")});
    for (int i = 1; i <= rows; ++i)
        data.append({QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), double(i)});
    report.setData(std::move(data));
    report.columns({ReportColumn("Item", "Item", 60),
                    ReportColumn("Total", "Total", 30).withMask("### ##0.00").totalled()});
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
    report.setPrintIfEmpty(rows > 0);
    return report.layout(QDateTime(QDate(2025, 3, 31), QTime(18, 0)));
}

// Records what it was handed and answers as told.
class FakeMailer : public ReportMailer
{
public:
    ReportMailResult answer;
    QStringList paths;
    bool fileWasThere = false;
    QByteArray pdfStart;
    // The file is opened and its first five bytes read during the call, because the preview
    // removes its own PDF once the mailer returns. The stored answer decides the outcome the
    // preview acts on.
    ReportMailResult mailReport(const QString &pdfPath, const QString &, QWidget *) override
    {
        paths << pdfPath;
        QFile file(pdfPath);
        fileWasThere = file.open(QIODevice::ReadOnly);
        pdfStart = file.read(5);
        return answer;
    }
};

// SetUp installs prompts that fail the test on any dialog it did not expect, a fake mailer, and a
// PDF export folder inside a temporary directory. TearDown deletes the previews that still exist,
// then restores the real dialogs and removes the mailer.
class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Any prompt a test did not expect fails it instead of opening a dialog.
        PreviewPrompts strict;
        strict.askText = [](QWidget *, const QString &, const QString &, const QString &) -> std::optional<QString> {
            ADD_FAILURE() << "unexpected input box";
            return std::nullopt;
        };
        strict.askSearch = [](QWidget *) -> std::optional<PreviewSearch> {
            ADD_FAILURE() << "unexpected search dialog";
            return std::nullopt;
        };
        strict.askExcelFile = [](QWidget *, const QString &) {
            ADD_FAILURE() << "unexpected save dialog";
            return QString();
        };
        strict.printerSetup = [](QWidget *, QPrinter &, int) {
            ADD_FAILURE() << "unexpected printer dialog";
            return false;
        };
        // Messages are collected rather than shown, so tests compare the exact texts.
        strict.showMessage = [this](QWidget *, const QString &text) { messages << text; };
        setDefaultPreviewPrompts(strict);
        mailer = std::make_shared<FakeMailer>();
        setDefaultReportMailer(mailer);
        // Only the path is set here. The folder itself is made by an export or by the test.
        setPdfExportFolder(folder.filePath(QStringLiteral("PDFExport")));
    }
    void TearDown() override
    {
        // A preview that already deleted itself has a null QPointer, and deleting a null pointer
        // does nothing.
        for (auto &preview : previews)
            delete preview.data();
        setDefaultReportMailer(nullptr);
        setDefaultPreviewPrompts(PreviewPrompts::dialogs());
    }

    // Every opened preview is recorded so TearDown can delete it.
    TQRStandardPreview *open(ReportDocument document)
    {
        TQRStandardPreview *preview = previewReport(std::move(document));
        previews << preview;
        return preview;
    }

    QTemporaryDir folder;
    QStringList messages;
    std::shared_ptr<FakeMailer> mailer;
    QList<QPointer<TQRStandardPreview>> previews;
};

} // namespace

TEST_F(PreviewTest, opensWithoutBeingModalAndShowsCaptionHintsAndPageStatus)
{
    // 130 rows lay out on 3 pages.
    TQRStandardPreview *preview = open(longList(QStringLiteral("Long List"), 130));
    const int pages = preview->pageCount();
    ASSERT_EQ(pages, 3);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Report Preview : Long List"));
    EXPECT_EQ(preview->StatusPage->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(preview->StatusTitle->text(), QStringLiteral("Long List"));
    EXPECT_EQ(preview->Tabs->tabText(0), QStringLiteral("ThumbNails"));
    EXPECT_EQ(preview->Tabs->tabText(1), QStringLiteral("Search Results"));

    // The actions in tool-bar order with their expected tool tips. SaveReport and LoadReport carry
    // the same tips as PrintSetup and Print.
    const QList<std::pair<QAction *, QString>> hints = {
        {preview->ZoomFit, "Zoom to fit"}, {preview->ZoomToWidth, "Zoom to width"}, {preview->Zoom100, "100% Size"},
        {preview->FirstPage, "First page"}, {preview->PreviousPage, "Previous page"}, {preview->NextPage, "Next page"},
        {preview->LastPage, "Last page"}, {preview->GotoPageButton, "Select a Page"}, {preview->FindButton, "Search for Text"},
        {preview->SaveReport, "Printer setup"}, {preview->LoadReport, "Print"}, {preview->PrintSetup, "Printer setup"},
        {preview->Print, "Print"}, {preview->btnXlExport, "Export to XL"}, {preview->btnPDFExport, "Export to PDF"},
        {preview->btnEMail, "Send via Email"}, {preview->ExitButton, "Close Preview"}};
    QList<QAction *> order;
    for (const auto &[action, hint] : hints) {
        EXPECT_EQ(action->toolTip(), hint);
        order << action;
    }
    // Separators are skipped, so the bar's actions must match the order listed above exactly.
    QList<QAction *> onBar;
    for (QAction *action : preview->Panel1->actions())
        if (!action->isSeparator())
            onBar << action;
    EXPECT_EQ(onBar, order);

    // A second preview opens beside the first.
    TQRStandardPreview *second = open(longList(QStringLiteral("Other"), 3));
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(PreviewTest, buttonsAndKeysTurnThePagesAndTheThumbnailFollows)
{
    TQRStandardPreview *preview = open(longList(QStringLiteral("Long List"), 130));
    QAbstractItemModel *thumbs = preview->ThumbGrid->model();
    ASSERT_EQ(thumbs->rowCount(), 3);

    preview->NextPage->trigger();
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_EQ(preview->StatusPage->text(), QStringLiteral("Page 2 of 3"));
    EXPECT_EQ(preview->ThumbGrid->currentIndex().row(), 1);
    preview->LastPage->trigger();
    EXPECT_EQ(preview->currentPage(), 3);
    // NextPage on the last page stays on page 3.
    preview->NextPage->trigger();
    EXPECT_EQ(preview->currentPage(), 3);
    preview->PreviousPage->trigger();
    EXPECT_EQ(preview->currentPage(), 2);
    preview->FirstPage->trigger();
    EXPECT_EQ(preview->currentPage(), 1);

    QWidget *area = preview->PreviewArea;
    // Starting from page 1: PageDown goes to 2, Ctrl+PageDown to 3, PageUp to 2, Ctrl+PageUp to 1,
    // End to 3 and Home to 1.
    const QList<std::tuple<Qt::Key, Qt::KeyboardModifiers, int>> keys = {
        {Qt::Key_PageDown, Qt::NoModifier, 2}, {Qt::Key_PageDown, Qt::ControlModifier, 3},
        {Qt::Key_PageUp, Qt::NoModifier, 2},   {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_End, Qt::NoModifier, 3},      {Qt::Key_Home, Qt::NoModifier, 1}};
    for (const auto &[key, modifiers, page] : keys) {
        QTest::keyClick(area, key, modifiers);
        EXPECT_EQ(preview->currentPage(), page) << "key " << key;
    }

    // Down scrolls to the foot of the page, then turns to the next one at its top; Up does the reverse.
    preview->setZoom(100);
    QScrollBar *bar = preview->PreviewArea->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (int i = 0; i < 2000 && preview->currentPage() == 1; ++i)
        QTest::keyClick(area, Qt::Key_Down);
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_EQ(bar->value(), bar->minimum());
    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Picking a thumbnail shows its page.
    preview->ThumbGrid->setCurrentIndex(thumbs->index(2, 0));
    EXPECT_EQ(preview->currentPage(), 3);

    QPointer<TQRStandardPreview> watched(preview);
    // Escape closes the preview. Sending the posted DeferredDelete events carries out the
    // deletion, after which the QPointer is null.
    QTest::keyClick(area, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(PreviewTest, goingToAPageOutsideTheReportShowsPageOne)
{
    TQRStandardPreview *preview = open(longList(QStringLiteral("Long List"), 130));
    QString caption, prompt, preset, answer;
    preview->prompts.askText = [&](QWidget *, const QString &c, const QString &p, const QString &s) -> std::optional<QString> {
        caption = c;
        prompt = p;
        preset = s;
        return answer;
    };
    // Each case starts on page 2, so a result of page 1 cannot be confused with staying put. A
    // number in range is accepted after trimming spaces. 0, −1, a page past the last one, text or
    // an empty answer all show page 1.
    const QList<std::pair<QString, int>> cases = {{"3", 3}, {" 2 ", 2}, {"0", 1}, {"-1", 1}, {"4", 1}, {"two", 1}, {"", 1}};
    for (const auto &[typed, page] : cases) {
        preview->showPage(2);
        answer = typed;
        preview->GotoPageButton->trigger();
        EXPECT_EQ(preview->currentPage(), page) << typed.toStdString();
    }
    EXPECT_EQ(caption, QStringLiteral("Select a page from 1 to 3"));
    EXPECT_EQ(prompt, QStringLiteral("Enter page number"));
    // The box is preset with the page shown when it opened.
    EXPECT_EQ(preset, QStringLiteral("2"));

    // Cancelling the box stays on the page.
    preview->prompts.askText = [](QWidget *, const QString &, const QString &, const QString &) -> std::optional<QString> {
        return std::nullopt;
    };
    preview->showPage(3);
    preview->GotoPageButton->trigger();
    EXPECT_EQ(preview->currentPage(), 3);
}

TEST_F(PreviewTest, searchListsThePagesWithAMatchOrSaysNoMatchingText)
{
    TQRStandardPreview *preview = open(longList(QStringLiteral("Long List"), 130));
    // The second field makes the search case sensitive: with it set, "item 1" no longer matches
    // "Item 1…".
    PreviewSearch search{QStringLiteral("item 1"), false};
    preview->prompts.askSearch = [&](QWidget *) -> std::optional<PreviewSearch> { return search; };
    auto results = [&] {
        QStringList texts;
        for (int i = 0; i < preview->SearchResultBox->count(); ++i)
            texts << preview->SearchResultBox->item(i)->text();
        return texts;
    };

    preview->FindButton->trigger(); // Item 100 on page 2, Item 101-130 on page 3
    EXPECT_EQ(results(), (QStringList{"Page 2", "Page 3"}));
    EXPECT_TRUE(preview->SearchResultBox->isEnabled());
    EXPECT_EQ(preview->SearchTextLabel->text(), QStringLiteral("item 1"));
    EXPECT_EQ(preview->Tabs->currentWidget(), preview->TabSearchResult);
    // Row 1 of the results is "Page 3", so acting on it shows page 3.
    preview->SearchResultBox->setCurrentRow(1);
    preview->SearchResultBoxClick();
    EXPECT_EQ(preview->currentPage(), 3);

    search = {QStringLiteral("item 1"), true};
    preview->FindButton->trigger();
    EXPECT_EQ(results(), QStringList{"No matching text"});
    EXPECT_FALSE(preview->SearchResultBox->isEnabled());

    // The period total appears only at the end of the report, on its last page.
    search = {QStringLiteral("TOTAL FOR PERIOD"), true};
    preview->FindButton->trigger();
    EXPECT_EQ(results(), QStringList{"Page 3"});
}

TEST_F(PreviewTest, zoomFitsThePageTheWidthOrAPercentage)
{
    TQRStandardPreview *preview = open(longList(QStringLiteral("Long List"), 130));
    // Processing events after the resize lets the layout settle, so room is the viewport's real
    // size.
    preview->resize(900, 700);
    QCoreApplication::processEvents();
    const QSize room = preview->PreviewArea->viewport()->size();

    preview->Zoom100->trigger();
    EXPECT_EQ(preview->zoomPercent(), 100);
    EXPECT_TRUE(preview->Zoom100->isChecked());
    // A4 is 210 × 297 mm. At 96 dpi, 210 / 25.4 × 96 ≈ 793.7 px, so the page widget should be
    // about 818 px wide including the 24.
    const double pxPerMm = preview->logicalDpiX() / 25.4;
    EXPECT_NEAR(preview->QRPreview->width(), 210 * pxPerMm + 24, 2);
    EXPECT_NEAR(preview->QRPreview->height(), 297 * pxPerMm + 24, 2);

    preview->ZoomFit->trigger();
    EXPECT_TRUE(preview->ZoomFit->isChecked());
    EXPECT_LE(preview->QRPreview->height(), room.height() + 1);
    EXPECT_LE(preview->QRPreview->width(), room.width() + 1);
    const int fit = preview->zoomPercent();

    preview->ZoomToWidth->trigger();
    EXPECT_TRUE(preview->ZoomToWidth->isChecked());
    // The view is wider than the page's proportions, so fitting the width needs a larger zoom than
    // fitting the whole page.
    EXPECT_GT(preview->zoomPercent(), fit);
    EXPECT_LE(preview->QRPreview->width(), room.width() + 1);

    preview->setZoom(250);
    // At 96 dpi, 793.7 × 2.5 + 24 ≈ 2008 px.
    EXPECT_NEAR(preview->QRPreview->width(), 210 * pxPerMm * 2.5 + 24, 2);
    // Drawing the page at any zoom and a thumbnail leaves the page count as it was.
    preview->QRPreview->grab();
    preview->ThumbGrid->viewport()->grab();
    EXPECT_EQ(preview->pageCount(), 3);
}

TEST_F(PreviewTest, pdfExportWritesTheTitleDotPdfIntoTheExportFolderAndReplacesAnEarlierOne)
{
    TQRStandardPreview *preview = open(longList(QStringLiteral("Sales VAT"), 130));
    const QString path = folder.filePath(QStringLiteral("PDFExport/Sales VAT.PDF"));
    EXPECT_EQ(pdfExportPath(QStringLiteral("Sales VAT")), path);
    // The file name is the title plus ".PDF", and a slash in the title becomes "-".
    EXPECT_EQ(pdfExportPath(QStringLiteral("Cash Up/Day End")), folder.filePath(QStringLiteral("PDFExport/Cash Up-Day End.PDF")));

    // An older file of the same name is written first, so the export has to replace it.
    QDir().mkpath(QFileInfo(path).path());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier export");
    old.close();

    EXPECT_TRUE(preview->btnPDFExportClick());
    EXPECT_EQ(messages, QStringList{QStringLiteral("The PDF file was saved as:\n") + path});
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages.first().contains("Sales VAT for March 2025"));
    EXPECT_TRUE(pages.first().contains("Page 1 of 3"));
    EXPECT_TRUE(pages.last().contains("TOTAL FOR PERIOD"));

    // On a full disk the earlier export stays as it was, and the message says why.
    FullDisk disk;
    setPdfExportFolder(disk.path());
    const QString onDisk = disk.filePath(QStringLiteral("Sales VAT.PDF"));
    QFile earlier(onDisk);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier export");
    earlier.close();
    messages.clear();
    {
        // The value returned by fill lives only inside these braces, so the disk is full only for
        // this one export.
        const auto full = disk.fill(0);
        EXPECT_FALSE(preview->btnPDFExportClick());
    }
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot write %1: the disk is full (No space left on device); the earlier file is kept").arg(onDisk)});
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier export"));
}

TEST_F(PreviewTest, excelExportOffersTheTitleInTheExportFolderWritesWhereTheUserSaysAndCancelWritesNothing)
{
    TQRStandardPreview *preview = open(longList(QStringLiteral("Long List"), 130));
    QString offered;
    // The answer has no extension, and the workbook is written as march.xlsx.
    QString answer = folder.filePath(QStringLiteral("march"));
    preview->prompts.askExcelFile = [&](QWidget *, const QString &start) {
        offered = start;
        return answer;
    };
    EXPECT_TRUE(preview->btnXlExportClick());
    // The dialog opens in the export folder on a workbook named after the report.
    EXPECT_EQ(offered, folder.filePath(QStringLiteral("PDFExport/Long List.xlsx")));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("PDFExport"))).isDir());
    // Data starts in row 4, so item 130 is in row 133. The total row below it holds 1 + 2 + … +
    // 130 = 130 × 131 / 2 = 8515.
    const QMap<QString, QVariant> cells = xlsxCells(folder.filePath(QStringLiteral("march.xlsx")));
    EXPECT_EQ(cells.value("A4"), QVariant(QStringLiteral("Item 001")));
    EXPECT_EQ(cells.value("B4"), QVariant(1.0));
    EXPECT_EQ(cells.value("B133"), QVariant(130.0));
    EXPECT_EQ(cells.value("B134"), QVariant(8515.0));

    // An empty answer is a cancel: nothing is written and no message is shown.
    answer.clear();
    EXPECT_FALSE(preview->btnXlExportClick());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PreviewTest, printerSetupAndPrintUseTheLaidOutPages)
{
    TQRStandardPreview *preview = open(longList(QStringLiteral("Long List"), 130));
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    int offeredPages = 0;
    // The hook stands in for the printer dialog. It sends output to a PDF file and selects pages 2
    // to 3, and it records how many pages the preview offered.
    preview->prompts.printerSetup = [&](QWidget *, QPrinter &printer, int pages) {
        offeredPages = pages;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    preview->PrintSetup->trigger();
    EXPECT_EQ(offeredPages, 3);
    // Only pages 2 and 3 are printed, and the first printed page still says "Page 2 of 3".
    ASSERT_TRUE(preview->PrintClick());
    const QStringList pages = pdfPages(printed);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.first().contains("Page 2 of 3"));

    // The old tool bar's disk and folder buttons run printer setup and print.
    QFile::remove(printed);
    // The count is reset so the next check shows that SaveReport itself ran printer setup.
    offeredPages = 0;
    preview->SaveReport->trigger();
    EXPECT_EQ(offeredPages, 3);
    preview->LoadReport->trigger();
    EXPECT_EQ(pdfPages(printed).size(), 2);
}

// The mail attaches a fresh PDF of its own, named as the export, and removes only that: a PDF the manager
// exported a moment before stays as it was. A cancelled mail leaves the report's PDF in the export folder.
TEST_F(PreviewTest, eMailAttachesAPdfOfItsOwnAndNeverRemovesTheExportedOne)
{
    TQRStandardPreview *preview = open(longList(QStringLiteral("Sales VAT"), 130));
    const QString exported = folder.filePath(QStringLiteral("PDFExport/Sales VAT.PDF"));
    struct Case {
        ReportMailResult::Outcome outcome;
        QString error;
        QStringList messages;
    };
    // The cases run in order. Cancelled comes first, while the export folder has no PDF yet. Sent
    // reports the recipient the mailer returned. Failed prefixes the mailer's error with "Send
    // Error: ".
    const QList<Case> cases = {
        {ReportMailResult::Outcome::Cancelled, {}, {}},
        {ReportMailResult::Outcome::Sent, {}, {"The e-mail with Sales VAT.PDF was sent to:\nmanager@example.test"}},
        {ReportMailResult::Outcome::Failed, "Login denied", {"Send Error: Login denied"}},
    };
    for (const Case &c : cases) {
        const bool cancelled = c.outcome == ReportMailResult::Outcome::Cancelled;
        // The cancelled case must start with no exported file. The other cases export first, so
        // there is a manager's PDF that must survive the mail.
        if (cancelled)
            ASSERT_FALSE(QFile::exists(exported));
        else
            ASSERT_TRUE(preview->btnPDFExportClick()); // the manager's own export
        QFile file(exported);
        // When no file exists, before is empty.
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        messages.clear();
        mailer->paths.clear();
        mailer->answer = {c.outcome, c.error, QStringLiteral("manager@example.test")};
        preview->btnEMail->trigger();
        ASSERT_EQ(mailer->paths.size(), 1);
        // The mailer is handed a separate copy with the same file name, never the exported file
        // itself.
        EXPECT_NE(mailer->paths[0], exported);
        EXPECT_EQ(QFileInfo(mailer->paths[0]).fileName(), QStringLiteral("Sales VAT.PDF"));
        EXPECT_TRUE(mailer->fileWasThere);
        EXPECT_EQ(mailer->pdfStart, QByteArray("%PDF-"));
        EXPECT_FALSE(QFile::exists(mailer->paths[0])) << "the mail's own copy goes with it";
        EXPECT_EQ(messages, c.messages);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the export folder's PDF is kept";
        // After a cancelled mail, the export folder holds a fresh PDF of the report. Otherwise the
        // manager's export is byte for byte as it was.
        if (cancelled)
            EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
        else
            EXPECT_EQ(file.readAll(), before);
    }
}

// The program's own mailer asks with the send-mail dialog, its subject starting with the report's title.
TEST_F(PreviewTest, theSendMailDialogStartsWithTheReportTitleAsItsSubject)
{
    QString subject;
    // The hook records the dialog's subject and clicks BtnEnh12. The outcome checked below is
    // Cancelled.
    setSendMailAnswerHook([&](TfrmSendMail &f) {
        subject = f.edtSubject->text();
        f.BtnEnh12->click();
    });
    const ReportMailResult mailed = SendMailReportMailer().mailReport(folder.filePath(QStringLiteral("x.PDF")), QStringLiteral("Sales VAT"), nullptr);
    // The hook is cleared right after the call so it does not stay installed.
    setSendMailAnswerHook(nullptr);
    EXPECT_EQ(mailed.outcome, ReportMailResult::Outcome::Cancelled);
    EXPECT_EQ(subject, QStringLiteral("Sales VAT"));
}

TEST_F(PreviewTest, aPdfThatCannotBeMadeIsReportedAndNothingIsMailedNotEvenAnOlderFile)
{
    // An earlier export of a report of the same name lies in the folder.
    open(longList(QStringLiteral("Sales VAT"), 130))->btnPDFExportClick();
    const QString path = folder.filePath(QStringLiteral("PDFExport/Sales VAT.PDF"));
    ASSERT_TRUE(QFile::exists(path));
    messages.clear();

    // With no rows this report has no pages. The mail stops with a create error, and the mailer is
    // never called, even though an older PDF of the same name is on disk.
    TQRStandardPreview *empty = open(longList(QStringLiteral("Sales VAT"), 0));
    ASSERT_EQ(empty->pageCount(), 0);
    empty->btnEMail->trigger();
    EXPECT_TRUE(mailer->paths.isEmpty());
    EXPECT_EQ(messages, QStringList{"Create Error: The report has no pages"});

    // No folder can be made for the mail's own PDF: the same.
    messages.clear();
    // TMPDIR is pointed at a plain file, so no folder can be made under it for the mail's PDF.
    QFile blocker(folder.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("blocked"))));
    open(longList(QStringLiteral("Sales VAT"), 3))->btnEMail->trigger();
    // TMPDIR is restored, or unset if it was not set before, ahead of any assertion, so a failing
    // check cannot leave it changed.
    if (hadTmp)
        qputenv("TMPDIR", tmp);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(mailer->paths.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Create Error: Cannot make a folder for the e-mail's PDF in ")) << messages.first().toStdString();
    EXPECT_TRUE(QFile::exists(path)) << "the earlier export is left alone";
}

TEST_F(PreviewTest, aLongReportShowsItsFirstPageWhileTheRestIsLaidOutAndTheWholeDocumentIsTheOneLaidOutAtOnce)
{
    const QDateTime printedAt(QDate(2025, 3, 31), QTime(18, 0));
    // Each call builds a new 3000-row report, so every case and the reference layout start from
    // identical data.
    auto listOf = [] {
        auto report = std::make_shared<StandardReport>(QStringLiteral("Long List"), QStringLiteral("Corner Deli"),
                                                       QStringLiteral("Long List for March 2025"));
        ReportData data({QStringLiteral("Item"), QStringLiteral("Total")});
        for (int i = 1; i <= 3000; ++i)
            data.append({QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0')), double(i)});
        report->setData(std::move(data));
        report->columns({ReportColumn("Item", "Item", 60), ReportColumn("Total", "Total", 30).withMask("### ##0.00").totalled()});
        report->totals(QStringLiteral("TOTAL FOR PERIOD"));
        return report;
    };
    // The reference is the whole report laid out in one go. Every case must end up with exactly
    // these pages and rows.
    const ReportDocument whole = listOf()->layout(printedAt);
    ASSERT_GT(whole.pageCount(), 50);

    // The first page is there before the rest; its page count follows once the layout is done.
    struct Case {
        const char *what;
        std::function<void(TQRStandardPreview *)> act;
        bool finishes;
    };
    // Each case pairs an action with whether it must finish the layout. Turning to page 2 needs
    // only the pages already there, so it must not force the rest.
    const Case cases[] = {
        {"the event loop", [](TQRStandardPreview *p) { QTRY_VERIFY_WITH_TIMEOUT(p->isLaidOut(), 20000); }, true},
        {"the next page", [](TQRStandardPreview *p) { p->NextPage->trigger(); }, false},
        {"the last page", [](TQRStandardPreview *p) { p->LastPage->trigger(); }, true},
        {"the End key", [](TQRStandardPreview *p) { QTest::keyClick(p->PreviewArea, Qt::Key_End); }, true},
        {"the PDF button", [](TQRStandardPreview *p) { p->btnPDFExport->trigger(); }, true},
        {"the document", [](TQRStandardPreview *p) { (void)p->document(); }, true},
    };
    for (const Case &c : cases) {
        // Only the first page is laid out before the preview opens. The status shows "Page 1 of
        // N+" while more pages are still to come.
        auto job = std::make_shared<ReportLayoutJob>(listOf(), printedAt);
        job->layoutPages(1);
        TQRStandardPreview *preview = previewReport(job);
        previews << preview;
        ASSERT_FALSE(preview->isLaidOut()) << c.what;
        EXPECT_GE(preview->pageCount(), 1);
        EXPECT_LT(preview->pageCount(), whole.pageCount());
        EXPECT_EQ(preview->StatusPage->text(), QStringLiteral("Page 1 of %1+").arg(preview->pageCount())) << c.what;
        c.act(preview);
        // The next page needs only page 2, so this case checks the page shown and skips the
        // whole-document checks.
        if (!c.finishes) {
            EXPECT_EQ(preview->currentPage(), 2) << c.what;
            continue;
        }
        EXPECT_TRUE(preview->isLaidOut()) << c.what;
        EXPECT_EQ(preview->pageCount(), whole.pageCount()) << c.what;
        // The count follows at once, or with the next event after a caller read the document.
        QTRY_VERIFY(preview->StatusPage->text().endsWith(QStringLiteral(" of %1").arg(whole.pageCount())));
        EXPECT_EQ(preview->ThumbGrid->model()->rowCount(), whole.pageCount()) << c.what;
        // Page texts, rows and page breaks are those of the layout made at once.
        for (int page : {1, 2, whole.pageCount()})
            EXPECT_EQ(preview->document().pageTexts(page), whole.pageTexts(page)) << c.what << " page " << page;
        ASSERT_EQ(preview->document().rows.size(), whole.rows.size()) << c.what;
        // Every 97th row is compared, which samples rows from across the whole report.
        for (qsizetype i = 0; i < whole.rows.size(); i += 97)
            EXPECT_EQ(preview->document().rows.row(i).texts(), whole.rows.row(i).texts()) << c.what << " row " << i;
    }
}
