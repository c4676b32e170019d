// SMS to clients and the delivery areas, through the main window's commands and pages, with the SMS
// gateway a real HTTPS server on loopback: what it received (and did not, after a refusal), every message
// with its kind, and the Clients, SmsLog and Areas rows.
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/sms/DeliveryAreas.h"
#include "backoffice/sms/SmsPages.h"
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"
#include "platform/SmsGateway.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/SmsTestGateway.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// The page and its manager are given this fixed day, so the days since each client's last order
// are known: Anna 10, Ben, Cara and Dan 1, Eve 40, and Fay none.
const QDate Today(2025, 6, 30);

// Each test gets a fresh HTTPS gateway on loopback that records every request and plays back the
// replies set on it. answer is what every confirmation notice receives.
struct SmsTest : BackOfficeFixture {
    SmsTestGateway gateway;
    bool answer = true;

    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // Nothing below can be checked without a running gateway, so a failed start stops the test
        // and shows the server's error.
        ASSERT_TRUE(gateway.start()) << gateway.errorString().toStdString();
        // Both credentials are stored inverted. The requests carry them as plain shop and s&cret,
        // with the & percent-encoded.
        db().exec(QStringLiteral("UPDATE System SET SMSUserName = ?, SMSPassword = ?"), {InvertBits(QStringLiteral("shop")), InvertBits(QStringLiteral("s&cret"))});
        // Only Anna, Eve and Fay have numbers starting with 0. The batch sends those as 27
        // followed by the rest of the number, and leaves out Ben's +27 number, Cara's nine digits
        // and Dan's empty one.
        client(QStringLiteral("Anna"), QStringLiteral("0821234567"), QStringLiteral("North"), 150, Today.addDays(-10));
        client(QStringLiteral("Ben"), QStringLiteral("+27831112222"), QStringLiteral("North"), 500, Today.addDays(-1));
        client(QStringLiteral("Cara"), QStringLiteral("723334444"), QStringLiteral("South"), 500, Today.addDays(-1));
        client(QStringLiteral("Dan"), QString(), QStringLiteral("South"), 500, Today.addDays(-1));
        client(QStringLiteral("Eve"), QStringLiteral("0845556666"), QStringLiteral("South"), 50, Today.addDays(-40));
        // Fay has never ordered, so her last order is NULL, and any last-visit limit leaves her
        // out.
        client(QStringLiteral("Fay"), QStringLiteral("0609998888"), QStringLiteral("North"), 100, QDate());
    }
    void client(const QString &name, const QString &phone, const QString &area, double spend, const QDate &lastOrder)
    {
        // An invalid date is stored as a NULL last order; a valid one is stored at 19:30 on that
        // day.
        db().insert(QStringLiteral("Clients"), {{QStringLiteral("CltName"), name}, {QStringLiteral("CltPhone"), phone}, {QStringLiteral("CltArea"), area},
                                                {QStringLiteral("CltSpend"), spend},
                                                {QStringLiteral("CltLastOrd"), lastOrder.isValid() ? QVariant(QDateTime(lastOrder, QTime(19, 30))) : QVariant()}});
    }
    // The menu path reads the gateway and its CA file from these local-machine settings. Without
    // them, the menu reports NotSetUp.
    void useGatewaySetting()
    {
        const QString key = QStringLiteral("Software\\Marqueta\\Sms");
        MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, key, QStringLiteral("Gateway"), gateway.address().toUtf8());
        MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, key, QStringLiteral("CAFile"), gateway.caFile().toUtf8());
    }
    std::unique_ptr<SmsManagerPage> page()
    {
        // Before showPage loads the clients, the page gets a fixed day, a gateway factory aimed at
        // this test's server with its CA file and a 10-second timeout, and a fixed clock for the
        // log.
        auto p = std::make_unique<SmsManagerPage>(db());
        p->today = [] { return Today; };
        p->makeGateway = [this] {
            SmsGatewayOptions options;
            options.gateway = gateway.address();
            options.caFile = gateway.caFile();
            options.timeoutSeconds = 10;
            return std::make_unique<SmsGateway>(options);
        };
        // Every log row written from this page is stamped with 10:15 on Today.
        p->manager().Now = [] { return QDateTime(Today, QTime(10, 15)); };
        p->showPage();
        return p;
    }
    static QStringList names(const SmsManagerPage &p)
    {
        QStringList list;
        for (int row = 0; row < p.clients->rowCount(); ++row)
            list << p.clients->index(row, 0).data().toString();
        return list;
    }
    QStringList paths() const
    {
        QStringList list;
        for (const SmsTestGateway::Request &r : gateway.requests())
            list << r.path;
        return list;
    }

protected:
    // Every confirmation asked by the code under test gets answer, which is true unless a case
    // changes it.
    bool answerNotice(const NotifyRequest &) override { return answer; }
};

TEST_F(SmsTest, thePageRefreshesTheDaysAndSelectsClientsByAreaSpendAndRecency)
{
    auto p = page();
    // The message limit is 400 characters, and the label counts down as text is typed.
    EXPECT_EQ(p->lblChrCnt->text(), QStringLiteral("400 chars left"));
    EXPECT_TRUE(p->rdAllAreas->isChecked());
    EXPECT_FALSE(p->cmbAreaList->isEnabled());
    EXPECT_EQ(names(*p), (QStringList{"Anna", "Ben", "Cara", "Dan", "Eve", "Fay"})) << "in CltID order";
    // Showing the page fills CltDaysV from the fixed day: 10 for Anna, 40 for Eve and NULL for
    // Fay.
    EXPECT_EQ(count(QStringLiteral("SELECT CltDaysV FROM Clients WHERE CltName = 'Anna'")), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT CltDaysV FROM Clients WHERE CltName = 'Eve'")), 40);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT CltDaysV FROM Clients WHERE CltName = 'Fay'")).isNull());
    EXPECT_EQ(p->clients->index(0, 2).data().toString(), QStringLiteral("150.00"));

    QTest::keyClicks(p->memSMSTxt, QStringLiteral("Hello"));
    EXPECT_EQ(p->lblChrCnt->text(), QStringLiteral("395 chars left"));
    // Setting 450 characters keeps only 400 and leaves 0 to spare.
    p->memSMSTxt->setPlainText(QString(450, QLatin1Char('x')));
    EXPECT_EQ(p->memSMSTxt->toPlainText().size(), 400);
    EXPECT_EQ(p->lblChrCnt->text(), QStringLiteral("0 chars left"));

    // Each criterion as typed, the list following every key.
    QTest::keyClicks(p->edtSPend, QStringLiteral("100"));
    // Eve's 50 is the only spend under 100.
    EXPECT_EQ(names(*p), (QStringList{"Anna", "Ben", "Cara", "Dan", "Fay"})) << "spend of at least 100";
    QTest::keyClicks(p->edtLastVisit, QStringLiteral("30"));
    EXPECT_EQ(names(*p), (QStringList{"Anna", "Ben", "Cara", "Dan"})) << "fewer than 30 days, never-ordered left out";
    // Eve stays out on spend, so 5 clients remain, not 6.
    p->edtLastVisit->setText(QStringLiteral("0"));
    EXPECT_EQ(names(*p).size(), 5) << "0 is unlimited";
    p->rdSpecArea->click();
    EXPECT_TRUE(p->cmbAreaList->isEnabled());
    // No client is in the area None, so choosing it empties the list.
    p->cmbAreaList->setCurrentIndex(p->cmbAreaList->findText(QStringLiteral("None")));
    emit p->cmbAreaList->activated(p->cmbAreaList->currentIndex());
    EXPECT_TRUE(names(*p).isEmpty());
    // Going back to all areas restores the 5 clients the spend filter allows.
    p->rdAllAreas->click();
    EXPECT_EQ(names(*p).size(), 5);

    // The selection fields are the all-areas flag, area, spend and days. North with a spend of 150
    // and 30 days keeps Anna and Ben, and Fay's 100 is below 150. " 100.5 " is read as 100.5 and
    // drops Fay and Eve. An area with apostrophes matches nobody without causing an error.
    const struct {
        ClientSelection selection;
        QStringList expected;
    } cases[] = {
        {{false, QStringLiteral("South"), QString(), QString()}, {"Cara", "Dan", "Eve"}},
        {{false, QStringLiteral("North"), QStringLiteral("150"), QStringLiteral("30")}, {"Anna", "Ben"}},
        {{true, QString(), QStringLiteral(" 100.5 "), QString()}, {"Anna", "Ben", "Cara", "Dan"}},
        {{false, QStringLiteral("O'Brien's Rd"), QString(), QString()}, {}},
    };
    for (const auto &c : cases) {
        const ClientQuery query = SmsManager::clientQuery(db().dialect(), c.selection);
        ASSERT_TRUE(query.error.isEmpty());
        p->clients->load(db(), query);
        EXPECT_EQ(names(*p), c.expected) << c.selection.area.toStdString() << " " << c.selection.spend.toStdString();
    }
    // A spend that is not a number produces an error instead of a query.
    EXPECT_FALSE(SmsManager::clientQuery(db().dialect(), {true, QString(), QStringLiteral("12a"), QString()}).error.isEmpty());
}

TEST_F(SmsTest, sendingChecksTheCreditsPostsOneBatchAndLogsIt)
{
    auto p = page();
    QSignalSpy left(p.get(), &SmsManagerPage::exitRequested);
    // The text holds &, % and é, and é goes out as the single byte %E9.
    p->memSMSTxt->setPlainText(QStringLiteral("Hello world & 20% off caf\u00E9"));
    // Three credits cover exactly the three usable numbers.
    gateway.setReplies({{200, "credits=3"}, {200, "OK: batch 99"}});
    p->btnSendSMS->click();

    // The credits are checked first, then the batch is posted, and nothing else is requested.
    ASSERT_EQ(paths(), (QStringList{SmsManager::CreditsPath, SmsManager::BatchPath}));
    const QList<SmsTestGateway::Request> seen = gateway.requests();
    EXPECT_EQ(seen[0].body.toStdString(), "User=shop&Password=s%26cret");
    // The numbers are in CltID order, joined with semicolons.
    EXPECT_EQ(seen[1].body.toStdString(),
              "User=shop&Password=s%26cret&Message=Hello%20world%20%26%2020%25%20off%20caf%E9&Numbers=27821234567;27845556666;27609998888");
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].text, QStringLiteral("Send the SMS?"));
    // The confirmation waits for an answer; the success notice does not.
    EXPECT_TRUE(notices[0].wait);
    EXPECT_EQ(notices[1].text, QStringLiteral("SMS sending successful"));
    EXPECT_EQ(notices[1].kind, 3);
    EXPECT_FALSE(notices[1].wait);
    // After a successful send, the page asks once to be left.
    EXPECT_EQ(left.size(), 1);

    QSqlQuery log = db().exec(QStringLiteral("SELECT SMSSent, SMSText, SMSNoSent, SMSCriteria FROM SmsLog"));
    ASSERT_TRUE(log.next());
    // The row is stamped by the page's clock, not the real time.
    EXPECT_EQ(SqlDates::toDateTime(log.value(0)), QDateTime(Today, QTime(10, 15)));
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("Hello world & 20% off caf\u00E9"));
    EXPECT_EQ(log.value(2).toInt(), 3);
    // An empty spend and an empty day count leave blanks in the criteria text.
    EXPECT_EQ(log.value(3).toString(), QStringLiteral("Areas = ALL;  Spend >= ; Last Visit <=  days"));
    EXPECT_FALSE(log.next());

    // A longer criteria text is cut to the column.
    p->showPage();
    p->memSMSTxt->setPlainText(QStringLiteral("Again"));
    p->rdSpecArea->click();
    // North is added to the combo so that it can be chosen.
    p->cmbAreaList->addItem(QStringLiteral("North"));
    p->cmbAreaList->setCurrentIndex(p->cmbAreaList->findText(QStringLiteral("North")));
    p->edtLastVisit->setText(QStringLiteral("9999"));
    gateway.setReplies({{200, "credits=100"}, {200, "OK"}});
    p->btnSendSMS->click();
    // The stored criteria text is compared with at most its first 50 characters.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SMSCriteria FROM SmsLog WHERE SMSText = 'Again'")).toString(),
              QStringLiteral("Area = North;  Spend >= ; Last Visit <= 9999 days").left(50));
}

TEST_F(SmsTest, everyRefusalStopsBeforeTheRequestItGuards)
{
    auto p = page();
    struct Case {
        const char *what;
        QString message;
        QList<SmsTestGateway::Reply> replies;
        bool sayNo = false;
        QStringList requests;
        QString shown;
    };
    const QString credits = SmsManager::CreditsPath, batch = SmsManager::BatchPath;
    // Each case gives the requests the server may see and the one message shown. A blank or
    // unsendable text stops before any request. A declined confirmation sends and shows nothing. 2
    // credits against 3 numbers stops before the batch, as do an unreadable credit count and an
    // HTTP 500. A FAIL reply comes after both requests.
    const QList<Case> cases = {
        {"blank", QStringLiteral("   "), {}, false, {}, QStringLiteral("Please compose your sms text.  Cannot send blank sms")},
        {"unsendable", QStringLiteral("Snow \u2603 day"), {}, false, {}, QStringLiteral("SMS not sent\rThe message holds the character '\u2603' (U+2603), which an SMS cannot carry")},
        {"declined", QStringLiteral("Hi"), {}, true, {}, QString()},
        {"one credit short", QStringLiteral("Hi"), {{200, "credits=2"}}, false, {credits},
         QStringLiteral("SMS not sent\r   Credits = 2\r   Sms Count = 3\rNot enough credits to send SMS")},
        {"not a number", QStringLiteral("Hi"), {{200, "credits=lots"}}, false, {credits},
         QStringLiteral("SMS Sending Error: 'lots' is not a valid integer value\r\rPlease retry")},
        {"server error", QStringLiteral("Hi"), {{500, "down"}}, false, {credits},
         QStringLiteral("SMS Sending Error: The SMS gateway answered HTTP 500: down\r\rPlease retry")},
        {"FAIL", QStringLiteral("Hi"), {{200, "credits=9"}, {200, "FAIL: number list"}}, false, {credits, batch},
         QStringLiteral("Error on SMS sending\rFAIL: number list")},
    };
    for (const Case &c : cases) {
        // A fresh server for each case keeps its request list to that case's calls alone.
        SmsTestGateway server;
        ASSERT_TRUE(server.start());
        server.setReplies(c.replies);
        p->makeGateway = [&server] {
            SmsGatewayOptions options;
            options.gateway = server.address();
            options.caFile = server.caFile();
            return std::make_unique<SmsGateway>(options);
        };
        p->memSMSTxt->setPlainText(c.message);
        // sayNo makes the confirmation answer no.
        answer = !c.sayNo;
        notices.clear();
        p->btnSendSMS->click();
        QStringList seen;
        for (const SmsTestGateway::Request &r : server.requests())
            seen << r.path;
        EXPECT_EQ(seen, c.requests) << c.what;
        QStringList shown = texts();
        // Once the confirmation is dropped, only the outcome message is left, and there may be at
        // most one.
        shown.removeAll(QStringLiteral("Send the SMS?"));
        EXPECT_EQ(shown.value(0), c.shown) << c.what;
        EXPECT_EQ(shown.size(), c.shown.isEmpty() ? 0 : 1) << c.what;
    }
    // No refused or failed send reaches SmsLog.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SmsLog")), 0);

    // Nobody with a usable number.
    answer = true;
    // A spend of 400 and 5 days leave Ben, Cara and Dan. None of them has a number the batch
    // accepts, so the send stops at the criteria message.
    p->edtSPend->setText(QStringLiteral("400"));
    p->edtLastVisit->setText(QStringLiteral("5"));
    ASSERT_EQ(names(*p), (QStringList{"Ben", "Cara", "Dan"}));
    notices.clear();
    p->memSMSTxt->setPlainText(QStringLiteral("Hi"));
    p->btnSendSMS->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("SMS not sent\rPlease check your selection criteria")});
}

TEST_F(SmsTest, aBatchTheGatewayAcceptedIsNeverReportedAsToRetryWhenItsLogFails)
{
    auto p = page();
    // Dropping the table makes the log write fail after the gateway has already accepted the
    // batch.
    db().execDirect(QStringLiteral("DROP TABLE SmsLog"));
    p->memSMSTxt->setPlainText(QStringLiteral("Hi"));
    gateway.setReplies({{200, "credits=9"}, {200, "OK"}});
    QSignalSpy left(p.get(), &SmsManagerPage::exitRequested);
    p->btnSendSMS->click();
    EXPECT_EQ(paths().size(), 2);
    ASSERT_EQ(notices.size(), 2);
    // The notice reports the send as done but not logged, and never suggests a retry.
    EXPECT_TRUE(notices[1].text.startsWith(QStringLiteral("SMS sent, but not logged: "))) << notices[1].text.toStdString();
    EXPECT_FALSE(notices[1].text.contains(QStringLiteral("retry")));
    // The page still leaves, just as it does after a logged send.
    EXPECT_EQ(left.size(), 1);
}

TEST_F(SmsTest, theMenuOpensThePagesOnlyWhenTheAccountAndTheGatewayAreSet)
{
    // These rights open the System and Master File menus.
    GlobVars::UserRights.MSystem = GlobVars::UserRights.MMasterFl = true;
    BackOfficeWindow main(dm);
    QAction *send = main.menuCommand(QStringLiteral("System/SMS/Send SMS"));
    send->trigger();
    // With no gateway in the machine settings yet, only the NotSetUp notice appears and the window
    // stays on its home page.
    EXPECT_EQ(texts(), QStringList{SmsManager::NotSetUp}) << "no gateway in the machine settings";
    EXPECT_TRUE(main.onHomePage());

    useGatewaySetting();
    // Even with the gateway set, an empty password still counts as not set up.
    db().exec(QStringLiteral("UPDATE System SET SMSPassword = ''"));
    notices.clear();
    send->trigger();
    EXPECT_EQ(texts(), QStringList{SmsManager::NotSetUp}) << "no password";
    EXPECT_TRUE(main.onHomePage());

    db().exec(QStringLiteral("UPDATE System SET SMSPassword = ?"), {InvertBits(QStringLiteral("s&cret"))});
    notices.clear();
    send->trigger();
    auto *smsPage = qobject_cast<SmsManagerPage *>(main.currentPage());
    ASSERT_NE(smsPage, nullptr);
    EXPECT_TRUE(texts().isEmpty());
    // With no criteria, all six clients are listed.
    EXPECT_EQ(smsPage->clients->rowCount(), 6);
    // With the gateway of the machine settings, a send goes through and the page leaves.
    smsPage->memSMSTxt->setPlainText(QStringLiteral("Menu"));
    gateway.setReplies({{200, "credits=9"}, {200, "OK"}});
    smsPage->btnSendSMS->click();
    EXPECT_EQ(paths().size(), 2);
    // The successful send returns the window to its home page.
    EXPECT_TRUE(main.onHomePage());

    // The page's send was logged at the real time; this row is a day newer.
    const QDateTime newer(QDate::currentDate().addDays(1), QTime(9, 0));
    db().insert(QStringLiteral("SmsLog"), {{QStringLiteral("SMSSent"), newer}, {QStringLiteral("SMSText"), QStringLiteral("Newer")},
                                           {QStringLiteral("SMSNoSent"), 4}, {QStringLiteral("SMSCriteria"), QStringLiteral("c")}});
    // The log page lists the newest row first, so the inserted row comes before the page's send.
    main.menuCommand(QStringLiteral("System/SMS/View SMS Log"))->trigger();
    auto *logPage = qobject_cast<SmsLogPage *>(main.currentPage());
    ASSERT_NE(logPage, nullptr);
    ASSERT_EQ(logPage->grid->model()->rowCount(), 2);
    // Dates are shown as dd/MM/yyyy HH:mm.
    EXPECT_EQ(logPage->grid->model()->index(0, 0).data().toString(), newer.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    EXPECT_EQ(logPage->grid->model()->index(0, 1).data().toString(), QStringLiteral("Newer"));
    EXPECT_EQ(logPage->grid->model()->index(1, 1).data().toString(), QStringLiteral("Menu"));
    EXPECT_EQ(logPage->grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("# SMS's"));
    // cxButton23 closes the log page.
    logPage->cxButton23->click();
    EXPECT_TRUE(main.onHomePage());
}

TEST_F(SmsTest, deliveryAreasAreEditedInPlaceAndTheLastOneDeletedLeavesNone)
{
    GlobVars::UserRights.MMasterFl = true;
    // With no areas on file, the page shows a None row at 0.00 plus a blank row for a new area.
    db().exec(QStringLiteral("DELETE FROM Areas"));
    BackOfficeWindow main(dm);
    main.menuCommand(QStringLiteral("Master File/Delivery Area"))->trigger();
    auto *areas = qobject_cast<DeliveryAreaPage *>(main.currentPage());
    ASSERT_NE(areas, nullptr);
    QAbstractItemModel *model = areas->grdAreaDel->model();
    ASSERT_EQ(model->rowCount(), 2) << "None and the new row";
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("None"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("0.00"));

    // An area name with apostrophes is saved as typed.
    EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("O'Brien's Rd")));
    // A comma decimal is accepted and stored as 12.5.
    EXPECT_TRUE(model->setData(model->index(1, 1), QStringLiteral("12,50")));
    // A non-numeric charge is refused with a notice, and the stored 12.5 stays.
    EXPECT_FALSE(model->setData(model->index(1, 1), QStringLiteral("twelve")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please enter the delivery charge as a number")});
    // A blank name is refused.
    EXPECT_FALSE(model->setData(model->index(1, 0), QStringLiteral("  ")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AreaAmt FROM Areas WHERE AreaName = ?"), {QStringLiteral("O'Brien's Rd")}).toDouble(), 12.5);

    // No keeps the area; Yes deletes it; deleting the last leaves "None" again.
    answer = false;
    notices.clear();
    // This deletes row 0, and because the answer is no, both rows stay.
    areas->grdAreaDelPropertiesButtonClick(0);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Delete selected delivery Area?")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Areas")), 2);
    answer = true;
    // Two yes answers remove both rows, and the emptied table gets None at 0.00 back.
    areas->grdAreaDelPropertiesButtonClick(0);
    areas->grdAreaDelPropertiesButtonClick(0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Areas")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AreaName FROM Areas")).toString(), QStringLiteral("None"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AreaAmt FROM Areas")).toDouble(), 0.0);
    // The exit button returns the window to its home page.
    areas->btnAreaExit->click();
    EXPECT_TRUE(main.onHomePage());
}

TEST(SmsRules, numbersLogRowsAndHeights)
{
    // A leading 0 becomes 27. Empty numbers, +27 numbers and numbers without a leading 0 are left
    // out. "0123" is kept as 27123 even though it is short.
    const SmsRecipients to = SmsManager::recipients({"0821234567", "", "+27821234567", "821234567", "0609998888", "0123"});
    EXPECT_EQ(to.numbers, QStringLiteral("27821234567;27609998888;27123"));
    EXPECT_EQ(to.count, 3);
    // An empty list gives a count of 0.
    EXPECT_EQ(SmsManager::recipients({}).count, 0);
    // Each pair is a natural row height and the height shown: 16 shows as 0, and 34 and 51 both
    // show as 48.
    const std::pair<int, int> heights[] = {{16, 0}, {17, 24}, {34, 48}, {51, 48}, {68, 72}};
    for (const auto &[natural, shown] : heights)
        EXPECT_EQ(SmsLogPage::rowHeight(natural), shown) << natural;
}

} // namespace
