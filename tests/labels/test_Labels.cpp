// Barcode labels from the stock list's print menu: the label dialog's EPL2 job as the private cupsd's
// printer port receives it, byte for byte, and the A4 sheet's Code 39 barcodes read back by a barcode
// reader (zbarimg) from the rendered page.
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/StockFilterSort.h"
#include "backoffice/reports/engine/ReportRender.h"
#include "backoffice/reports/labels/Barcodes.h"
#include "backoffice/reports/labels/LabelCommands.h"
#include "backoffice/reports/labels/LabelRules.h"
#include "backoffice/reports/labels/NumLabels.h"
#include "backoffice/reports/labels/repBarcode.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/CupsTestQueue.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QLabel>

namespace {

// What zbarimg reads from a picture: one decoded text a line, "CODE-39:..." and the like.
QStringList decode(const QImage &image)
{
    // The temporary directory and its PNG are removed when decode returns, after zbarimg has
    // finished with the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.png"));
    // A failure returns one explanatory line, so a comparison with the expected codes fails and
    // shows why.
    if (!image.save(path))
        return {QStringLiteral("cannot save")};
    QProcess zbar;
    zbar.start(QStringLiteral("/usr/bin/zbarimg"), {QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(30000))
        return {QStringLiteral("zbarimg did not finish")};
    // With -q, zbarimg prints only one "TYPE:data" line for each symbol found. The lines are
    // sorted so that their order on the page does not matter.
    QStringList codes = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

// The image with a wide white margin and each module three pixels wide, as a scanner would see a print.
QImage asPrinted(const QImage &barcode)
{
    // Worked example: a 100×40 barcode grows to 300×120 and is drawn at (100,100) on a 500×320
    // page, which leaves 100 white pixels on every side.
    QImage page(barcode.width() * 3 + 200, barcode.height() * 3 + 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(100, 100, Barcodes::enlarged(barcode, 3));
    return page;
}

TEST(LabelRules, theShelfSampleBreaksALongDescriptionAtTheLastBlankOfItsFirstTwentyCharacters)
{
    const QString thirty = QStringLiteral("Beef, Steak Cuts Pkt Frozen Extra").left(30);
    ASSERT_EQ(thirty.size(), 30);
    const struct {
        QString desc, first, second;
    } cases[] = {
        {QStringLiteral("Lamb Chops"), QStringLiteral("          Lamb Chops"), QStringLiteral("                    ")},
        {QStringLiteral("Twenty characters!!!"), QStringLiteral("Twenty characters!!!"), QString(20, QLatin1Char(' '))},
        // Blanks after the 5th and 18th characters: the first 18 on line 1, the last 11 on line 2.
        {QStringLiteral("Beef Steak Cuts Pk Frozen Xtra"), QStringLiteral("  Beef Steak Cuts Pk"), QStringLiteral("         Frozen Xtra")},
        {QStringLiteral("Extraordinarilylongnamed item"), QString(20, QLatin1Char(' ')), QString(20, QLatin1Char(' '))},
        {QStringLiteral("Short words here and then a very long tail"), QStringLiteral("    Short words here"), QStringLiteral("and then a very long")},
    };
    for (const auto &c : cases) {
        const auto [first, second] = LabelRules::shelfLines(c.desc);
        EXPECT_EQ(first, c.first.right(20)) << c.desc.toStdString();
        EXPECT_EQ(second, c.second) << c.desc.toStdString();
    }
    // The price gets an R in front, commas between thousands, and two decimals. 1234567.891 rounds
    // to 1,234,567.89.
    EXPECT_EQ(LabelRules::priceText(4567.5), QStringLiteral("R4,567.50"));
    EXPECT_EQ(LabelRules::priceText(1234567.891), QStringLiteral("R1,234,567.89"));
    // The text is wrapped in double quotes, and each quote or backslash inside it gets a backslash
    // in front.
    EXPECT_EQ(LabelRules::quoted(QStringLiteral("12\" Pizza \\ half")), QStringLiteral("\"12\\\" Pizza \\\\ half\""));
}

TEST(Barcodes, code128SetCCarriesPairsOfDigitsAndCode39ItsOwnCharactersAndBothReadBack)
{
    // Set C carries digits in pairs, so 60012345 fits. An odd count, a letter, or an empty code
    // gives a null image.
    EXPECT_EQ(decode(asPrinted(Barcodes::code128C(QStringLiteral("60012345"), 40))), QStringList{QStringLiteral("CODE-128:60012345")});
    for (const char *refused : {"12345", "12AB", ""})
        EXPECT_TRUE(Barcodes::code128C(QLatin1String(refused), 40).isNull()) << refused;
    const QImage code39 = Barcodes::code39(QStringLiteral("BB-1X 2"), 40);
    ASSERT_FALSE(code39.isNull());
    EXPECT_EQ(code39.height(), 40);
    EXPECT_EQ(decode(asPrinted(code39)), QStringList{QStringLiteral("CODE-39:BB-1X 2")});
    // Wide bars twice the narrow ones: 13 modules a character, start and stop included, and the quiet zones.
    EXPECT_EQ(code39.width(), (7 + 2) * 13 - 1 + 20);
    // '~' and an accented letter are outside Code 39's character set, so each gives a null image.
    for (const char *refused : {"A~B", "caf\xC3\xA9"})
        EXPECT_TRUE(Barcodes::code39(QString::fromUtf8(refused), 40).isNull()) << refused;
}

struct LabelsTest : BackOfficeFixture {
    // The fixture's printer queue. SetUp stops at once if the queue is not ready, and shows the
    // queue's error text.
    CupsTestQueue queue;
    QList<int> dialogs; // the result each label dialog closed with

    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        ASSERT_TRUE(queue.isReady()) << queue.error().toStdString();
        // A company name containing quotes makes the label job show how quotes are escaped.
        GlobVars::CompanyName = QStringLiteral("Corner \"Deli\"");
        db().exec(QStringLiteral("UPDATE System SET BCPrinter = ?"), {queue.name()});
        db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Butchery")}});
        db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Deli")}});
    }
    void TearDown() override
    {
        setDialogAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }
    // Inserts a Stock row with up to three prices and returns its id.
    qint64 item(const QString &code, const QString &desc, const QString &dept, const QString &barcode = QString(), double p1 = 0, double p2 = 0,
                double p3 = 0)
    {
        return db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), code}, {QStringLiteral("StkDesc"), desc},
                                                     {QStringLiteral("StkDept"), dept}, {QStringLiteral("StkBarCode"), barcode},
                                                     {QStringLiteral("StkPrice1"), p1}, {QStringLiteral("StkPrice2"), p2},
                                                     {QStringLiteral("StkPrice3"), p3}});
    }
    // Answers the label dialog: the test's hand fills it in and presses its buttons.
    void answerLabels(std::function<void(TfrmNumLabels &)> hand)
    {
        // The hook answers every dialog. A dialog that is not a label dialog is rejected without
        // being touched. Each label dialog's result is recorded after the test's hand has pressed
        // its buttons.
        setDialogAnswerHook([this, hand](QDialog &dialog) {
            auto *labels = qobject_cast<TfrmNumLabels *>(&dialog);
            if (!labels)
                return int(QDialog::Rejected);
            hand(*labels);
            dialogs << labels->result();
            return labels->result();
        });
    }
    // Each line ends in CR LF, the last one included. The text is sent as Latin-1 bytes, the same
    // form the printer port receives.
    static QByteArray lines(const QStringList &texts) { return (texts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(); }
};

TEST_F(LabelsTest, anItemLabelFromTheStockListPrintMenuReachesThePrinterAsItsEplLines)
{
    const qint64 id = item(QStringLiteral("6001234567890"), QStringLiteral("Rump \"Prime\" 1kg"), QStringLiteral("Butchery"), QStringLiteral("6009876543210"),
                           4567.5, 12.25, 99);
    ItemListPage page(db());
    page.showPage();
    page.selectItem(id);
    QAction *command = nullptr;
    for (QAction *action : page.printMenu()->actions())
        if (action->text() == QLatin1String("Print Barcode Label"))
            command = action;
    ASSERT_NE(command, nullptr);

    answerLabels([](TfrmNumLabels &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Barcode Label for Stock Item"));
        EXPECT_EQ(d.NumLabels->value(), 0);
        EXPECT_EQ(d.lblPrice->text(), QStringLiteral("R4,567.50"));
        EXPECT_EQ(d.lblStkCode->text(), QStringLiteral("6001234567890"));
        // The 13-digit stock code has an odd count of digits, so set C cannot draw it and the
        // sample stays empty.
        EXPECT_TRUE(d.barcodeSample().isNull()) << "13 digits cannot be carried in pairs";
        // Choosing the barcode source switches the code shown to StkBarCode. The second price
        // button shows StkPrice2 with the same formatting.
        d.rbBarcode->click();
        EXPECT_EQ(d.lblStkCode->text(), QStringLiteral("6009876543210"));
        d.rbPrice[1]->click();
        EXPECT_EQ(d.lblPrice->text(), QStringLiteral("R12.25"));
        d.NumLabels->setValue(3);
        d.cxButton2->click();
    });
    command->trigger();
    ASSERT_EQ(dialogs.size(), 1);
    // The print left no notice on screen.
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // The job carries the quoted description, the chosen price, the item's barcode with its text,
    // and the quoted company name. It ends with P3 for the three labels.
    EXPECT_EQ(queue.waitForJob().toStdString(),
              lines({QStringLiteral("OD"), QStringLiteral("N"), QStringLiteral("Q240,24"), QStringLiteral("q720"),
                     QStringLiteral("A20,18,0,2,1,2,N,\"Rump \\\"Prime\\\" 1kg\""), QStringLiteral("A20,70,0,3,2,2,N,\"R12.25\""),
                     QStringLiteral("B0,120,0,E30,3,6,60,Y,\"6009876543210\""), QStringLiteral("A20,200,0,3,1,1,N,\"Corner \\\"Deli\\\"\""),
                     QStringLiteral("P3")})
                  .toStdString());
}

TEST_F(LabelsTest, aShelfLabelCarriesTheWholeDescriptionAndTheCentredPriceAndZeroLabelsAreRefused)
{
    const qint64 id = item(QStringLiteral("1200"), QStringLiteral("Beef Steak Cuts Pk Frozen Xtra"), QStringLiteral("Butchery"), QString(), 89.9);
    answerLabels([this](TfrmNumLabels &d) {
        EXPECT_EQ(d.sLabel1->text(), QStringLiteral("  Beef Steak Cuts Pk"));
        EXPECT_EQ(d.sLabel2->text(), QStringLiteral("         Frozen Xtra"));
        // "1200" has four digits, so set C can draw it, and the sample must match that image's
        // size.
        EXPECT_EQ(Barcodes::code128C(QStringLiteral("1200"), 40).size(), d.barcodeSample().size());
        // A barcode the item lacks falls back to its code.
        d.rbBarcode->click();
        EXPECT_EQ(texts(), QStringList{QStringLiteral("No barcode defined for this item")});
        EXPECT_TRUE(d.rbPluCode->isChecked());
        d.rbShelfLabel->click();
        EXPECT_EQ(d.PageControl1->currentIndex(), 1);
        notices.clear();
        // Zero labels is refused with a notice that does not wait. The dialog stays open so the
        // count can be set.
        d.cxButton2->click();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0].text, QStringLiteral("Please specify the number of labels"));
        EXPECT_FALSE(notices[0].wait);
        EXPECT_EQ(d.result(), 0) << "the dialog stays open";
        d.NumLabels->setValue(1);
        notices.clear();
        d.cxButton2->click();
    });
    // Calls the print menu's handler directly with the item's id.
    MenuItem7Click(db(), id);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_EQ(queue.waitForJob().toStdString(),
              lines({QStringLiteral("OD"), QStringLiteral("N"), QStringLiteral("Q240,24"), QStringLiteral("q720"),
                     QStringLiteral("A180,35,0,1,2,2,N,\"Beef Steak Cuts Pk Frozen Xtra\""), QStringLiteral("A180,100,0,5,1,2,N,\"    R89.90\""),
                     QStringLiteral("P1")})
                  .toStdString());
}

TEST_F(LabelsTest, withoutALabelPrinterTheCommandRefusesAndAPrinterThatFailsIsReported)
{
    const qint64 id = item(QStringLiteral("1200"), QStringLiteral("Lamb"), QStringLiteral("Butchery"));
    // With an empty label printer setting, a kind-1 notice is shown and the label dialog never
    // opens.
    db().exec(QStringLiteral("UPDATE System SET BCPrinter = ''"));
    answerLabels([](TfrmNumLabels &d) { d.cxButton1->click(); });
    MenuItem7Click(db(), id);
    EXPECT_TRUE(dialogs.isEmpty());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("No BarCode printer has been setup"));
    EXPECT_EQ(notices[0].kind, 1);

    db().exec(QStringLiteral("UPDATE System SET BCPrinter = ?"), {queue.name()});
    // The queue now refuses jobs, so the print fails after the dialog is accepted.
    ASSERT_TRUE(queue.rejectJobs()) << queue.error().toStdString();
    notices.clear();
    answerLabels([](TfrmNumLabels &d) {
        d.NumLabels->setValue(2);
        d.cxButton2->click();
    });
    MenuItem7Click(db(), id);
    ASSERT_EQ(notices.size(), 1);
    // The notice puts the spooler's own text after its first line, so it is longer than the fixed
    // opening.
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Barcode labels not printed\r\r"))) << notices[0].text.toStdString();
    EXPECT_GT(notices[0].text.size(), 30) << "the spooler's text follows";
    EXPECT_EQ(dialogs.last(), int(QDialog::Accepted));
    // The failed job never reached the printer port.
    EXPECT_TRUE(queue.received().isEmpty());
}

TEST_F(LabelsTest, theA4SheetFlowsInThreeColumnsAndEveryBarcodeOnItReadsBackAsItsCode)
{
    QStringList codes;
    for (int i = 1; i <= 40; ++i) {
        const QString code = QStringLiteral("BC%1").arg(i, 3, 10, QLatin1Char('0'));
        // Odd numbers go to Butchery and even numbers to Deli, so Deli gets 20 items.
        item(code, QStringLiteral("Item number %1 with a long description").arg(i), i % 2 ? QStringLiteral("Butchery") : QStringLiteral("Deli"));
        codes << code;
    }
    // '~' is outside Code 39, so this item's label is laid out without a barcode.
    item(QStringLiteral("ZZ~1"), QStringLiteral("Cannot be drawn"), QStringLiteral("Butchery"));
    QStringList captions;
    // The picker is answered with every department, sorted by stock code, and its caption is
    // recorded.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmStkFiltSort *>(&dialog);
        if (!picker)
            return int(QDialog::Rejected);
        captions << picker->lblCaption->text();
        picker->rbStockCode->setChecked(true);
        picker->btnOK->click();
        return picker->result();
    });
    TQRStandardPreview *preview = OrintA4Barcodes1Click(db());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(captions, QStringList{QStringLiteral("Select department for Barcode Printing")});
    const ReportDocument &sheet = preview->document();
    const QVector<LaidRow> labels = sheet.rowsOf(BandKind::Detail);
    // There are 41 labels: the 40 coded items plus ZZ~1. Each label's description is cut, as the
    // first label shows.
    ASSERT_EQ(labels.size(), 41);
    EXPECT_EQ(sheet.rowsOf(BandKind::PageHeader).first().texts(), QStringList{QStringLiteral("All Inventory Items")});
    EXPECT_EQ(labels.first().texts(), (QStringList{QStringLiteral("BC001"), QStringLiteral("Item number 1 with a long")}));
    // Down the first column, then the second: the second column starts where the first did.
    EXPECT_GT(labels[1].top, labels[0].top);
    // The labels' tops rise down the first column. The first label whose top does not rise starts
    // the second column, so firstColumn is the number of labels in one column.
    int firstColumn = 1;
    while (labels[firstColumn].top > labels[firstColumn - 1].top)
        ++firstColumn;
    EXPECT_DOUBLE_EQ(labels[firstColumn].top, labels[0].top);
    // Three columns of firstColumn labels each fit 41 labels on one page only if firstColumn × 3 ≥
    // 41. Otherwise the test expects two pages.
    EXPECT_EQ(sheet.pageCount(), firstColumn * 3 >= 41 ? 1 : 2);

    // The page as printed at 300 dpi: every code the sheet drew reads back; the one Code 39 cannot carry has
    // its label without a barcode.
    QStringList read;
    for (int page = 1; page <= sheet.pageCount(); ++page) {
        // 2480 × 3508 pixels is an A4 page at 300 dpi. Each page is drawn and decoded separately,
        // and the codes read from all pages are added together.
        QImage image(2480, 3508, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawReportPage(painter, sheet, page, QRectF(0, 0, 2480, 3508));
        painter.end();
        read += decode(image);
    }
    QStringList expected;
    for (const QString &code : codes)
        expected << QStringLiteral("CODE-39:") + code;
    read.sort();
    // Exactly the 40 drawable codes are read back, and none twice.
    EXPECT_EQ(read, expected);
    // ZZ~1's label is still on the sheet as text.
    EXPECT_TRUE(sheet.search(QStringLiteral("ZZ~1"), Qt::CaseSensitive).size() == 1);
    preview->close();
    delete preview;

    // One department, sorted by description: its heading and its items only.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmStkFiltSort *>(&dialog);
        picker->dept.rbSelectDept->setChecked(true);
        // The picker now selects one department, Deli, sorted by description.
        picker->dept.cbDept->setCurrentIndex(picker->dept.cbDept->findText(QStringLiteral("Deli")));
        picker->rbStockDesc->setChecked(true);
        picker->btnOK->click();
        return picker->result();
    });
    preview = OrintA4Barcodes1Click(db());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->document().rowsOf(BandKind::PageHeader).first().texts(), QStringList{QStringLiteral("Deli")});
    const QVector<LaidRow> deli = preview->document().rowsOf(BandKind::Detail);
    ASSERT_EQ(deli.size(), 20);
    // Descriptions compare as text, so "Item number 10" comes before "Item number 2". BC010 is
    // therefore first among Deli's even numbers.
    EXPECT_EQ(deli[0].texts().first(), QStringLiteral("BC010")) << "\"Item number 10 ...\" sorts first by description";
    preview->close();
    delete preview;
}

} // namespace
