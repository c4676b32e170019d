// Promotions against a pinned clock, on both engines.
#include "backoffice/specials/SpecialsPage.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/FailingTrigger.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

// Tests promotion rules and SpecialsPage against a clock pinned at Noon. The Promotions fixture
// hands this clock to Specials as its time source, and tests move it by changing now. An add is
// checked first and refused with a Refusal code before anything is stored. An accepted period is
// cut to the minute and stored as one row per item, for all the items or none of them.
// clearExpired compares each end with the current clock. The page reports refusals and asks before
// deleting through notices, which answerNotice answers.
const QDateTime Noon(QDate(2026, 3, 14), QTime(12, 0));

struct Promotions : BackOfficeFixture {
    // answerNotice returns this value for every question the page asks, so a test can decline a
    // delete and later accept it.
    bool answer = true;
    QDateTime now = Noon;
    // The lambda reads now on every call, so a later change to now moves the clock that Specials
    // sees.
    Specials specials{dm.DBConnect, [this] { return now; }};

    bool answerNotice(const NotifyRequest &) override { return answer; }
    void item(const char *code, const char *desc)
    {
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(desc)}});
    }
    Specials::Period period(const QDateTime &start, const QDateTime &end)
    {
        Specials::Period p;
        p.start = start;
        p.end = end;
        return p;
    }
};

TEST_F(Promotions, aDropIsCheckedInOrderAndCutToTheMinute)
{
    const QVector<Specials::Item> items{{QStringLiteral("B1"), QStringLiteral("Beer")}};
    // These cases fix the order of the checks. An end before the start is Sequence even with a
    // future start. A start a minute past with a valid end is PastPeriod. With both ends in the
    // past, Sequence is still reported, so it is checked first.
    const struct {
        QDateTime start, end;
        Specials::Refusal refusal;
    } cases[] = {
        {Noon.addSecs(3600), Noon.addSecs(60), Specials::Refusal::Sequence},
        {Noon.addSecs(-60), Noon.addDays(1), Specials::Refusal::PastPeriod},
        {Noon.addSecs(-60), Noon.addSecs(-120), Specials::Refusal::Sequence},
    };
    for (const auto &c : cases) {
        Specials::Period p = period(c.start, c.end);
        EXPECT_EQ(specials.add(p, items), c.refusal) << c.start.toString().toStdString();
    }
    Specials::Period qty = period(Noon.addDays(1), Noon.addDays(2));
    qty.mode = Specials::Mode::Quantity;
    // The quantity must be a positive whole number below a limit. Empty, zero, fractional, word,
    // negative, 100000 and beyond-int values are all refused.
    for (const char *bad : {"", "0", "1.5", "two", "-2", "100000", "2147483648"}) {
        qty.quantity = QLatin1String(bad);
        EXPECT_EQ(specials.add(qty, items), Specials::Refusal::Quantity) << bad;
    }
    // None of the refused adds left a row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Specials")), 0);
    EXPECT_EQ(Specials::refusalText(Specials::Refusal::PastPeriod), QStringLiteral("Cannot set promotion for period gone by"));

    // Both ends are truncated to the minute: 12:30:45.500 becomes 12:30 and 18:00:30 becomes
    // 18:00. add also writes the truncated start back into p.
    Specials::Period p = period(QDateTime(QDate(2026, 3, 14), QTime(12, 30, 45, 500)), QDateTime(QDate(2026, 3, 15), QTime(18, 0, 30)));
    EXPECT_EQ(specials.add(p, items), Specials::Refusal::None);
    EXPECT_EQ(p.start.time(), QTime(12, 30));
    const Specials::Promotion stored = specials.promotions().at(0);
    EXPECT_EQ(stored.start, QDateTime(QDate(2026, 3, 14), QTime(12, 30)));
    EXPECT_EQ(stored.end, QDateTime(QDate(2026, 3, 15), QTime(18, 0)));
    // A plain period is stored as mode 1, and with no weekdays chosen its days string is seven
    // zeros.
    EXPECT_EQ(stored.mode, 1);
    EXPECT_EQ(stored.days, QStringLiteral("0000000"));

    qty.quantity = QStringLiteral("3");
    qty.qtyKind = Specials::QtyKind::UpTo;
    EXPECT_EQ(specials.add(qty, items), Specials::Refusal::None);
    // An UpTo quantity of 3 is stored as "* 3" with mode 3.
    EXPECT_EQ(specials.promotions().at(1).qty, QStringLiteral("* 3"));
    EXPECT_EQ(specials.promotions().at(1).mode, 3);
}

TEST_F(Promotions, severalItemsDroppedAreAddedTogetherOrNotAtAll)
{
    const QVector<Specials::Item> items{{QStringLiteral("B1"), QStringLiteral("Beer")}, {QStringLiteral("W1"), QStringLiteral("Wine")},
                                        {QStringLiteral("C1"), QStringLiteral("Cider")}};
    Specials::Period p = period(Noon.addDays(1), Noon.addDays(2));
    {
        // The trigger makes every insert into Specials fail while it is in scope; add must throw
        // DbError and keep none of the three items.
        FailingTrigger fail(db(), QStringLiteral("Specials"), QStringLiteral("INSERT"));
        EXPECT_THROW(specials.add(p, items), DbError);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Specials")), 0);
    specials.add(p, items);
    // Adding B1 a second time is allowed, giving four rows, with the first three in drop order
    // ahead of it.
    specials.add(p, {items[0]});
    const QVector<Specials::Promotion> list = specials.promotions();
    ASSERT_EQ(list.size(), 4) << "the same item may be added again";
    EXPECT_EQ(list[2].desc, QStringLiteral("Cider"));
    // New rows start with all three prices at zero until setPrice changes them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Specials WHERE SpPrice1 = 0 AND SpPrice2 = 0 AND SpOPrice3 = 0")), 4);
    specials.setPrice(list[0].id, 9.5);
    EXPECT_DOUBLE_EQ(specials.promotions().at(0).price, 9.5);
}

TEST_F(Promotions, clearExpiredRemovesOnlyWhatEndedBeforeNow)
{
    // Both periods are added while the clock is a day early, so neither counts as past then. Once
    // the clock returns to Noon, ended's end lies behind it and later's lies ahead.
    now = Noon.addDays(-1);
    Specials::Period ended = period(Noon.addDays(-1).addSecs(60), Noon.addSecs(-60));
    Specials::Period later = period(Noon.addDays(-1).addSecs(60), Noon.addSecs(60));
    specials.add(ended, {{QStringLiteral("B1"), QStringLiteral("Beer")}});
    specials.add(later, {{QStringLiteral("W1"), QStringLiteral("Wine")}});
    now = Noon;
    specials.clearExpired();
    ASSERT_EQ(specials.promotions().size(), 1);
    EXPECT_EQ(specials.promotions().at(0).code, QStringLiteral("W1"));
    specials.clearAll();
    EXPECT_TRUE(specials.promotions().isEmpty());
}

TEST(PromotionRules, weekdayTextAndGridWidth)
{
    // weekdayText writes one digit per day, 1 for a chosen day, in the order given.
    EXPECT_EQ(Specials::weekdayText({true, false, false, false, false, false, true}), QStringLiteral("1000001"));
    // gridWidth clamps to the range 666 to 853: 100 rises to 666, 700 stays, 2000 falls to 853.
    EXPECT_EQ(Specials::gridWidth(100), 666);
    EXPECT_EQ(Specials::gridWidth(700), 700);
    EXPECT_EQ(Specials::gridWidth(2000), 853);
}

TEST_F(Promotions, thePageAddsTheDroppedItemsWithItsPeriodAndAsksBeforeClearing)
{
    item("B1", "Beer");
    item("W1", "Wine");
    // The page shares the fixture's clock, so its default start is one day after now.
    SpecialsPage page(db(), [this] { return now; });
    page.showPage();
    EXPECT_EQ(page.startEdit()->dateTime(), Noon.addDays(1));
    EXPECT_EQ(page.weekdays(), QStringLiteral("0000001")) << "14 March 2026 is a Saturday";
    EXPECT_EQ(page.items()->rowCount(), 2);
    EXPECT_EQ(page.promotionGrid()->minimumWidth(), 666);
    EXPECT_EQ(page.promotionGrid()->maximumWidth(), 853);

    page.startEdit()->setDateTime(Noon.addSecs(-60));
    // A start in the past is refused with the PastPeriod text, shown as a notice that does not
    // wait for an answer.
    page.grdSpecialsDragDrop({0, 1});
    EXPECT_EQ(texts().last(), QStringLiteral("Cannot set promotion for period gone by"));
    EXPECT_FALSE(notices.last().wait);
    page.startEdit()->setDateTime(Noon.addDays(1));
    page.endEdit()->setDateTime(Noon.addDays(3));
    // Dropping rows 1 then 0 adds Wine then Beer, and the grid keeps that order, showing the start
    // as dd/MM/yyyy hh:mm.
    page.grdSpecialsDragDrop({1, 0});
    ASSERT_EQ(page.promotionGrid()->rowCount(), 2);
    EXPECT_EQ(page.promotionGrid()->item(0, 0)->text(), QStringLiteral("Wine")) << "in the order they were chosen";
    EXPECT_EQ(page.promotionGrid()->item(0, 1)->text(), QStringLiteral("15/03/2026 12:00"));
    page.grdSpecialsCellClick(1);
    EXPECT_EQ(page.descriptionLabel()->text(), QStringLiteral("Beer"));

    // With answer false, both the clear-all question and the delete question are declined, so both
    // rows remain.
    answer = false;
    page.btnClrSpecialClick();
    page.deleteRow(0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Specials")), 2);
    answer = true;
    page.deleteRow(0);
    EXPECT_EQ(page.promotionGrid()->rowCount(), 1);
    // Neither remaining promotion has ended at Noon, so clearing expired ones removes nothing.
    page.btnClearExpiredClick();
    EXPECT_EQ(page.promotionGrid()->rowCount(), 1);
    page.btnClrSpecialClick();
    EXPECT_EQ(page.promotionGrid()->rowCount(), 0);
    EXPECT_TRUE(texts().contains(QStringLiteral("Clear ALL promotions?")));
    EXPECT_TRUE(texts().contains(QStringLiteral("Delete this Special?")));
}

} // namespace
