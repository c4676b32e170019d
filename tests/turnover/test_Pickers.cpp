// The date and filter pickers, filled in and answered through the dialog hook: their captions, their
// checks and messages in order, and the values they leave behind.
#include "TurnoverFixture.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/DateRange.h"
#include "backoffice/reports/ReportDTFilter.h"
#include "backoffice/reports/ReportFilter.h"
#include "backoffice/reports/SalesRepFilter.h"
#include "backoffice/reports/StockFilter.h"
#include "backoffice/reports/StockFilterSort.h"
#include "backoffice/reports/StockPointFilter.h"
#include "backoffice/reports/TimeSalesFilter.h"
#include "backoffice/reports/formMonthYear.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// The fixed date that SetUp hands to the pickers as their clock, so every default date they show
// is known. Examples: a date picker opens on it, the month picker ticks March (btnMonth[2]), and
// the sales rep picker gives its start of day as the from value.
const QDate Today{2025, 3, 12};

class Pickers : public ::testing::Test
{
public:
    // Builds the one database every test of the suite shares, before any test runs: the catalogue,
    // one sale on Today, a sales rep on every invoice, the till stations and the stock point
    // names. The notify hook is cleared here because no fixture instance exists yet to record
    // messages.
    static void SetUpTestSuite()
    {
        GlobVars::reset();
        setNotifyAnswerHook(nullptr);
        sales = new SalesDatabase;
        sales->open();
        TillSimulator till(sales->db(), 5);
        till.writeCatalogue();
        TillSimulator::Sale sale = oneLineSale(QDateTime(Today, QTime(10, 0)), QStringLiteral("1001"), QStringLiteral("Beef Burger"),
                                               QStringLiteral("Grill"), 1, 89.90);
        till.writeSale(sale);
        // Every invoice gets the same sales rep name, which is 29 characters long. The sales rep
        // test expects it once in the list, cut to its first 20 characters.
        sales->db().update(QStringLiteral("InvHead"), {{QStringLiteral("InvSalesRep"), QStringLiteral("Thandiwe Mokoena-Abrahams Ltd")}},
                           QStringLiteral("InvNo > ?"), {0});
        // Stations 1 and 2 are named tills, station 0 is named OFFICE and station 3 has no name.
        // The report filter test expects the tills, no OFFICE, and "Station 3" for the nameless
        // one.
        for (const auto &[name, stn] : {std::pair{"TILL1", "1"}, std::pair{"TILL2", "2"}, std::pair{"OFFICE", "0"}, std::pair{"", "3"}})
            sales->db().insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QLatin1String(name)}, {QStringLiteral("PosStn"), QLatin1String(stn)}});
        // Six stock point names, three of them empty. The stock point picker is expected to show
        // six buttons in this order and disable the three empty ones.
        sales->db().exec(QStringLiteral("UPDATE System SET BackPoint = ?, SPoint1 = ?, SPoint2 = ?, SPoint3 = ?, SPoint4 = ?, SPoint5 = ?"),
                         {QStringLiteral("Back Store"), QStringLiteral("Kitchen"), QString(QLatin1String("")), QStringLiteral("Bar"),
                          QString(QLatin1String("")), QString(QLatin1String(""))});
    }
    // Frees the shared database once, after the last test of the suite.
    static void TearDownTestSuite()
    {
        delete sales;
        sales = nullptr;
    }
    // Runs before each test on a fresh fixture, so messages, waits and caption always start empty.
    // Every notification's text and wait flag are recorded in the order they arrive, each request
    // must have kind 1 and buttons 1, and every notification is answered with false.
    void SetUp() override
    {
        setPickerClock([] { return Today; });
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            waits << r.wait;
            EXPECT_EQ(r.kind, 1);
            EXPECT_EQ(r.buttons, 1);
            return false;
        });
    }
    // The hooks capture this fixture's `this`, which is gone after the test. Clearing them keeps a
    // later dialog or message from reaching a dead object.
    void TearDown() override
    {
        setDialogAnswerHook(nullptr);
        setNotifyAnswerHook(nullptr);
        setPickerClock(nullptr);
    }

    // Answers the next picker: fill does what the user does; the dialog's own buttons give the result.
    template <typename Form>
    void answer(std::function<void(Form &)> fill)
    {
        // Installed before the picker call it answers, and used for the dialog that call opens. A
        // dialog of the wrong type fails the test through EXPECT_NE without dereferencing null.
        // The caption is read before fill runs, so it is the title the picker opened with.
        setDialogAnswerHook([fill, this](QDialog &dialog) {
            Form *form = qobject_cast<Form *>(&dialog);
            EXPECT_NE(form, nullptr);
            caption = dialog.windowTitle();
            if (form)
                fill(*form);
            // The same value is returned whether fill clicked OK or Cancel. The tests still see
            // true after OK and false after Cancel, so the result comes from the button.
            return int(QDialog::Rejected);
        });
    }

    // Shared across the suite, so rows one test writes stay for the tests after it. For example,
    // the 23:59:30 Cappuccino sale added in the date-time test stays, and so does any stock row
    // not removed by its scope guard.
    static SalesDatabase *sales;
    Database &db() { return sales->db(); }
    // Notification texts in the order the picker raised them, with the matching wait flags in
    // `waits` at the same index.
    QStringList messages;
    QList<bool> waits;
    QString caption;
};

SalesDatabase *Pickers::sales = nullptr;

// Each case sets the two flags for a report and gives the caption, window height and exclude-zero
// value they should produce. The height is 175 + 37 + 40, plus 110 with the department panel or 67
// with the zero panel. With both flags set, only the department panel shows, so the height is 175
// + 110 + 37 + 40 = 362.
TEST_F(Pickers, dateRangeIsCaptionedByWhatItShowsAndRefusesAToDateBeforeTheFromDate)
{
    struct Case {
        bool dept, zero;
        const char *caption;
        int height;
        bool excludeZero;
    };
    for (const Case &c : {Case{false, false, "Select date for VAT Return Summary", 175 + 37 + 40, true},
                          Case{true, false, "Select date/dept for VAT Return Summary", 175 + 110 + 37 + 40, true},
                          Case{false, true, "Select date/filter for VAT Return Summary", 175 + 67 + 37 + 40, false},
                          Case{true, true, "Select date/dept for VAT Return Summary", 175 + 110 + 37 + 40, true}}) {
        SCOPED_TRACE(c.caption);
        int height = 0;
        bool deptShown = false, zeroShown = false;
        answer<TfrmDateRange>([&](TfrmDateRange &f) {
            height = f.height();
            deptShown = f.pnlDept->isVisibleTo(&f);
            zeroShown = f.pnlZero->isVisibleTo(&f);
            f.DateFrom->setSelectedDate(QDate(2025, 3, 1));
            f.DateTo->setSelectedDate(QDate(2025, 3, 1)); // the same day is a period
            f.btnOK->click();
        });
        QDateTime from, to;
        // Starts dept as "old" so that the empty result proves the picker overwrote it.
        QString dept = QStringLiteral("old");
        // Starts excludeZero at the opposite of the expected value so the comparison proves the
        // picker set it.
        bool excludeZero = !c.excludeZero;
        ASSERT_TRUE(SelectDateRange(db(), QStringLiteral("VAT Return Summary"), c.dept, c.zero, from, to, dept, excludeZero));
        EXPECT_EQ(caption, QLatin1String(c.caption));
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(deptShown, c.dept);
        // The zero panel shows only when the zero flag is set without the department flag. With
        // both set it stays hidden and excludeZero comes back true.
        EXPECT_EQ(zeroShown, c.zero && !c.dept);
        EXPECT_EQ(from, QDate(2025, 3, 1).startOfDay());
        EXPECT_EQ(to, QDate(2025, 3, 1).startOfDay());
        EXPECT_EQ(dept, QString()) << "no department chosen";
        EXPECT_EQ(excludeZero, c.excludeZero);
    }
    // None of the four valid ranges raised a message.
    EXPECT_TRUE(messages.isEmpty());

    // To before from: the message, the dialog stays open; put right, OK goes through with the department.
    bool stayedOpen = false;
    // The first OK with 10 March to 9 March is refused. Visibility is read right after that click
    // to prove the dialog stayed open. The second OK, with the range corrected and a department
    // chosen, goes through.
    answer<TfrmDateRange>([&](TfrmDateRange &f) {
        f.DateFrom->setSelectedDate(QDate(2025, 3, 10));
        f.DateTo->setSelectedDate(QDate(2025, 3, 9));
        f.btnOK->click();
        stayedOpen = f.isVisible();
        f.DateTo->setSelectedDate(QDate(2025, 3, 16));
        f.cbDept->setCurrentIndex(f.cbDept->findText(QStringLiteral("Grill")));
        f.btnOK->click();
    });
    QDateTime from, to;
    QString dept;
    bool excludeZero = false;
    ASSERT_TRUE(SelectDateRange(db(), QStringLiteral("Stock Movement"), true, false, from, to, dept, excludeZero));
    EXPECT_TRUE(stayedOpen);
    // The refusal text has two carriage returns between its lines, and its wait flag is false.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Invalid date range chosen\r\rFROM date cannot be greater that TO date")});
    EXPECT_EQ(waits, QList<bool>{false});
    EXPECT_EQ(to, QDate(2025, 3, 16).startOfDay());
    EXPECT_EQ(dept, QStringLiteral("Grill"));

    // Cancel gives false and leaves the values alone.
    answer<TfrmDateRange>([](TfrmDateRange &f) { f.btnCancel->click(); });
    // The picker returns false and leaves from, to and dept untouched, so they still hold the
    // previous call's 10 March and Grill.
    EXPECT_FALSE(SelectDateRange(db(), QStringLiteral("Stock Movement"), true, false, from, to, dept, excludeZero));
    EXPECT_EQ(dept, QStringLiteral("Grill"));
    EXPECT_EQ(from, QDate(2025, 3, 10).startOfDay());
}

TEST_F(Pickers, dateTimeRangeWithAllTimesCoversTheWholeLastMinute)
{
    // Clears the stored from date so the picker falls back to the clock and opens on Today.
    GlobVars::FilterDateFrom = QDateTime();
    bool timesEnabled = true;
    answer<TfrmReportDTFilter>([&](TfrmReportDTFilter &f) {
        EXPECT_EQ(f.DateFrom->date(), Today);
        EXPECT_TRUE(f.cbAllTimes->isChecked());
        // Records whether either time field is enabled while "all times" is ticked. Both are
        // expected to be disabled.
        timesEnabled = f.TimeFrom->isEnabled() || f.TimeTo->isEnabled();
        f.DateFrom->setDate(QDate(2025, 3, 16));
        f.DateTo->setDate(QDate(2025, 3, 16));
        f.btnOK->click();
    });
    ASSERT_TRUE(SelectDateTimeRange(QStringLiteral("Turnover by Till Point")));
    EXPECT_EQ(caption, QStringLiteral("Select filters for Turnover by Till Point"));
    EXPECT_FALSE(timesEnabled);
    // With all times, 16 March becomes "00:00" to "23:59". FilterPeriod ends at 17 March 00:00, so
    // the whole last minute, including 23:59:30, is inside it.
    EXPECT_EQ(GlobVars::FilterFromText, QStringLiteral("2025-03-16 00:00"));
    EXPECT_EQ(GlobVars::FilterToText, QStringLiteral("2025-03-16 23:59"));
    EXPECT_EQ(GlobVars::FilterTimeFrom, QTime(0, 0, 0));
    EXPECT_EQ(GlobVars::FilterTimeTo, QTime(23, 59, 59));
    EXPECT_EQ(GlobVars::FilterDateFrom, QDate(2025, 3, 16).startOfDay());
    EXPECT_TRUE(FilterPeriod().contains(QDateTime(QDate(2025, 3, 16), QTime(23, 59, 30))));
    EXPECT_EQ(FilterPeriod().to, QDate(2025, 3, 17).startOfDay());

    // A sale at 23:59:30 is found by the period's bound values on both engines.
    TillSimulator(db(), 9).writeSale(oneLineSale(QDateTime(QDate(2025, 3, 16), QTime(23, 59, 30)), QStringLiteral("3001"),
                                                 QStringLiteral("Cappuccino"), QStringLiteral("Hot Drinks"), 1, 34.0));
    // The Cappuccino sale is the only sale in this suite on 16 March. The earlier sale is on 12
    // March. So the period's condition with its bound values must sum to exactly 34.0.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SUM(InvTotal) FROM InvHead WHERE ") + periodCondition(QStringLiteral("InvDateTimeStamp")),
                                 FilterPeriod().values())
                         .toDouble(),
                     34.0);

    // Times chosen: the texts carry them; the wrong date order is refused.
    answer<TfrmReportDTFilter>([&](TfrmReportDTFilter &f) {
        // Unticking "all times" lets the chosen times reach the texts.
        f.cbAllTimes->setChecked(false);
        f.TimeFrom->setTime(QTime(18, 0, 0));
        f.TimeTo->setTime(QTime(21, 30, 0));
        f.DateFrom->setDate(QDate(2025, 3, 10));
        f.DateTo->setDate(QDate(2025, 3, 9));
        // Refused with "Incorrect date sequence". The dates are then corrected and OK is clicked
        // again in the same dialog.
        f.btnOK->click();
        f.DateTo->setDate(QDate(2025, 3, 11));
        f.btnOK->click();
    });
    ASSERT_TRUE(SelectDateTimeRange(QStringLiteral("Invoice Summary")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Incorrect date sequence")});
    EXPECT_EQ(GlobVars::FilterFromText, QStringLiteral("2025-03-10 18:00"));
    EXPECT_EQ(GlobVars::FilterToText, QStringLiteral("2025-03-11 21:30"));
    // A to text of 21:30 holds until the end of that minute: 21:30:59 is in and 21:31 is out.
    EXPECT_TRUE(FilterPeriod().contains(QDateTime(QDate(2025, 3, 11), QTime(21, 30, 59))));
    EXPECT_FALSE(FilterPeriod().contains(QDateTime(QDate(2025, 3, 11), QTime(21, 31))));
}

TEST_F(Pickers, reportFilterChecksInOrderAndLeavesTheTextsAlone)
{
    // Set beforehand and checked unchanged at the end, because this picker never writes the two
    // texts.
    GlobVars::FilterFromText = QStringLiteral("kept from");
    GlobVars::FilterToText = QStringLiteral("kept to");
    QStringList tills, items;
    answer<TfrmReportFilter>([&](TfrmReportFilter &f) {
        for (int i = 0; i < f.cbTill->count(); ++i)
            tills << f.cbTill->itemText(i);
        // The from time opens at 00:00:01. The department box is disabled with nothing chosen
        // while its "All" is ticked.
        EXPECT_EQ(f.TimeFrom->time(), QTime(0, 0, 1));
        EXPECT_FALSE(f.cbDept->isEnabled());
        EXPECT_EQ(f.cbDept->currentIndex(), -1);
        // Unticks all three "All" boxes so that each check in turn can refuse the OK.
        f.chkAllDept->setChecked(false);
        f.chkAllItem->setChecked(false);
        f.chkAllTill->setChecked(false);
        f.btnOK->click(); // no department
        f.cbDept->setCurrentIndex(f.cbDept->findText(QStringLiteral("Hot Drinks")));
        // setCurrentIndex does not emit activated, because Qt emits that signal only for user
        // choices. It is emitted by hand so that the picker fills the item list for Hot Drinks.
        emit f.cbDept->activated(f.cbDept->currentIndex());
        for (int i = 0; i < f.cbItem->count(); ++i)
            items << f.cbItem->itemText(i);
        f.btnOK->click(); // no item
        f.cbItem->setCurrentIndex(0);
        f.btnOK->click(); // no till
        f.cbTill->setCurrentIndex(f.cbTill->findText(QStringLiteral("TILL2")));
        f.DateFrom->setDate(QDate(2025, 3, 10));
        f.DateTo->setDate(QDate(2025, 3, 9));
        f.btnOK->click(); // dates
        f.DateTo->setDate(QDate(2025, 3, 16));
        f.TimeFrom->setTime(QTime(12, 0));
        f.TimeTo->setTime(QTime(11, 0));
        f.btnOK->click(); // times, though "All" is ticked for them
        f.TimeTo->setTime(QTime(14, 0));
        f.btnOK->click();
    });
    ASSERT_TRUE(SelectReportFilter(db(), QStringLiteral("Item Detail Sales")));
    EXPECT_EQ(caption, QStringLiteral("Select filters for Item Detail Sales"));
    EXPECT_TRUE(tills.contains(QStringLiteral("TILL1")) && tills.contains(QStringLiteral("TILL2")));
    EXPECT_FALSE(tills.contains(QStringLiteral("OFFICE"))) << "stations only";
    EXPECT_TRUE(tills.contains(QStringLiteral("Station 3"))) << "a station without a name is shown by its number";
    EXPECT_EQ(items, QStringList({QStringLiteral("Cappuccino"), QStringLiteral("Rooibos Tea")}));
    // The five refusals arrive one per click, in the order the checks run: department, item, till,
    // date sequence, time sequence.
    EXPECT_EQ(messages, QStringList({QStringLiteral("Please select a Department"), QStringLiteral("Please select an Inventory item"),
                                     QStringLiteral("Please select a Till Point"), QStringLiteral("Incorrect date sequence"),
                                     QStringLiteral("Incorrect time sequence")}));
    EXPECT_EQ(GlobVars::FilterDept, QStringLiteral("Hot Drinks"));
    EXPECT_EQ(GlobVars::FilterItem, QStringLiteral("Cappuccino"));
    EXPECT_EQ(GlobVars::FilterTill, QStringLiteral("TILL2"));
    EXPECT_EQ(GlobVars::FilterTillStation, QStringLiteral("2")) << "the report filters the sales by the station's number";
    // FilterAllTimes stays true, yet the from time 12:00 is stored as well.
    EXPECT_TRUE(GlobVars::FilterAllTimes);
    EXPECT_EQ(GlobVars::FilterDateFrom, QDate(2025, 3, 10).startOfDay());
    EXPECT_EQ(GlobVars::FilterDateTo, QDate(2025, 3, 16).startOfDay());
    EXPECT_EQ(GlobVars::FilterTimeFrom, QTime(12, 0));
    EXPECT_EQ(GlobVars::FilterFromText, QStringLiteral("kept from"));
    EXPECT_EQ(GlobVars::FilterToText, QStringLiteral("kept to"));

    // Everything "All": each filter says so; ticking the department's box again brings back every item.
    int itemCount = 0;
    // Choosing Grill narrows the item list. Ticking "All" for departments again must bring back
    // the whole catalogue, and each filter then stores "All".
    answer<TfrmReportFilter>([&](TfrmReportFilter &f) {
        f.chkAllDept->setChecked(false);
        f.cbDept->setCurrentIndex(f.cbDept->findText(QStringLiteral("Grill")));
        emit f.cbDept->activated(f.cbDept->currentIndex());
        f.chkAllDept->setChecked(true);
        itemCount = f.cbItem->count();
        f.btnOK->click();
    });
    ASSERT_TRUE(SelectReportFilter(db(), QStringLiteral("Item Detail Sales")));
    // The count is the catalogue's size because the scope guard in the long-name test removes its
    // extra stock row.
    EXPECT_EQ(itemCount, TillSimulator::defaultCatalogue().size());
    EXPECT_EQ(GlobVars::FilterDept, QStringLiteral("All"));
    EXPECT_EQ(GlobVars::FilterItem, QStringLiteral("All"));
    EXPECT_EQ(GlobVars::FilterTill, QStringLiteral("All"));
    EXPECT_EQ(GlobVars::FilterTillStation, QStringLiteral("All"));
}

TEST_F(Pickers, reportFilterKeepsALongItemNameWholeAndFindsItemsWhateverTheDepartmentsCase)
{
    const QString longName = QStringLiteral("Slow-Roasted Pork Belly with Apple Sauce");
    // The department is stored in upper case as "GRILL", while the picker lists it as "Grill".
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("6001")}, {QStringLiteral("StkDesc"), longName},
                                          {QStringLiteral("StkDept"), QStringLiteral("GRILL")}});
    // Deletes the extra stock row when the test ends, even after a failed assertion, so later
    // tests in the shared database see only the catalogue.
    const auto removeItem = qScopeGuard([&] { db().exec(QStringLiteral("DELETE FROM Stock WHERE StkCode = ?"), {QStringLiteral("6001")}); });
    QStringList items;
    answer<TfrmReportFilter>([&](TfrmReportFilter &f) {
        f.chkAllDept->setChecked(false);
        f.chkAllItem->setChecked(false);
        f.cbDept->setCurrentIndex(f.cbDept->findText(QStringLiteral("Grill")));
        emit f.cbDept->activated(f.cbDept->currentIndex());
        for (int i = 0; i < f.cbItem->count(); ++i)
            items << f.cbItem->itemText(i);
        // The name is 40 characters long. It must be found and stored uncut.
        f.cbItem->setCurrentIndex(f.cbItem->findText(longName));
        f.btnOK->click();
    });
    ASSERT_TRUE(SelectReportFilter(db(), QStringLiteral("Item Detail Sales")));
    EXPECT_TRUE(items.contains(longName)) << "StkDept \"GRILL\" is the department \"Grill\"";
    EXPECT_EQ(GlobVars::FilterItem, longName);
}

TEST_F(Pickers, timeSalesAndMonthPickersGiveTheirKindAndPeriod)
{
    // Each pass first clicks OK with 9 March to 8 March, which is refused, then corrects the range
    // and picks the kind. The two passes therefore leave exactly two messages.
    for (const bool byDate : {false, true}) {
        answer<TfrmTimeSaleChoice>([&](TfrmTimeSaleChoice &f) {
            EXPECT_TRUE(f.rbSummary->isChecked());
            f.dates.DateFrom->setSelectedDate(QDate(2025, 3, 9));
            f.dates.DateTo->setSelectedDate(QDate(2025, 3, 8));
            f.btnOK->click();
            f.dates.DateTo->setSelectedDate(QDate(2025, 3, 15));
            (byDate ? f.rbByDate : f.rbSummary)->setChecked(true);
            f.btnOK->click();
        });
        QDateTime from, to;
        ASSERT_TRUE(SelectTimeSalesOptions(from, to));
        // The by-date choice is stored as 1.0 and the summary as 0.0.
        EXPECT_EQ(GlobVars::TimeSalesByDate, byDate ? 1.0 : 0.0);
        EXPECT_EQ(from, QDate(2025, 3, 9).startOfDay());
        EXPECT_EQ(to, QDate(2025, 3, 15).startOfDay());
    }
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.value(0), InvalidDateRangeText);

    // February of a leap year ends on the 29th at 23:59:59.999.
    QString year;
    answer<TfrmMonthYear>([&](TfrmMonthYear &f) {
        EXPECT_TRUE(f.btnMonth[2]->isChecked()) << "this month";
        // Steps back one year from Today's 2025 to 2024, then btnMonth[1] picks February.
        f.btnPrevYear->click();
        year = f.lblYear->text();
        f.btnMonth[1]->click();
        f.btnOK->click();
    });
    QDateTime from, to;
    ASSERT_TRUE(SelectMonthYear(QStringLiteral("Monthly Turnover Summary"), from, to));
    EXPECT_EQ(caption, QStringLiteral("Month & Year Selection"));
    EXPECT_EQ(year, QStringLiteral("2024"));
    EXPECT_EQ(from, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    // February 2024 has 29 days, so the period ends at 29 February 23:59:59.999.
    EXPECT_EQ(to, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));

    // No month chosen: the message waits for the user and the dialog stays open.
    messages.clear();
    waits.clear();
    answer<TfrmMonthYear>([&](TfrmMonthYear &f) {
        // An exclusive QButtonGroup will not let its checked button be unchecked. Exclusivity is
        // switched off to clear every month and then restored.
        f.months->setExclusive(false);
        for (QToolButton *b : f.btnMonth)
            b->setChecked(false);
        f.months->setExclusive(true);
        f.btnOK->click();
    });
    EXPECT_FALSE(SelectMonthYear(QStringLiteral("Monthly Turnover Summary"), from, to));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Error in choosing a Month/Year")});
    // Unlike the other pickers' refusals, this message waits for the user. The call returns false.
    EXPECT_EQ(waits, QList<bool>{true});
}

TEST_F(Pickers, salesRepIsEmptiedOnCloseAndSetOnOk)
{
    // Starts with a name so that the cancelled call can be seen to empty it.
    GlobVars::SelectedSalesRep = QStringLiteral("Someone");
    answer<TfrmSalesRepChoice>([](TfrmSalesRepChoice &f) { f.btnCancel->click(); });
    QDateTime from, to;
    EXPECT_FALSE(SelectSalesRep(db(), from, to));
    EXPECT_EQ(GlobVars::SelectedSalesRep, QString());

    QStringList reps;
    answer<TfrmSalesRepChoice>([&](TfrmSalesRepChoice &f) {
        // "All" is ticked when the picker opens.
        EXPECT_TRUE(f.rbAll->isChecked());
        for (int i = 0; i < f.lstReps->count(); ++i)
            reps << f.lstReps->item(i)->text();
        // Choosing "select" with no row chosen is refused with a message. Row 0 is then chosen and
        // OK is clicked again.
        f.rbSelect->setChecked(true);
        f.btnOK->click();
        f.lstReps->setCurrentRow(0);
        f.btnOK->click();
    });
    ASSERT_TRUE(SelectSalesRep(db(), from, to));
    EXPECT_EQ(caption, QStringLiteral("Sales Rep Commision Statement"));
    // Only one rep exists, because every invoice got the same name. It is listed as its first 20
    // characters.
    EXPECT_EQ(reps, QStringList{QStringLiteral("Thandiwe Mokoena-Abr")}) << "the column's width";
    EXPECT_EQ(messages, QStringList{QStringLiteral("Please select a Sales Rep")});
    EXPECT_EQ(GlobVars::SelectedSalesRep, QStringLiteral("Thandiwe Mokoena-Abr"));
    EXPECT_EQ(from, Today.startOfDay());
}

TEST_F(Pickers, stockPickersGiveTheDepartmentSortAndANamedStockPoint)
{
    QString label;
    answer<TfrmStkFiltSort>([&](TfrmStkFiltSort &f) {
        label = f.lblCaption->text();
        // The department box stays disabled until "select department" is chosen.
        EXPECT_FALSE(f.dept.cbDept->isEnabled());
        f.dept.rbSelectDept->setChecked(true);
        f.btnOK->click();
        f.dept.cbDept->setCurrentIndex(f.dept.cbDept->findText(QStringLiteral("Bakery")));
        f.rbStockDesc->setChecked(true);
        f.btnOK->click();
    });
    // dept starts as "old" to show it is overwritten.
    QString dept = QStringLiteral("old"), sort;
    ASSERT_TRUE(SelectDeptAndSort(db(), QStringLiteral("Inventory List"), dept, sort));
    EXPECT_EQ(label, QStringLiteral("Select department for Inventory List"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Please select a Department")});
    EXPECT_EQ(dept, QStringLiteral("Bakery"));
    EXPECT_EQ(sort, QStringLiteral("StkDesc"));

    answer<TfrmStkFiltSort>([&](TfrmStkFiltSort &f) { f.btnCancel->click(); });
    EXPECT_FALSE(SelectDeptAndSort(db(), QStringLiteral("Inventory List"), dept, sort));
    // dept held Bakery before the call. It comes back empty even though the picker was cancelled.
    EXPECT_EQ(dept, QString()) << "emptied first";

    // OK with nothing changed gives the department "All".
    answer<TfrmStockFilter>([&](TfrmStockFilter &f) { f.btnOK->click(); });
    ASSERT_TRUE(SelectStockDept(db(), QStringLiteral("Re-Order Report"), dept));
    EXPECT_EQ(dept, QStringLiteral("All"));

    QStringList names;
    QList<bool> enabled;
    answer<TfrmStkPointFilter>([&](TfrmStkPointFilter &f) {
        for (QRadioButton *b : f.rbPoint) {
            names << b->text();
            enabled << b->isEnabled();
        }
        // rbPoint[3] is the fourth button, named from SPoint3 ("Bar"). The picker reports it as
        // point 4.
        f.rbPoint[3]->setChecked(true);
        f.btnOK->click();
    });
    int point = 0;
    ASSERT_TRUE(SelectStockPointDept(db(), QStringLiteral("Stock Take Report"), dept, point));
    EXPECT_EQ(names, QStringList({QStringLiteral("Back Store"), QStringLiteral("Kitchen"), QString(), QStringLiteral("Bar"), QString(), QString()}));
    EXPECT_EQ(enabled, QList<bool>({true, true, false, true, false, false}));
    EXPECT_EQ(point, 4) << "stock point 3";
    EXPECT_EQ(dept, QStringLiteral("All"));
}

} // namespace
