// The three export files, byte for byte on each engine: the label-scale file from the Stock page, and the
// raw-data and XL sales exports from their Reports menu commands with the picker answered.
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/exports/ExportFile.h"
#include "backoffice/exports/SalesExports.h"
#include "backoffice/exports/ScaleExport.h"
#include "backoffice/reports/DateRange.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OtherStation.h"
#include "tests/support/TillSimulator.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <thread>

namespace {

// The UTF-8 byte-order mark that leads each sales export.
const std::string Bom = "\xEF\xBB\xBF";

using Sale = TillSimulator::Sale;
using Line = TillSimulator::Line;
using Tender = TillSimulator::Tender;

struct ExportsTest : BackOfficeFixture {
    QTemporaryDir exportDir;

    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // Both rights are set true for every test of this fixture and its subclasses, before any
        // page, window or export is built.
        GlobVars::UserRights.MReports = GlobVars::UserRights.MMasterFl = true;
        // Every export in these tests writes into the temporary folder through ScaleDir, the sales
        // exports included. ExpDelim 1 is the comma, as the separator table in the first scale
        // test maps it.
        db().exec(QStringLiteral("UPDATE System SET ScaleDir = ?, ExpDelim = 1"), {exportDir.path()});
    }
    // The file's bytes, as a string so that a difference shows as text.
    std::string readFile(const QString &name) const
    {
        QFile file(QDir(exportDir.path()).filePath(name));
        // A missing or unreadable file reads as an empty string, so a wrong name fails the byte
        // comparison with a visible difference instead of stopping the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // Inserts one Stock row. retail and weigh together decide whether the scale file takes the
    // item, and scaleMode changes one field of its scale line.
    void item(const QString &code, const QString &desc, const QString &dept, double price, bool retail, bool weigh, int scaleMode)
    {
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), code}, {QStringLiteral("StkDesc"), desc}, {QStringLiteral("StkDept"), dept},
                                              {QStringLiteral("StkPrice1"), price}, {QStringLiteral("StkRetail"), retail},
                                              {QStringLiteral("StkWeigh"), weigh}, {QStringLiteral("StkScaleMode"), scaleMode}});
    }
    // The row's ID is needed because each scale line carries the item's database ID next to its
    // code.
    qint64 idOf(const QString &code) { return db().scalar(QStringLiteral("SELECT ID FROM Stock WHERE StkCode = ?"), {code}).toLongLong(); }
    Line line(const QString &plu, const QString &desc, const QString &dept, double qty, double price)
    {
        Line l;
        l.plu = plu;
        l.desc = desc;
        l.dept = dept;
        l.qty = qty;
        l.price = price;
        return l;
    }
    static Tender tender(const char *mode, double amount)
    {
        Tender t;
        t.mode = QLatin1String(mode);
        t.amount = amount;
        return t;
    }
    // Writes one invoice with its lines and tenders through the till simulator on station 7, and
    // returns what writeSale returns.
    int sale(int invNo, const QDateTime &when, QVector<Line> lines, QVector<Tender> tenders)
    {
        Sale s;
        s.invNo = invNo;
        s.when = when;
        s.lines = std::move(lines);
        s.tenders = std::move(tenders);
        return TillSimulator(db(), 7).writeSale(s);
    }
    // Answers the date-range picker with the period (and a department when given).
    void answerPicker(const QDate &from, const QDate &to, const QString &dept = QString())
    {
        // The hook is captured by value, so a later answerPicker call replaces it with a new
        // period. Any other dialog is rejected, so an unexpected prompt ends its command instead
        // of waiting.
        setDialogAnswerHook([=, this](QDialog &dialog) {
            // Only the date-range picker is answered; its title is recorded so a test can check
            // which command opened it.
            auto *picker = qobject_cast<TfrmDateRange *>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            pickerTitles << picker->windowTitle();
            picker->DateFrom->setSelectedDate(from);
            picker->DateTo->setSelectedDate(to);
            // An empty dept means all departments. Otherwise the department is chosen by its shown
            // text, and findText gives -1 when that text is absent.
            if (!dept.isEmpty()) {
                picker->rbSelectDepts->setChecked(true);
                picker->cbDept->setCurrentIndex(picker->cbDept->findText(dept));
            } else {
                picker->rbAllDepts->setChecked(true);
            }
            picker->btnOK->click();
            // Returns the dialog's own result after the OK click, so the command goes on exactly
            // as if the manager had pressed OK.
            return picker->result();
        });
    }
    void TearDown() override
    {
        // The hook is cleared before the base teardown so that no answer reaches a dialog opened
        // by a later test.
        setDialogAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }
    // Titles of each picker the hook answered, in order, appended on each answer.
    QStringList pickerTitles;
};

// ------------------------------------------------------------------------------------------ scale file

TEST_F(ExportsTest, theScaleFileHoldsEveryRetailItemSoldByWeightInCodeOrderWithTheChosenSeparator)
{
    // A100 is inserted after B200 yet must come first, which shows the file is ordered by code and
    // not by insertion. C300 is not weighed and D400 is not retail, so neither may appear.
    item(QStringLiteral("B200"), QStringLiteral("Boerewors"), QStringLiteral("Butchery"), 89.5, true, true, 0);
    // The price 1234.567 must come out rounded to two decimals as 1234.57, and 89.5 as 89.50.
    item(QStringLiteral("A100"), QStringLiteral("Cr\u00E8me Fra\u00EEche"), QStringLiteral("Deli"), 1234.567, true, true, 1);
    item(QStringLiteral("C300"), QStringLiteral("Not weighed"), QStringLiteral("Deli"), 10, true, false, 0);
    item(QStringLiteral("D400"), QStringLiteral("Not retail"), QStringLiteral("Deli"), 10, false, true, 0);
    // The IDs are turned into text to splice into the expected lines.
    const QByteArray a = QByteArray::number(idOf(QStringLiteral("A100"))), b = QByteArray::number(idOf(QStringLiteral("B200")));

    // Each ExpDelim index from 0 to 4 and the single character it must produce between fields.
    const struct {
        int index;
        char separator;
    } cases[] = {{0, ' '}, {1, ','}, {2, '\t'}, {3, '|'}, {4, ';'}};
    for (const auto &c : cases) {
        // The setting is changed between runs, so each export reads it anew rather than once per
        // test.
        db().exec(QStringLiteral("UPDATE System SET ExpDelim = ?"), {c.index});
        notices.clear();
        const ScaleExport::Result result = ScaleExport(db()).run();
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        // The literal is broken after a hex escape so that the next letters are not read as more
        // hex digits. The two items differ in one field because A100 has scale mode 1 and B200
        // mode 0.
        QByteArray expected = "%*0~#A100~$1234.57~%&" + a + "~%%0000~%#000~%$01~%(ACr\xE8me Fra\xEE" "che~%[Deli\r\n"
                              "%*0~#B200~$89.50~%&" + b + "~%%0000~%#000~%#01~%(ABoerewors~%[Butchery\r\n";
        // The expected text uses '~' as a placeholder for the separator. No name here holds a '~',
        // so every replacement lands between fields.
        expected.replace('~', c.separator);
        EXPECT_EQ(readFile(QStringLiteral("4CUSTA.PRN")), expected.toStdString()) << "separator index " << c.index;
        // Only the two retail weighed items are counted, not the four rows in Stock.
        EXPECT_EQ(result.items, 2);
    }
}

TEST_F(ExportsTest, theStockPageButtonWritesTheFileAndSaysWhereAndABadSeparatorOrFolderWritesNothing)
{
    item(QStringLiteral("A100"), QStringLiteral("Lamb Chops"), QStringLiteral("Butchery"), 149.99, true, true, 0);
    ItemListPage page(db());
    // The button is found by object name, so renaming it in the page breaks this lookup.
    QPushButton *button = page.findChild<QPushButton *>(QStringLiteral("btnScaleExp"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Scale export"));
    button->click();
    ASSERT_EQ(notices.size(), 1);
    // Notices use "\r" as their line break. The folder named is the ScaleDir value.
    EXPECT_EQ(notices[0].text, QStringLiteral("Scale export file created in folder: \r") + exportDir.path());
    // A successful export gives kind 2 and an error gives kind 1, as the checks below expect. The
    // success notice does not wait.
    EXPECT_EQ(notices[0].kind, 2);
    EXPECT_FALSE(notices[0].wait);
    const std::string written = readFile(QStringLiteral("4CUSTA.PRN"));
    // The first 18 bytes cover the leading fields with ExpDelim 1, so a comma must stand between
    // them.
    EXPECT_EQ(written.substr(0, 18), "%*0,#A100,$149.99,") << written;

    // A separator outside the five is refused, and the file of the last run stays as it was.
    db().exec(QStringLiteral("UPDATE System SET ExpDelim = 5"));
    // The price is changed so that any rewrite of the file would differ from the bytes kept in
    // written.
    db().exec(QStringLiteral("UPDATE Stock SET StkPrice1 = 1"));
    notices.clear();
    button->click();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Scale Export Error\r"))) << notices[0].text.toStdString();
    EXPECT_EQ(notices[0].kind, 1);
    // The refused separator left the earlier file byte for byte.
    EXPECT_EQ(readFile(QStringLiteral("4CUSTA.PRN")), written);

    // A folder that is not there: the error with the system's reason, nothing written anywhere.
    db().exec(QStringLiteral("UPDATE System SET ExpDelim = 1, ScaleDir = ?"), {exportDir.filePath(QStringLiteral("gone"))});
    notices.clear();
    button->click();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Scale Export Error\rCannot create"))) << notices[0].text.toStdString();
    // The folder still holds exactly the one file from the first click, so no partial or temporary
    // file was left behind.
    EXPECT_EQ(QDir(exportDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("4CUSTA.PRN")});
}

// The scale's code page lacks some letters: the file keeps its code page and the manager is told which
// names stand in it with "?", once each, after the folder.
TEST_F(ExportsTest, namesTheScaleFileCannotHoldExactlyAreListedAfterItIsWritten)
{
    // Łódź and Mięso hold letters the scale code page lacks. Mięso is the department of both A100
    // and A200, but the notice lists it once.
    item(QStringLiteral("A100"), QStringLiteral("\u0141\u00F3d\u017A sausage"), QStringLiteral("Mi\u0119so"), 99, true, true, 0);
    item(QStringLiteral("A200"), QStringLiteral("Kie\u0142basa"), QStringLiteral("Mi\u0119so"), 89, true, true, 0);
    // The euro sign is in the code page, as the byte check at the end shows, so A300 writes
    // exactly and is not listed.
    item(QStringLiteral("A300"), QStringLiteral("Cr\u00E8me \u20AC"), QStringLiteral("Deli"), 10, true, true, 0);
    ItemListPage page(db());
    QPushButton *button = page.findChild<QPushButton *>(QStringLiteral("btnScaleExp"));
    ASSERT_NE(button, nullptr);
    button->click();
    // Names are listed in the order they are met: A100's description, its department, then A200's
    // description. The repeated department is skipped.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text.toStdString(),
              (QStringLiteral("Scale export file created in folder: \r") + exportDir.path() +
               QStringLiteral("\r\r4CUSTA.PRN was written whole, but these names hold letters that its code page (Windows-1252, which the "
                              "programs reading it take) does not have; each such letter stands as \"?\" in the file:\r\r"
                              "\u0141\u00F3d\u017A sausage\rMi\u0119so\rKie\u0142basa"))
                  .toStdString());
    EXPECT_EQ(notices[0].kind, 2);
    // Unlike the plain success notice, this one waits.
    EXPECT_TRUE(notices[0].wait) << "a list to read does not close by itself";
    const std::string written = readFile(QStringLiteral("4CUSTA.PRN"));
    // Each letter outside the code page became one "?", while the letters the code page has kept
    // their own single byte.
    EXPECT_NE(written.find("%(A?\xF3" "d? sausage,%[Mi?so\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("%(ACr\xE8me \x80,%[Deli\r\n"), std::string::npos) << written;
}

// With no item marked for the scale an empty file would clear the scale's items: the earlier file stays
// and the manager is told why nothing was written.
TEST_F(ExportsTest, noItemMarkedForTheScaleLeavesTheEarlierFileAndSaysSo)
{
    item(QStringLiteral("A100"), QStringLiteral("Lamb Chops"), QStringLiteral("Butchery"), 149.99, true, true, 0);
    ItemListPage page(db());
    QPushButton *button = page.findChild<QPushButton *>(QStringLiteral("btnScaleExp"));
    ASSERT_NE(button, nullptr);
    // A first click writes a file to compare against after the second click.
    button->click();
    const std::string written = readFile(QStringLiteral("4CUSTA.PRN"));
    ASSERT_FALSE(written.empty());

    // Clearing StkWeigh takes A100 off the scale. B200 is weighed but not retail, so no Stock row
    // now meets both conditions.
    db().exec(QStringLiteral("UPDATE Stock SET StkWeigh = 0"));
    item(QStringLiteral("B200"), QStringLiteral("Not retail"), QStringLiteral("Deli"), 10, false, true, 0);
    notices.clear();
    button->click();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("No item is marked for the scale: tick \"Retail Item?\" and \"Send to Scale?\" on the items "
                                              "the scale sells.\rThe scale file in folder: \r") +
                                   exportDir.path() + QStringLiteral("\rwas left as it was."));
    EXPECT_EQ(notices[0].kind, 2);
    EXPECT_EQ(readFile(QStringLiteral("4CUSTA.PRN")), written);
    // Neither a new file nor an empty one was written beside the kept file.
    EXPECT_EQ(QDir(exportDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("4CUSTA.PRN")});
}

// ------------------------------------------------------------------------------------------ sales exports

struct SalesExportsTest : ExportsTest {
    void SetUp() override
    {
        ExportsTest::SetUp();
        // The catalogue of station 1 is written before the sales that refer to its items.
        TillSimulator(db(), 1).writeCatalogue();
        // The client is linked to invoice 10 by phone number, which both exports show beside the
        // client's name.
        db().insert(QStringLiteral("Clients"), {{QStringLiteral("CltPhone"), QStringLiteral("0821234567")}, {QStringLiteral("CltName"), QStringLiteral("Thandi M")}});
        const QDate day1(2025, 3, 1), day2(2025, 3, 2);
        // Invoice 10: two lines, paid by card and cash together, with a client.
        sale(10, QDateTime(day1, QTime(9, 15)), {line("1001", "Beef Burger", "Grill", 2, 89.9), line("3001", "Cappuccino", "Hot Drinks", 1, 34)},
             {tender("Card", 150.0), tender("Cash", 63.8)});
        // The sale is written first and then given its client, because the Sale structure has no
        // client field.
        db().exec(QStringLiteral("UPDATE InvHead SET InvCltLink = '0821234567' WHERE InvNo = 10"));
        // Invoice 11: cash in lower case, one Grill line.
        sale(11, QDateTime(day1, QTime(10, 0)), {line("1004", "Large Chips", "Grill", 3, 32)}, {tender("cash", 96.0)});
        // Invoice 12: a line of quantity 0 on an EFT tender; a large amount that keeps its cents.
        sale(12, QDateTime(day1, QTime(11, 0)), {line("1003", "Rump Steak 300g", "Grill", 0, 189), line("5001", "Brown Bread Loaf", "Bakery", 1, 1234567.89)},
             {tender("EFT", 1234567.89)});
        // Invoice 13 on the next day, cash, two departments.
        sale(13, QDateTime(day2, QTime(8, 30)), {line("2001", "Greek Salad", "Salads", 1, 68), line("1001", "Beef Burger", "Grill", 1, 89.9)},
             {tender("Cash", 157.9)});
        // Outside the period.
        sale(14, QDateTime(QDate(2025, 3, 3), QTime(8, 0)), {line("1001", "Beef Burger", "Grill", 1, 89.9)}, {tender("Cash", 89.9)});
    }
};

TEST_F(SalesExportsTest, rawDataWritesEveryTenderWithEveryLineOfItsInvoiceFromTheMenu)
{
    // The command is reached through the main window's menu, so the menu path, the picker and the
    // export are exercised together.
    BackOfficeWindow main(dm);
    answerPicker(QDate(2025, 3, 1), QDate(2025, 3, 2));
    main.menuCommand(QStringLiteral("Reports/Sales/Exports/Raw Data"))->trigger();
    EXPECT_EQ(pickerTitles, QStringList{QStringLiteral("Select date for Raw Data Export")});
    // A successful export shows no message.
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // There is one row per line per tender, and Total is the tender amount, not the line's.
    // Invoice 10 has 2 lines and 2 tenders, giving 4 rows: 150.00 on the Card pair and 63.80 on
    // the Cash pair. Invoice 14 falls after the period and is absent.
    EXPECT_EQ(readFile(QStringLiteral("RawData-2025-03-01 to 2025-03-02.csv")),
              Bom + std::string("Date,Invoice,Item,Department,Qty,PayMode,Total,Phone,Client\r\n"
                         "2025-03-01,10,Beef Burger,Grill,2.000,Card,150.00,0821234567,Thandi M\r\n"
                         "2025-03-01,10,Cappuccino,Hot Drinks,1.000,Card,150.00,0821234567,Thandi M\r\n"
                         "2025-03-01,10,Beef Burger,Grill,2.000,Cash,63.80,0821234567,Thandi M\r\n"
                         "2025-03-01,10,Cappuccino,Hot Drinks,1.000,Cash,63.80,0821234567,Thandi M\r\n"
                         "2025-03-01,11,Large Chips,Grill,3.000,cash,96.00,,\r\n"
                         "2025-03-01,12,Rump Steak 300g,Grill,0.000,EFT,1234567.89,,\r\n"
                         "2025-03-01,12,Brown Bread Loaf,Bakery,1.000,EFT,1234567.89,,\r\n"
                         "2025-03-02,13,Greek Salad,Salads,1.000,Cash,157.90,,\r\n"
                         "2025-03-02,13,Beef Burger,Grill,1.000,Cash,157.90,,\r\n"));

    // A cancelled picker ends the command.
    setDialogAnswerHook([](QDialog &) { return int(QDialog::Rejected); });
    // The file is removed first, so an empty folder proves that the cancelled command wrote
    // nothing.
    QFile::remove(QDir(exportDir.path()).filePath(QStringLiteral("RawData-2025-03-01 to 2025-03-02.csv")));
    main.menuCommand(QStringLiteral("Reports/Sales/Exports/Raw Data"))->trigger();
    EXPECT_TRUE(QDir(exportDir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(SalesExportsTest, theXlExtractStagesNonCashLinesAndCashSumsPerDayAndDepartment)
{
    BackOfficeWindow main(dm);
    answerPicker(QDate(2025, 3, 1), QDate(2025, 3, 2));
    main.menuCommand(QStringLiteral("Reports/Sales/Exports/XL Export"))->trigger();
    EXPECT_EQ(pickerTitles, QStringList{QStringLiteral("Select date/dept for XL Export")});
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // By day, then mode descending without regard to case as the old server sorted (EFT, CASH, Card),
    // lines in invoice order, the cash totals by department.
    const std::string expected =
        ",2025-03-01,VELTRA DB,Grill,12,VELTRA DB 12,EFT,,0,0,,,,,0\r\n"
        ",2025-03-01,VELTRA DB,Bakery,12,VELTRA DB 12,EFT,,1,1234567.89,,,,,1234567.89\r\n"
        ",2025-03-01,VELTRA DB,Grill,CASH,VELTRA DB CASH,CASH,VELTRA DB CASH,5,275.8,,,,,55.16\r\n"
        ",2025-03-01,VELTRA DB,Hot Drinks,CASH,VELTRA DB CASH,CASH,VELTRA DB CASH,1,34,,,,,34\r\n"
        ",2025-03-01,VELTRA DB,Grill,10,VELTRA DB 10,Card,Thandi M,2,179.8,,,,,89.9\r\n"
        ",2025-03-01,VELTRA DB,Hot Drinks,10,VELTRA DB 10,Card,Thandi M,1,34,,,,,34\r\n"
        ",2025-03-02,VELTRA DB,Grill,CASH,VELTRA DB CASH,CASH,VELTRA DB CASH,1,89.9,,,,,89.9\r\n"
        ",2025-03-02,VELTRA DB,Salads,CASH,VELTRA DB CASH,CASH,VELTRA DB CASH,1,68,,,,,68\r\n";
    EXPECT_EQ(readFile(QStringLiteral("XL_Extract 01-03-2025 to 02-03-2025.csv")), Bom + expected);

    // The staging rows stay until the next export.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TTExtract")), 8);
    QSqlQuery row = db().exec(QStringLiteral("SELECT XDate, XSource, XDept, XDocNo, XDocType, XMode, XClient, XQty, XTotal, XPerEach FROM TTExtract"
                                             " WHERE XDocNo = '12' AND XDept = 'Bakery'"));
    ASSERT_TRUE(row.next());
    // XTotal is read back as text, and the text must hold all the cents of the large amount.
    EXPECT_EQ(row.value(8).toString(), QStringLiteral("1234567.89")) << "no cents lost";
    EXPECT_EQ(row.value(9).toDouble(), 1234567.89);

    // One department: only its rows, the file written anew.
    answerPicker(QDate(2025, 3, 1), QDate(2025, 3, 1), QStringLiteral("Hot Drinks"));
    main.menuCommand(QStringLiteral("Reports/Sales/Exports/XL Export"))->trigger();
    EXPECT_EQ(readFile(QStringLiteral("XL_Extract 01-03-2025 to 01-03-2025.csv")),
              Bom + std::string(",2025-03-01,VELTRA DB,Hot Drinks,CASH,VELTRA DB CASH,CASH,VELTRA DB CASH,1,34,,,,,34\r\n"
                          ",2025-03-01,VELTRA DB,Hot Drinks,10,VELTRA DB 10,Card,Thandi M,1,34,,,,,34\r\n"));
    // The new export replaced the eight earlier staged rows with its own two.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TTExtract")), 2);
}

// Two stations extracting at once: the other station's extract starts while this one stages its rows
// (on the server; the embedded file lets one writer in at a time). Each file holds its own period only.
TEST_F(SalesExportsTest, twoExtractsAtOnceEachWriteTheirOwnPeriodOnly)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "the embedded database lets one writer in at a time";
    const QDate day1(2025, 3, 1), day2(2025, 3, 2);
    // Each day is first extracted alone, giving the line counts each concurrent run must match.
    const int firstDay = SalesExports(db()).writeXlExtract(day1, day1, QString()).lines;
    const int secondDay = SalesExports(db()).writeXlExtract(day2, day2, QString()).lines;
    ASSERT_GT(firstDay, 0);
    ASSERT_GT(secondDay, 0);
    // These values are shared with the other thread: theirPid stays 0 until the other connection
    // reports its backend, and theirsDone is set only after its extract returns.
    std::atomic<bool> theirsDone = false;
    std::atomic<int> theirPid = 0;
    SalesExports::Result theirs;
    std::thread otherStation;
    SalesExports::Result ours;
    {
        // OtherStation is given the two statement starts by which rows are staged into TTExtract,
        // together with the callback that starts the other station.
        OtherStation meanwhile(db(), {QStringLiteral("INSERT INTO TTExtract"), QStringLiteral("COPY TTExtract")}, [&] {
            otherStation = std::thread([&] {
                // The other station opens its own connection under another station name, so the
                // two extracts run in separate sessions.
                Database other;
                other.open(testDb.params(), QStringLiteral("OFFICE2"));
                theirPid = other.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
                theirs = SalesExports(other).writeXlExtract(day1, day1, QString());
                theirsDone = true;
            });
            // This station goes on once the other is done or waits for it.
            const auto waiting = [&] {
                // The other backend counts as waiting once pg_locks shows it holding an ungranted
                // lock. The check is false until its pid is known.
                return theirPid != 0 && db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted"), {theirPid.load()}).toInt() > 0;
            };
            // Polls at most 2000 times at 5 ms, which is about ten seconds, then lets this station
            // go on whether or not the other has finished or blocked.
            for (int i = 0; i < 2000 && !theirsDone && !waiting(); ++i)
                QThread::msleep(5);
        });
        ours = SalesExports(db()).writeXlExtract(day2, day2, QString());
        // The callback must have run during this station's export, or the two extracts did not
        // overlap.
        EXPECT_TRUE(meanwhile.ran());
    }
    // The thread is joined before theirs is read, because it is written on that thread.
    otherStation.join();
    EXPECT_TRUE(ours.ok) << ours.message.toStdString();
    EXPECT_TRUE(theirs.ok) << theirs.message.toStdString();
    // Each run's line count equals that of its own day alone, so neither file took the other's
    // rows.
    EXPECT_EQ(ours.lines, secondDay);
    EXPECT_EQ(theirs.lines, firstDay);
}

TEST_F(SalesExportsTest, aFileThatCannotBeCreatedIsReportedAndTheStagingTableIsLeftAlone)
{
    // March 2 alone stages two rows, the Salads and Grill cash sums of invoice 13, and these must
    // survive the failing export below.
    const int before = SalesExports(db()).writeXlExtract(QDate(2025, 3, 2), QDate(2025, 3, 2), QString()).lines;
    EXPECT_EQ(before, 2);
    // A missing folder makes both sales exports fail to create their file.
    db().exec(QStringLiteral("UPDATE System SET ScaleDir = ?"), {exportDir.filePath(QStringLiteral("gone"))});
    for (const char *command : {"Reports/Sales/Exports/Raw Data", "Reports/Sales/Exports/XL Export"}) {
        // A fresh window is built for each command, and the notices are cleared so each command's
        // single notice is counted alone.
        BackOfficeWindow main(dm);
        notices.clear();
        answerPicker(QDate(2025, 3, 1), QDate(2025, 3, 2));
        main.menuCommand(QLatin1String(command))->trigger();
        ASSERT_EQ(notices.size(), 1) << command;
        EXPECT_EQ(notices[0].text, QStringLiteral("Cannot create extract file - its in use"));
        EXPECT_EQ(notices[0].kind, 1);
        EXPECT_FALSE(notices[0].wait);
    }
    // The failed XL export left the two rows of the earlier run in place and staged nothing new.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TTExtract")), before);
}

// A disk that fills while an export is written (at its last write or at the flush): the export says why
// and the earlier file of that name is kept as it was, with nothing left beside it.
TEST_F(SalesExportsTest, anExportOnAFullDiskKeepsTheEarlierFileAndSaysWhy)
{
    FullDisk disk;
    // All three exports write into the disk's folder.
    db().exec(QStringLiteral("UPDATE System SET ScaleDir = ?"), {disk.path()});
    item(QStringLiteral("A100"), QStringLiteral("Lamb Chops"), QStringLiteral("Butchery"), 149.99, true, true, 0);
    const QDate from(2025, 3, 1), to(2025, 3, 2);
    struct Case {
        const char *what;
        QString file;
        std::function<std::pair<bool, QString>()> run;
    };
    // The three exports are run alike: each lambda reduces its own Result to ok and message.
    const QList<Case> cases = {
        {"scale file", QStringLiteral("4CUSTA.PRN"),
         [&] {
             const ScaleExport::Result r = ScaleExport(db()).run();
             return std::pair{r.ok, r.message};
         }},
        {"raw data", QStringLiteral("RawData-2025-03-01 to 2025-03-02.csv"),
         [&] {
             const SalesExports::Result r = SalesExports(db()).writeRawData(from, to);
             return std::pair{r.ok, r.message};
         }},
        {"XL extract", QStringLiteral("XL_Extract 01-03-2025 to 02-03-2025.csv"),
         [&] {
             const SalesExports::Result r = SalesExports(db()).writeXlExtract(from, to, QString());
             return std::pair{r.ok, r.message};
         }},
    };
    auto bytes = [&](const QString &name) {
        QFile file(disk.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QMap<QString, QByteArray> earlier;
    // Each export first succeeds on the roomy disk, and its bytes are kept to compare after the
    // failure.
    for (const Case &c : cases) {
        const auto [ok, message] = c.run();
        ASSERT_TRUE(ok) << c.what << ": " << message.toStdString();
        earlier[c.file] = bytes(c.file);
    }
    // Enough more to fill what is left of the disk.
    for (int i = 0; i < 60; ++i)
        item(QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Weighed item number %1 from the deli counter").arg(i),
             QStringLiteral("Deli"), 10 + i, true, true, i % 2);
    QVector<Line> lines;
    for (int i = 0; i < 60; ++i)
        lines << line("1001", "Beef Burger with chips and a side salad", "Grill", 1, 89.9);
    // The single card tender of 60 × 89.9 = 5394 covers all sixty lines, and the sale falls on the
    // last day of the period.
    sale(20, QDateTime(to, QTime(12, 0)), lines, {tender("Card", 60 * 89.9)});

    {
        // The fill is held only inside this block, while the three exports run again.
        const auto full = disk.fill(4096);
        for (const Case &c : cases) {
            const auto [ok, message] = c.run();
            EXPECT_FALSE(ok) << c.what;
            // The message must name the full path and the system's reason.
            EXPECT_TRUE(message.contains(QStringLiteral("Cannot write %1: the disk is full (No space left on device); the earlier file is kept")
                                             .arg(disk.filePath(c.file))))
                << c.what << ": " << message.toStdString();
        }
    }
    for (const Case &c : cases)
        EXPECT_EQ(bytes(c.file), earlier[c.file]) << c.what;
    // Hidden entries are counted too, so any temporary file beside the three earlier files would
    // raise the count above three.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), cases.size());
}

// ------------------------------------------------------------------------------------------ texts that other readers must read whole

// Rows as text, each field in brackets and a line end in one shown as \r or \n, so that a failure shows
// where the fields split.
std::string shown(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        // Each field is bracketed, and any "\r" or "\n" inside it is spelled out, so a field split
        // at a line end shows where.
        for (const QString &field : row)
            text += QLatin1Char('[') + QString(field).replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n")) + QLatin1Char(']');
        text += QLatin1Char('\n');
    }
    return text.toStdString();
}

// Runs script with Debian's Python on the files; it prints each file's rows as JSON lists of texts.
QList<QList<QStringList>> rowsByPython(const char *script, const QStringList &paths, const char *failure)
{
    QProcess python;
    // The script gets the file paths as its arguments after -c.
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QLatin1String(script)} + paths);
    // A timeout of 60 seconds or a non-zero exit records a failure and returns no files, so the
    // callers' size checks also fail.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << failure << python.readAllStandardError().toStdString();
        return {};
    }
    QList<QList<QStringList>> files;
    // The output is one JSON array: one entry per file, each a list of rows, each a list of texts.
    for (const QJsonValue &file : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QList<QStringList> rows;
        for (const QJsonValue &row : file.toArray())
            rows << row.toVariant().toStringList();
        files << rows;
    }
    return files;
}

// The rows of comma-separated files as Python's csv module reads them, the files taken as UTF-8 (a
// byte-order mark is taken as such); a file that is not UTF-8 fails the read.
QList<QList<QStringList>> readByPythonCsv(const QStringList &paths)
{
    // utf-8-sig drops a leading byte-order mark. newline='' leaves line ends to the csv reader, so
    // a quoted line end stays inside its field.
    static const char *const script = R"(
import csv, json, sys
files = []
for path in sys.argv[1:]:
    with open(path, encoding='utf-8-sig', newline='') as f:
        files.append(list(csv.reader(f)))
print(json.dumps(files))
)";
    return rowsByPython(script, paths, "python's csv could not read the files: ");
}

// The same rows as LibreOffice Calc imports them (comma-separated, double quotes around a text, UTF-8, every
// column as text so that no value is turned into a number or a date), read back from the workbook it
// converts each file to. Empty when LibreOffice is not installed.
QList<QList<QStringList>> readByLibreOffice(const QStringList &paths, const QString &scratch)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return {};
    QStringList textColumns;
    // Twenty columns are marked as text, more than the fifteen of an XL row.
    for (int column = 1; column <= 20; ++column)
        textColumns << QStringLiteral("%1/2").arg(column);
    QProcess convert;
    convert.setProcessChannelMode(QProcess::MergedChannels);
    // A separate user profile under the scratch folder keeps the headless run apart from any
    // profile already in use.
    convert.start(office, QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(scratch + QStringLiteral("/profile")).toString(),
                                      QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                      QStringLiteral("--infilter=CSV:44,34,76,1,") + textColumns.join(QLatin1Char('/')),
                                      QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), scratch} +
                          paths);
    // Conversion may take up to five minutes, since LibreOffice can start slowly. Its merged
    // output is shown on failure.
    if (!convert.waitForFinished(300000) || convert.exitCode() != 0) {
        ADD_FAILURE() << "LibreOffice could not convert the files: " << convert.readAll().toStdString();
        return {};
    }
    static const char *const script = R"(
import json, sys, openpyxl
files = []
for path in sys.argv[1:]:
    sheet = openpyxl.load_workbook(path).active
    files.append([['' if cell is None else str(cell) for cell in row] for row in sheet.iter_rows(max_col=sheet.max_column, values_only=True)])
print(json.dumps(files))
)";
    QStringList workbooks;
    for (const QString &path : paths)
        workbooks << QDir(scratch).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".xlsx"));
    return rowsByPython(script, workbooks, "the converted workbooks could not be read: ");
}

// A shop's names as they are typed: "surname, first name", a comma and a double quote in item names, a
// line end in one, Greek names of items and of a department, and a semicolon and blanks that need no quotes.
struct ExportedTextsTest : ExportsTest {
    const QDate day{2025, 4, 1};
    QString rawData, xlExtract;

    void SetUp() override
    {
        ExportsTest::SetUp();
        // None of these items is retail or weighed, so they only appear through the sales.
        item(QStringLiteral("6001"), QStringLiteral("Cr\u00E8me br\u00FBl\u00E9e, large"), QStringLiteral("Desserts"), 45.5, false, false, 0);
        item(QStringLiteral("6002"), QStringLiteral("Χωριάτικη σαλάτα"), QStringLiteral("Σαλάτες"), 72, false, false, 0);
        item(QStringLiteral("6003"), QStringLiteral("Pizza 12\" Margherita"), QStringLiteral("Grill"), 120, false, false, 0);
        item(QStringLiteral("6004"), QStringLiteral("Platter\nfor two"), QStringLiteral("Deli; Cold Meats"), 250, false, false, 0);
        db().insert(QStringLiteral("Clients"), {{QStringLiteral("CltPhone"), QStringLiteral("0839876543")}, {QStringLiteral("CltName"), QStringLiteral("M\u00FCller, Hans")}});
        sale(40, QDateTime(day, QTime(10, 0)),
             {line("6001", "Cr\u00E8me br\u00FBl\u00E9e, large", "Desserts", 2, 45.5), line("6002", "Χωριάτικη σαλάτα", "Σαλάτες", 1, 72),
              line("6003", "Pizza 12\" Margherita", "Grill", 1, 120)},
             {tender("Card", 283)});
        db().exec(QStringLiteral("UPDATE InvHead SET InvCltLink = '0839876543' WHERE InvNo = 40"));
        // The cash tender of 322 is 72 + 250.
        sale(41, QDateTime(day, QTime(11, 0)), {line("6002", "Χωριάτικη σαλάτα", "Σαλάτες", 1, 72), line("6004", "Platter\nfor two", "Deli; Cold Meats", 1, 250)},
             {tender("Cash", 322)});
        rawData = QDir(exportDir.path()).filePath(QStringLiteral("RawData-2025-04-01 to 2025-04-01.csv"));
        xlExtract = QDir(exportDir.path()).filePath(QStringLiteral("XL_Extract 01-04-2025 to 01-04-2025.csv"));
    }
    void exportBoth()
    {
        BackOfficeWindow main(dm);
        for (const char *command : {"Reports/Sales/Exports/Raw Data", "Reports/Sales/Exports/XL Export"}) {
            // The picker is answered anew before each command, with the one day for both.
            answerPicker(day, day);
            main.menuCommand(QLatin1String(command))->trigger();
        }
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    }
    // Each file's rows as every reader must have them: every text whole in its own field.
    const QList<QStringList> rawRows = {
        {"Date", "Invoice", "Item", "Department", "Qty", "PayMode", "Total", "Phone", "Client"},
        {"2025-04-01", "40", "Cr\u00E8me br\u00FBl\u00E9e, large", "Desserts", "2.000", "Card", "283.00", "0839876543", "M\u00FCller, Hans"},
        {"2025-04-01", "40", "Χωριάτικη σαλάτα", "Σαλάτες", "1.000", "Card", "283.00", "0839876543", "M\u00FCller, Hans"},
        {"2025-04-01", "40", "Pizza 12\" Margherita", "Grill", "1.000", "Card", "283.00", "0839876543", "M\u00FCller, Hans"},
        {"2025-04-01", "41", "Χωριάτικη σαλάτα", "Σαλάτες", "1.000", "Cash", "322.00", "", ""},
        {"2025-04-01", "41", "Platter\nfor two", "Deli; Cold Meats", "1.000", "Cash", "322.00", "", ""},
    };
    const QList<QStringList> xlRows = {
        {"", "2025-04-01", "VELTRA DB", "Deli; Cold Meats", "CASH", "VELTRA DB CASH", "CASH", "VELTRA DB CASH", "1", "250", "", "", "", "", "250"},
        {"", "2025-04-01", "VELTRA DB", "Σαλάτες", "CASH", "VELTRA DB CASH", "CASH", "VELTRA DB CASH", "1", "72", "", "", "", "", "72"},
        {"", "2025-04-01", "VELTRA DB", "Desserts", "40", "VELTRA DB 40", "Card", "M\u00FCller, Hans", "2", "91", "", "", "", "", "45.5"},
        {"", "2025-04-01", "VELTRA DB", "Σαλάτες", "40", "VELTRA DB 40", "Card", "M\u00FCller, Hans", "1", "72", "", "", "", "", "72"},
        {"", "2025-04-01", "VELTRA DB", "Grill", "40", "VELTRA DB 40", "Card", "M\u00FCller, Hans", "1", "120", "", "", "", "", "120"},
    };
};

TEST_F(ExportedTextsTest, aTextWithACommaAQuoteOrALineEndIsQuotedAndEveryNameIsWrittenInUtf8)
{
    exportBoth();
    // The expected text is built as a QString and turned to UTF-8, so every name must be written
    // in UTF-8 after the byte-order mark. Fields with a comma, a quote or a line end are quoted,
    // and a quote inside is doubled.
    EXPECT_EQ(readFile(QFileInfo(rawData).fileName()),
              Bom + QStringLiteral("Date,Invoice,Item,Department,Qty,PayMode,Total,Phone,Client\r\n"
                                   "2025-04-01,40,\"Cr\u00E8me br\u00FBl\u00E9e, large\",Desserts,2.000,Card,283.00,0839876543,\"M\u00FCller, Hans\"\r\n"
                                   "2025-04-01,40,Χωριάτικη σαλάτα,Σαλάτες,1.000,Card,283.00,0839876543,\"M\u00FCller, Hans\"\r\n"
                                   "2025-04-01,40,\"Pizza 12\"\" Margherita\",Grill,1.000,Card,283.00,0839876543,\"M\u00FCller, Hans\"\r\n"
                                   "2025-04-01,41,Χωριάτικη σαλάτα,Σαλάτες,1.000,Cash,322.00,,\r\n"
                                   "2025-04-01,41,\"Platter\nfor two\",Deli; Cold Meats,1.000,Cash,322.00,,\r\n")
                        .toUtf8()
                        .toStdString());
    EXPECT_EQ(readFile(QFileInfo(xlExtract).fileName()),
              Bom + QStringLiteral(",2025-04-01,VELTRA DB,Deli; Cold Meats,CASH,VELTRA DB CASH,CASH,VELTRA DB CASH,1,250,,,,,250\r\n"
                                   ",2025-04-01,VELTRA DB,Σαλάτες,CASH,VELTRA DB CASH,CASH,VELTRA DB CASH,1,72,,,,,72\r\n"
                                   ",2025-04-01,VELTRA DB,Desserts,40,VELTRA DB 40,Card,\"M\u00FCller, Hans\",2,91,,,,,45.5\r\n"
                                   ",2025-04-01,VELTRA DB,Σαλάτες,40,VELTRA DB 40,Card,\"M\u00FCller, Hans\",1,72,,,,,72\r\n"
                                   ",2025-04-01,VELTRA DB,Grill,40,VELTRA DB 40,Card,\"M\u00FCller, Hans\",1,120,,,,,120\r\n")
                        .toUtf8()
                        .toStdString());
    // The staging table holds the texts themselves, without the file's quotes.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TTExtract WHERE XClient = ?"), {QStringLiteral("M\u00FCller, Hans")}), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TTExtract WHERE XDept = ?"), {QStringLiteral("Σαλάτες")}), 2);
}

TEST_F(ExportedTextsTest, pythonsCsvReadsEveryTextWholeInItsOwnField)
{
    exportBoth();
    // Both files are read in one Python run and come back in the order given.
    const QList<QList<QStringList>> files = readByPythonCsv({rawData, xlExtract});
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(shown(files[0]), shown(rawRows));
    EXPECT_EQ(shown(files[1]), shown(xlRows));
}

TEST_F(ExportedTextsTest, libreOfficeReadsEveryTextWholeInItsOwnField)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps.sh installs it)";
    exportBoth();
    // The scratch folder holds the profile and the converted workbooks, and is removed when the
    // test ends.
    QTemporaryDir scratch;
    const QList<QList<QStringList>> files = readByLibreOffice({rawData, xlExtract}, scratch.path());
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(shown(files[0]), shown(rawRows));
    EXPECT_EQ(shown(files[1]), shown(xlRows));
}

// The one quoting rule of the sales exports, and the two encodings of the export files: the label scale's
// code page, and UTF-8 for the sales exports.
TEST(ExportFileTexts, aFieldIsQuotedOnlyWhenItHoldsACommaAQuoteOrALineEnd)
{
    const struct {
        QString text;
        QString field;
    } cases[] = {
        {"", ""},
        {"Thandi M", "Thandi M"},
        {"M\u00FCller, Hans", "\"M\u00FCller, Hans\""},
        {"Pizza 12\" Margherita", "\"Pizza 12\"\" Margherita\""},
        {"\"", "\"\"\"\""},
        {"Platter\nfor two", "\"Platter\nfor two\""},
        {"Platter\rfor two", "\"Platter\rfor two\""},
        {"Platter\r\nfor two", "\"Platter\r\nfor two\""},
        {",", "\",\""},
        {"Deli; Cold Meats", "Deli; Cold Meats"},
        {"  blanks kept  ", "  blanks kept  "},
        {"Χωριάτικη σαλάτα", "Χωριάτικη σαλάτα"},
        {"it's 'single'", "it's 'single'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(csvField(c.text).toStdString(), c.field.toStdString());
}

TEST(ExportFileTexts, theScaleFileKeepsItsCodePageAndTheSalesExportsAreUtf8WithAByteOrderMark)
{
    QTemporaryDir folder;
    // The text mixes letters the code page has with letters it lacks.
    const QString text = QStringLiteral("Cr\u00E8me \u20AC5 \u201CΣαλάτα\u201D");
    const struct {
        ExportFile::Encoding encoding;
        QByteArray bytes;
    } cases[] = {
        {ExportFile::Encoding::Windows1252, "Cr\xE8me \x80" "5 \x93??????\x94\r\n\"a,b\",c\r\n"},
        {ExportFile::Encoding::Utf8WithBom, "\xEF\xBB\xBF" + text.toUtf8() + "\r\n\"a,b\",c\r\n"},
    };
    for (const auto &c : cases) {
        // Both cases write the same path, so the second commit replaces the first file.
        const QString path = folder.filePath(QStringLiteral("out.csv"));
        ExportFile file(path, c.encoding);
        ASSERT_TRUE(file.open()) << file.error().toStdString();
        file.writeLine(text);
        // writeCsvLine quotes "a,b" by the same rule csvField follows.
        file.writeCsvLine({u"a,b", u"c"});
        ASSERT_TRUE(file.commit()) << file.error().toStdString();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Hex with spaces makes a byte difference easy to find in the failure output.
        EXPECT_EQ(written.readAll().toHex(' '), c.bytes.toHex(' ')) << int(c.encoding);
    }
}

TEST(GeneralNumber, fifteenSignificantDigitsWithoutExponentOrTrailingZeros)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{0, "0"},           {-0.0, "0"},      {12.5, "12.5"},  {0.1 + 0.2, "0.3"},           {1234567.89, "1234567.89"},
                 {1.0 / 3, "0.333333333333333"}, {-179.8, "-179.8"}, {1e20, "100000000000000000000"}, {0.000001, "0.000001"},
                 {275.79999999999995, "275.8"}};
    for (const auto &c : cases)
        EXPECT_EQ(generalNumber(c.value), QLatin1String(c.text)) << c.value;
}

} // namespace
