// Hostile numbers in the money and quantity fields typed outside the grids: the write-off and the
// transfer, the price-list increase, the quick price grid, the delivery charge, the SMS spend and the
// sales reps' amounts. Each is refused with a message naming its field, and nothing is stored.
#include "StockFixture.h"
#include "backoffice/mainwindow/catalogue/CatalogueModels.h"
#include "backoffice/mainwindow/catalogue/PriceLists.h"
#include "backoffice/mainwindow/parameters/ParameterLists.h"
#include "backoffice/mainwindow/sms/DeliveryAreas.h"
#include "backoffice/mainwindow/sms/SmsManager.h"
#include "backoffice/mainwindow/stock/StockOperations.h"

namespace {

struct NumberFieldsTest : StockFixture {
    // What the tables hold that any of the fields could change.
    QStringList stored()
    {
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
    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 2.5, {10.0, 4.0, 0.0, 0.0, 0.0, 0.0}});
    db().exec(QStringLiteral("UPDATE Stock SET StkPrice1 = 5, StkPrice2 = 6, StkPrice3 = 7"));
    db().insert(QStringLiteral("Areas"), {{QStringLiteral("AreaName"), QStringLiteral("North")}, {QStringLiteral("AreaAmt"), 15.0}});
    const qint64 area = db().scalar(QStringLiteral("SELECT AreaID FROM Areas")).toLongLong();
    db().insert(QStringLiteral("SalesReps"), {{QStringLiteral("RepName"), QStringLiteral("Vera")}, {QStringLiteral("RepComm"), 5.0}, {QStringLiteral("RepTarget"), 1000.0}});

    StockOperations ops(db(), clock());
    const StockOperations::Item item = *ops.item(QStringLiteral("A1"));
    const QVector<StockPoints::Choice> points = StockPoints::namedPoints(StockPoints::names(db()));
    PriceLists lists(db());
    DeliveryAreas areas(db());
    QuickEditModel prices(db(), QuickEditModel::Kind::Prices, true);
    prices.search(QString());
    using PC = ParameterList::Column;
    ParameterList reps(db(), {QStringLiteral("SalesReps"), QStringLiteral("RepID"), QStringLiteral("RepID"),
                              {{QStringLiteral("RepName"), QStringLiteral("Name")},
                               {QStringLiteral("RepComm"), QStringLiteral("Comm%"), PC::Amount, 0, 100, 2},
                               {QStringLiteral("RepTarget"), QStringLiteral("Monthly Target"), PC::Amount, 0, 0, 2}},
                              false, QString()});
    reps.load();
    const QStringList before = stored();

    struct Field {
        const char *name; // as the message names it
        std::function<QString(const QString &typed)> type; // types the text; the refusal given
    };
    const auto lastNotice = [this] { return notices.isEmpty() ? QString() : notices.last().text; };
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
    for (const Field &f : fields) {
        for (const char *text : Hostile) {
            SCOPED_TRACE(std::string(f.name) + ": " + text);
            notices.clear();
            const QString refusal = f.type(QLatin1String(text));
            EXPECT_TRUE(refusal.contains(QLatin1String(f.name), Qt::CaseInsensitive)) << refusal.toStdString();
            EXPECT_EQ(stored(), before);
        }
    }
}

} // namespace
