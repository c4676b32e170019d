// Hostile numbers in the money and quantity fields typed outside the grids: the write-off and the
// transfer, the price-list increase, the quick price grid, the delivery charge, the SMS spend and the
// sales reps' amounts. Each is refused with a message naming its field, and nothing is stored. And
// the range a field's refusal states is the range the field takes, whatever the page checks after it.
#include "StockFixture.h"
#include "backoffice/debtors/DebtorPaymentPage.h"
#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/catalogue/PriceLists.h"
#include "backoffice/parameters/ParameterLists.h"
#include "backoffice/sms/DeliveryAreas.h"
#include "backoffice/sms/SmsManager.h"
#include "backoffice/stock/StockOperations.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <cmath>

namespace {

// The fixture adds a snapshot of every value the fields under test could change.
struct NumberFieldsTest : StockFixture {
    // What the tables hold that any of the fields could change.
    QStringList stored()
    {
        // Each query's rows are appended in turn into one list, so a change in any of them makes
        // the list differ from the earlier snapshot.
        return rows(QStringLiteral("SELECT StkCode, StkBLevel, StkLevel, StkCost, StkPrice1, StkPrice2, StkPrice3 FROM Stock ORDER BY StkCode")) +
               rows(QStringLiteral("SELECT COUNT(*) FROM WriteOff")) + rows(QStringLiteral("SELECT COUNT(*) FROM SMTransfer")) +
               rows(QStringLiteral("SELECT AreaName, AreaAmt FROM Areas ORDER BY AreaID")) +
               rows(QStringLiteral("SELECT RepName, RepComm, RepTarget FROM SalesReps ORDER BY RepID"));
    }
};

// Beyond every field: an exponent, no number at all, more digits than any column holds, a billion.
const char *const Hostile[] = {"1e308", "inf", "nan", "-1e20", "99999999999999999999", "1000000000"};

TEST_F(NumberFieldsTest, everyMoneyAndQuantityFieldRefusesANumberItCannotHoldNamingItAndStoresNothing)
{
    // A1 costs 2.5, with StkBLevel 10 and StkLevel 4; the {} leaves its department empty.
    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 2.5, {10.0, 4.0, 0.0, 0.0, 0.0, 0.0}});
    // The prices are set so that the Price 1 and Cost cells start from known values.
    db().exec(QStringLiteral("UPDATE Stock SET StkPrice1 = 5, StkPrice2 = 6, StkPrice3 = 7"));
    db().insert(QStringLiteral("Areas"), {{QStringLiteral("AreaName"), QStringLiteral("North")}, {QStringLiteral("AreaAmt"), 15.0}});
    // The key of the one area is read back so setCharge can address it.
    const qint64 area = db().scalar(QStringLiteral("SELECT AreaID FROM Areas")).toLongLong();
    db().insert(QStringLiteral("SalesReps"), {{QStringLiteral("RepName"), QStringLiteral("Vera")}, {QStringLiteral("RepComm"), 5.0}, {QStringLiteral("RepTarget"), 1000.0}});

    StockOperations ops(db(), clock());
    const StockOperations::Item item = *ops.item(QStringLiteral("A1"));
    // points[0] and points[1] serve as the from and to points of the transfer.
    const QVector<StockPoints::Choice> points = StockPoints::namedPoints(StockPoints::names(db()));
    PriceLists lists(db());
    DeliveryAreas areas(db());
    QuickEditModel prices(db(), QuickEditModel::Kind::Prices, true);
    // A search with empty text fills the model; the price fields then use its row 0, with Cost in
    // column 2 and Price 1 in column 3.
    prices.search(QString());
    using PC = ParameterList::Column;
    // The list is keyed and ordered by RepID. Comm% is an Amount with bounds 0 and 100 and 2
    // decimals; Monthly Target is an Amount with 0, 0 and 2 decimals.
    ParameterList reps(db(), {QStringLiteral("SalesReps"), QStringLiteral("RepID"), QStringLiteral("RepID"),
                              {{QStringLiteral("RepName"), QStringLiteral("Name")},
                               {QStringLiteral("RepComm"), QStringLiteral("Comm%"), PC::Amount, 0, 100, 2},
                               {QStringLiteral("RepTarget"), QStringLiteral("Monthly Target"), PC::Amount, 0, 0, 2}},
                              false, QString()});
    reps.load();
    // Every attempt is compared with this one snapshot, so a value stored by any attempt fails
    // that attempt and every one after it.
    const QStringList before = stored();

    struct Field {
        const char *name; // as the message names it
        std::function<QString(const QString &typed)> type; // types the text; the refusal given
    };
    // Returns an empty string when the attempt raised no notice.
    const auto lastNotice = [this] { return notices.isEmpty() ? QString() : notices.last().text; };
    // Each entry returns an empty string when its text was taken, and otherwise the message
    // refusing it. Delivery Charge appears twice: once changing the existing area and once adding
    // a new one. Areas and clientQuery return their refusal text directly rather than through
    // notices. For the reps, && short-circuits, so a text that setData refuses is never posted.
    const Field fields[] = {
        {"Write-Off", [&](const QString &t) { return ops.recordWriteOff(item, 0, QStringLiteral("Spoilt"), t).recorded ? QString() : lastNotice(); }},
        {"Transfer", [&](const QString &t) { return ops.transfer(item, points[0], points[1], t).done ? QString() : lastNotice(); }},
        {"percentage", [&](const QString &t) {
             PriceLists::Request request;
             request.percentText = t;
             request.priceList = PriceLists::PriceList::All;
             return lists.apply(request).applied ? QString() : lastNotice();
         }},
        {"Price 1", [&](const QString &t) { return prices.setData(prices.index(0, 3), t) ? QString() : lastNotice(); }},
        {"Cost", [&](const QString &t) { return prices.setData(prices.index(0, 2), t) ? QString() : lastNotice(); }},
        {"Delivery Charge", [&](const QString &t) { return areas.setCharge(area, t); }},
        {"Delivery Charge", [&](const QString &t) { return areas.add(QStringLiteral("South"), t); }},
        {"Spend", [&](const QString &t) { return SmsManager::clientQuery(db().dialect(), {true, QString(), t, QString()}).error; }},
        {"Comm%", [&](const QString &t) { return reps.setData(reps.index(0, 1), t) && reps.postPending() ? QString() : lastNotice(); }},
        {"Monthly Target", [&](const QString &t) { return reps.setData(reps.index(0, 2), t) && reps.postPending() ? QString() : lastNotice(); }},
    };
    // Ten fields times six texts makes 60 attempts; notices are cleared before each, so lastNotice
    // can only return this attempt's message.
    for (const Field &f : fields) {
        for (const char *text : Hostile) {
            SCOPED_TRACE(std::string(f.name) + ": " + text);
            notices.clear();
            const QString refusal = f.type(QLatin1String(text));
            // The match is case-insensitive, so the name "percentage" matches the message's
            // "Percentage" caption.
            EXPECT_TRUE(refusal.contains(QLatin1String(f.name), Qt::CaseInsensitive)) << refusal.toStdString();
            EXPECT_EQ(stored(), before);
        }
    }
}

// Each field's refusal states "from least to most": both are taken, and a step beyond either is refused.
// Fields that refuse 0 or less in their own words state their least step; the price increase states the
// fall below which no price is left.
TEST_F(NumberFieldsTest, theRangeEachFieldsRefusalStatesIsTheRangeItTakes)
{
    // All levels start at 0, and stocked raises StkBLevel before each stock attempt.
    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 2.5, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}});
    db().insert(QStringLiteral("Areas"), {{QStringLiteral("AreaName"), QStringLiteral("North")}, {QStringLiteral("AreaAmt"), 15.0}});
    const qint64 area = db().scalar(QStringLiteral("SELECT AreaID FROM Areas")).toLongLong();
    db().insert(QStringLiteral("SalesReps"), {{QStringLiteral("RepName"), QStringLiteral("Vera")}, {QStringLiteral("RepComm"), 5.0}, {QStringLiteral("RepTarget"), 1000.0}});
    // A unit named Crate with 24 units; its row is searched for below rather than assumed.
    db().insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Crate")}, {QStringLiteral("UOMUnits"), 24}, {QStringLiteral("UOMSymbol"), QStringLiteral("cr")},
                                        {QStringLiteral("UOMIdx"), 90}});
    // A debtor with nothing owed, for the payment page to pay against.
    db().insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QStringLiteral("ACC01")}, {QStringLiteral("DbtCompany"), QStringLiteral("Harbour Cafe")},
                                            {QStringLiteral("DbtBalance"), 0.0}});

    StockOperations ops(db(), clock());
    const QVector<StockPoints::Choice> points = StockPoints::namedPoints(StockPoints::names(db()));
    // Stock enough for the most either field takes.
    const auto stocked = [&] {
        // 9 999 999.999 is the most that the write-off and the transfer take, so taking the most
        // is never short of stock. The item is re-read after the update so it carries the new
        // levels. Because this runs before each attempt, an accepted write-off or transfer cannot
        // leave the next one short.
        db().exec(QStringLiteral("UPDATE Stock SET StkBLevel = 9999999.999, StkLevel = 0 WHERE StkCode = 'A1'"));
        return *ops.item(QStringLiteral("A1"));
    };
    PriceLists lists(db());
    DeliveryAreas areas(db());
    using PC = ParameterList::Column;
    ParameterList reps(db(), {QStringLiteral("SalesReps"), QStringLiteral("RepID"), QStringLiteral("RepID"),
                              {{QStringLiteral("RepName"), QStringLiteral("Name")}, {QStringLiteral("RepComm"), QStringLiteral("Comm%"), PC::Amount, 0, 100, 2}},
                              false, QString()});
    reps.load();
    // #Units is a Whole column with 0, 0 and 0; the test below expects its refusal to state 0 to
    // 999 999 and its editor to be a spin box with that range.
    ParameterList units(db(), {QStringLiteral("UOM"), QStringLiteral("UOMId"), QStringLiteral("UOMIdx"),
                               {{QStringLiteral("UOMName"), QStringLiteral("Description")},
                                {QStringLiteral("UOMUnits"), QStringLiteral("#Units"), PC::Whole, 0, 0, 0},
                                {QStringLiteral("UOMSymbol"), QStringLiteral("Symbol")}},
                               false, QString()});
    units.load();
    // The Crate row is found by its Description text, which is in column 0.
    int crate = -1;
    for (int r = 0; r < units.rowCount(); ++r)
        if (units.data(units.index(r, 0)).toString() == QLatin1String("Crate"))
            crate = r;
    ASSERT_GE(crate, 0);
    DebtorPaymentPage payment(dm);
    // Each payment attempt inserts invoice ++invoiceNo, so the numbers run 501, 502 and on, and
    // never repeat.
    int invoiceNo = 500;

    const auto lastNotice = [this] { return notices.isEmpty() ? QString() : notices.last().text; };
    struct Field {
        const char *caption, *least, *most; // the range as the refusal states it
        std::function<QString(const QString &typed)> type; // types the text; the refusal given, empty when taken
    };
    const Field fields[] = {
        {"Write-Off Qty", "0.001", "9 999 999.999",
         [&](const QString &t) { return ops.recordWriteOff(stocked(), 0, QStringLiteral("Spoilt"), t).recorded ? QString() : lastNotice(); }},
        {"Quantity to Transfer", "0.001", "9 999 999.999", [&](const QString &t) {
             stocked();
             return ops.transfer(*ops.item(QStringLiteral("A1")), points[0], points[1], t).done ? QString() : lastNotice();
         }},
        {"Payment Amount", "0.01", "999 999 999.99", [&](const QString &t) {
             // An open invoice to pay against each time, on an account with nothing owed.
             db().exec(QStringLiteral("UPDATE Debtors SET DbtBalance = 0"));
             // An unpaid invoice of 10.0 is added for each attempt, so a payment that is taken
             // always has something to pay against.
             db().insert(QStringLiteral("InvHead"), {{QStringLiteral("InvNo"), ++invoiceNo}, {QStringLiteral("InvDate"), clockNow}, {QStringLiteral("InvDebtor"), QStringLiteral("ACC01")},
                                                     {QStringLiteral("InvTotal"), 10.0}, {QStringLiteral("InvPaid"), 0.0}});
             payment.openForDebtor(QStringLiteral("ACC01"), QStringLiteral("Harbour Cafe"));
             payment.rdMode1->click();
             payment.edtFullPay->setText(t);
             payment.cxButton17->click();
             // A taken payment shows up as the "Batch invoice payments processed" message.
             // Otherwise the first notice of this attempt is the refusal, since typed cleared the
             // notices.
             return texts().contains(QStringLiteral("Batch invoice payments processed")) ? QString() : notices.value(0).text;
         }},
        {"Percentage", "-99.99", "99 999.99", [&](const QString &t) {
             PriceLists::Request request;
             request.percentText = t;
             request.priceList = PriceLists::PriceList::All;
             return lists.apply(request).applied ? QString() : lastNotice();
         }},
        {"#Units", "0", "999 999", [&](const QString &t) { return units.setData(units.index(crate, 1), t) && units.postPending() ? QString() : lastNotice(); }},
        {"Delivery Charge", "0", "999 999 999.99", [&](const QString &t) { return areas.setCharge(area, t); }},
        {"Spend >", "0", "999 999 999.99", [&](const QString &t) { return SmsManager::clientQuery(db().dialect(), {true, QString(), t, QString()}).error; }},
        {"Comm%", "0", "100", [&](const QString &t) { return reps.setData(reps.index(0, 1), t) && reps.postPending() ? QString() : lastNotice(); }},
    };
    // Groups 1 and 2 capture the least and the most, group 3 the optional decimals, and group 4
    // the quoted caption at the end. Group 2 is lazy, so it stops before the decimals clause. For
    // example, 'Please enter a number from 0 to 9 999 999.999, with at most 3 decimals, in "Adjust
    // by"' gives 0, 9 999 999.999, 3 and Adjust by.
    static const QRegularExpression stated(QStringLiteral("from (.+) to (.+?)(?:, with at most (\\d+) decimals,)? in \"(.+)\"$"));
    // Spaces are thousands separators in the stated range, so "999 999 999.99" reads as
    // 999999999.99.
    const auto number = [](const QString &shown) { return QString(shown).remove(QLatin1Char(' ')).toDouble(); };
    for (const Field &f : fields) {
        SCOPED_TRACE(f.caption);
        const auto typed = [&](const QString &text) {
            notices.clear();
            // Non-breaking spaces in the message become plain spaces, so the expected ranges can
            // be written with ordinary spaces.
            return f.type(text).replace(QChar(0x00A0), QLatin1Char(' '));
        };
        // Eleven digits is above every field's most, so each field gives its range refusal.
        const QString refusal = typed(QStringLiteral("99999999999"));
        const QRegularExpressionMatch range = stated.match(refusal);
        ASSERT_TRUE(range.hasMatch()) << refusal.toStdString();
        EXPECT_EQ(range.captured(4), QLatin1String(f.caption));
        EXPECT_EQ(range.captured(1), QLatin1String(f.least)) << refusal.toStdString();
        EXPECT_EQ(range.captured(2), QLatin1String(f.most)) << refusal.toStdString();

        // Without a decimals clause, group 3 is empty, toInt gives 0 and the step is 1. For
        // #Units, the texts tried beyond the range are -1 and 1000000. With 2 decimals, Payment
        // Amount tries 0.00 below 0.01, and 1000000000.00 above its most.
        const int decimals = range.captured(3).toInt();
        const double step = std::pow(10.0, -decimals);
        EXPECT_EQ(typed(QString::number(number(QLatin1String(f.least)), 'f', decimals)), QString()) << "the least is taken";
        EXPECT_EQ(typed(QString::number(number(QLatin1String(f.most)), 'f', decimals)), QString()) << "the most is taken";
        // Below the least, any refusal will do, since fields that refuse 0 or less may word it
        // their own way. Above the most, it must be the very message the eleven-digit text drew.
        EXPECT_NE(typed(QString::number(number(QLatin1String(f.least)) - step, 'f', decimals)), QString()) << "a step below the least is refused";
        EXPECT_EQ(typed(QString::number(number(QLatin1String(f.most)) + step, 'f', decimals)), refusal) << "a step above the most is refused as beyond the range";
    }
    // The units' editor takes what its refusal states.
    QTableView grid;
    // The delegate's editor for the Crate's #Units cell must take exactly the stated range.
    ParameterListDelegate delegate(units, nullptr);
    // The editor is parented to grid. Because it is declared after grid, the unique_ptr deletes it
    // first, and a deleted widget leaves its parent's children, so it is not deleted twice.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&grid, {}, units.index(crate, 1)));
    auto *box = qobject_cast<QSpinBox *>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), 0);
    EXPECT_EQ(box->maximum(), 999999);
}

} // namespace
