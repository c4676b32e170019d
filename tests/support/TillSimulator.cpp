/*
 * Generates a trading history and writes it into the till's own tables, for tests that read it
 * back. writeSale turns a Sale into one InvHead row, an InvDetails row per line and an InvTender
 * row per tender, all in one transaction. Given a Totals, it also adds what it wrote to running
 * figures that a test can compare with reports. randomSale draws a sale from the seeded generator
 * and the catalogue. simulateDay chains clockings, time-sorted sales, payouts, cancelled lines,
 * open tables, laybys and cash-up audits for one day into a single Totals. Invoice numbers it
 * picks itself follow the highest of InvHead, System and this object.
 */
#include "TillSimulator.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

// Date columns hold the trading day as a timestamp at the start of that day, in local time.
QDateTime midnight(const QDate &day)
{
    return day.startOfDay();
}

// The till writes empty text, never a null, where it has nothing to say.
SqlValues filled(SqlValues values)
{
    // A null QString, such as an unset field, becomes an empty string. Strings with text, other
    // types, and typed nulls such as a null int pass through unchanged.
    for (auto &value : values)
        if (value.second.typeId() == QMetaType::QString && value.second.toString().isNull())
            value.second = QString(QLatin1String(""));
    return values;
}

} // namespace

// The catalogue starts as the built-in list, and the seed fixes the sequence of every later random
// draw.
TillSimulator::TillSimulator(Database &db, quint32 seed) : m_db(db), m_random(seed), m_items(defaultCatalogue())
{
    // The shop's VAT rate when the settings row has one.
    try {
        // A missing System table or row, a null, or a rate of zero or below keeps m_vatRate as it
        // was; any DbError is ignored.
        const QVariant rate = m_db.scalar(QStringLiteral("SELECT VatRate FROM System"));
        if (rate.isValid() && !rate.isNull() && rate.toDouble() > 0)
            m_vatRate = rate.toDouble();
    } catch (const DbError &) {
    }
}

QVector<TillSimulator::Item> TillSimulator::defaultCatalogue()
{
    // Arguments follow Item's field order: code, description, department, price, cost, VAT-able,
    // kitchen printer, bar printer.
    auto item = [](const char *code, const char *desc, const char *dept, double price, double cost, bool vat, bool kitchen, bool bar) {
        return Item{QLatin1String(code), QLatin1String(desc), QLatin1String(dept), price, cost, vat, kitchen, bar};
    };
    // Grill and salad items print to the kitchen, drinks to the bar, and bakery items to neither.
    // The bread is the only item without VAT.
    return {
        item("1001", "Beef Burger", "Grill", 89.90, 31.20, true, true, false),
        item("1002", "Chicken Wrap", "Grill", 74.50, 24.80, true, true, false),
        item("1003", "Rump Steak 300g", "Grill", 189.00, 78.40, true, true, false),
        item("1004", "Large Chips", "Grill", 32.00, 7.10, true, true, false),
        item("2001", "Greek Salad", "Salads", 68.00, 21.35, true, true, false),
        item("3001", "Cappuccino", "Hot Drinks", 34.00, 6.90, true, false, true),
        item("3002", "Rooibos Tea", "Hot Drinks", 24.50, 3.10, true, false, true),
        item("4001", "Coca-Cola 330ml", "Cold Drinks", 22.00, 9.65, true, false, true),
        item("4002", "Still Water 500ml", "Cold Drinks", 18.00, 5.20, true, false, true),
        item("4003", "Draught Lager 500ml", "Bar", 45.00, 17.80, true, false, true),
        item("5001", "Brown Bread Loaf", "Bakery", 19.99, 9.40, false, false, false),
        item("5002", "Chocolate Muffin", "Bakery", 27.50, 8.25, true, false, false),
    };
}

void TillSimulator::writeCatalogue() const
{
    Transaction transaction(m_db);
    for (const Item &item : m_items) {
        // A department is added only when none of that name exists, so items that share a
        // department add one row.
        if (!m_db.scalar(QStringLiteral("SELECT ID FROM Dept WHERE DeptName = ?"), {item.dept}).isValid())
            m_db.insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), item.dept}, {QStringLiteral("DeptStartPLU"), 0}, {QStringLiteral("DeptCurrPLU"), 0}});
        // Stock codes already present are skipped, so a second call to writeCatalogue writes
        // nothing.
        if (m_db.scalar(QStringLiteral("SELECT ID FROM Stock WHERE StkCode = ?"), {item.code}).isValid())
            continue;
        // The barcode is 600 followed by the code padded to nine digits: 1001 gives 600000001001.
        // All three price levels take the item price, and the stock level starts at 100.
        m_db.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), item.code},
                                              {QStringLiteral("StkBarCode"), QStringLiteral("600") + item.code.rightJustified(9, QLatin1Char('0'))},
                                              {QStringLiteral("StkDesc"), item.desc},
                                              {QStringLiteral("StkDept"), item.dept},
                                              {QStringLiteral("StkCost"), item.cost},
                                              {QStringLiteral("StkVAT"), item.vatable},
                                              {QStringLiteral("StkPrice1"), item.price},
                                              {QStringLiteral("StkPrice2"), item.price},
                                              {QStringLiteral("StkPrice3"), item.price},
                                              {QStringLiteral("StkMU1"), 0.0}, {QStringLiteral("StkMU2"), 0.0}, {QStringLiteral("StkMU3"), 0.0},
                                              {QStringLiteral("StkLevel"), 100.0}, {QStringLiteral("StkBLevel"), 0.0},
                                              {QStringLiteral("StkS2Level"), 0.0}, {QStringLiteral("StkS3Level"), 0.0},
                                              {QStringLiteral("StkS4Level"), 0.0}, {QStringLiteral("StkS5Level"), 0.0},
                                              {QStringLiteral("StkPrintKit"), item.kitchen}, {QStringLiteral("StkPrintBar"), item.bar},
                                              {QStringLiteral("StkPrint3"), false}, {QStringLiteral("StkPrint4"), false},
                                              {QStringLiteral("StkPrint5"), false}, {QStringLiteral("StkPrint6"), false},
                                              {QStringLiteral("StkRetail"), true}, {QStringLiteral("StkPurch"), true},
                                              {QStringLiteral("StkRecipe"), false}, {QStringLiteral("StkRMode"), true},
                                              {QStringLiteral("StkStatus"), true}, {QStringLiteral("StkSCount"), true},
                                              {QStringLiteral("StkUOM"), 1}, {QStringLiteral("StkUomUnits"), 1},
                                              {QStringLiteral("StkAvail"), QStringLiteral("1111111")},
                                              {QStringLiteral("StkScaleMode"), 1}, {QStringLiteral("StkMMAdd"), 0},
                                              {QStringLiteral("StkFoodItm"), false}, {QStringLiteral("StkPoints"), 0}});
    }
    // All departments and items are committed together.
    transaction.commit();
}

double TillSimulator::round2(double value)
{
    // The 1e-9 nudge away from zero makes halves that binary floating point stores just below .5
    // round outwards. 2.675 is held as about 2.674999; times 100 plus the nudge it passes 267.5
    // and gives 2.68, and -2.675 gives -2.68.
    return std::round(value * 100.0 + (value >= 0 ? 1e-9 : -1e-9)) / 100.0;
}

double TillSimulator::vatIncluded(double amount, double rate)
{
    // The VAT inside a VAT-inclusive amount: 115.00 at a rate of 15 gives 115 × 15 / 115 = 15.00.
    return round2(amount * rate / (100.0 + rate));
}

int TillSimulator::nextInvoiceNo() const
{
    // An empty InvHead gives a null MAX, which reads as 0.
    int last = m_db.scalar(QStringLiteral("SELECT MAX(InvNo) FROM InvHead")).toInt();
    try {
        // The System counter may run ahead of InvHead. A database without System throws, and that
        // error is caught and ignored.
        last = std::max(last, m_db.scalar(QStringLiteral("SELECT InvoiceNo FROM System")).toInt());
    } catch (const DbError &) {
    }
    // m_lastInvoice covers numbers this object has written itself. With 41 in InvHead, 45 in
    // System and 43 here, the result is 46.
    return std::max(last, m_lastInvoice) + 1;
}

int TillSimulator::writeSale(const Sale &sale, Totals *totals)
{
    // Without a trading date, the sale's own date is used; without a time, the sale is placed at
    // noon of the trading date.
    const QDate tradingDate = sale.tradingDate.isValid() ? sale.tradingDate : sale.when.date();
    const QDateTime when = sale.when.isValid() ? sale.when : tradingDate.startOfDay().addSecs(12 * 3600);
    // An explicit invoice number is used as given and still raises m_lastInvoice, so later
    // automatic numbers go above it.
    const int invNo = sale.invNo > 0 ? sale.invNo : nextInvoiceNo();
    m_lastInvoice = std::max(m_lastInvoice, invNo);

    double total = 0, vat = 0, items = 0;
    bool food = false;
    for (const Line &line : sale.lines) {
        // Each line is rounded to cents before summing, the same way the detail rows store it.
        const double lineTotal = round2(line.qty * line.price);
        total += lineTotal;
        if (line.vatable)
            vat += vatIncluded(lineTotal, m_vatRate);
        // Modifier lines (empty PLU) and discount lines are not counted as items. A void line has
        // a negative quantity, so an item together with its void counts 0.
        if (!line.plu.isEmpty() && !line.plu.contains(QLatin1String("DISC")))
            items += line.qty;
        food = food || line.kitchen;
    }
    total = round2(total);
    vat = round2(vat);
    // The amount due includes the auto tip, while InvTotal below is the goods total without it.
    const double due = round2(total + sale.autoTip);

    QVector<Tender> tenders = sale.tenders;
    // A sale with no tenders is paid in cash for exactly the amount due, with no change; a fully
    // voided sale gets a cash tender of 0.
    if (tenders.isEmpty())
        tenders.push_back({QStringLiteral("Cash"), due, 0.0, QString(), 0.0});

    Transaction transaction(m_db);
    // Paid equals the total only for debtor CASH; every other debtor is written as unpaid. The
    // detail key joins till and invoice number, so till "2" with invoice 57 gives "2-57".
    m_db.insert(QStringLiteral("InvHead"), filled({{QStringLiteral("InvNo"), invNo},
                 {QStringLiteral("InvDate"), midnight(tradingDate)},
                 {QStringLiteral("InvTime"), when.toString(QStringLiteral("HH:mm"))},
                 {QStringLiteral("InvTotal"), total},
                 {QStringLiteral("InvVATAmt"), vat},
                 {QStringLiteral("InvPaid"), sale.debtor == QLatin1String("CASH") ? total : 0.0},
                 {QStringLiteral("InvVatPerc"), m_vatRate},
                 {QStringLiteral("InvTill"), sale.till},
                 {QStringLiteral("InvCashier"), sale.cashier},
                 {QStringLiteral("InvDetailKey"), QStringLiteral("%1-%2").arg(sale.till).arg(invNo)},
                 {QStringLiteral("InvStat"), sale.stat},
                 {QStringLiteral("InvDelivery"), QString(QLatin1String(""))},
                 {QStringLiteral("InvInvoiceTo"), QString(QLatin1String(""))},
                 {QStringLiteral("InvDebtor"), sale.debtor},
                 {QStringLiteral("InvRound"), 0.0},
                 {QStringLiteral("InvMode"), 0},
                 {QStringLiteral("InvOrdNo"), invNo},
                 {QStringLiteral("InvTend"), 0.0},
                 {QStringLiteral("InvLaybyNo"), sale.laybyNo},
                 {QStringLiteral("InvCltLink"), QString(QLatin1String(""))},
                 {QStringLiteral("InvSalesRep"), QString(QLatin1String(""))},
                 {QStringLiteral("InvComm"), 0.0},
                 {QStringLiteral("InvStaffLink"), QString(QLatin1String(""))},
                 {QStringLiteral("InvShift"), false},
                 {QStringLiteral("InvCsU"), false},
                 {QStringLiteral("InvCsS"), false},
                 {QStringLiteral("InvDateTimeStamp"), when},
                 {QStringLiteral("InvDisc"), 0.0},
                 {QStringLiteral("InvTabTbl"), sale.tab},
                 {QStringLiteral("InvFoodItm"), food},
                 {QStringLiteral("InvPoints"), 0.0},
                 {QStringLiteral("InvFullInv"), false},
                 {QStringLiteral("InvNumItems"), items},
                 {QStringLiteral("InvAutoTp"), sale.autoTip},
                 {QStringLiteral("InvClName"), sale.clientName}}));

    int lineNo = 0;
    for (const Line &line : sale.lines) {
        const double lineTotal = round2(line.qty * line.price);
        // Lines are numbered from 1 in sale order. An empty stock master falls back to the PLU,
        // and a zero original price falls back to the price. Each line's VAT is taken from its own
        // rounded total, so the header VAT matches the details to the cent.
        m_db.insert(QStringLiteral("InvDetails"), filled({{QStringLiteral("InvDetInvNo"), invNo},
                     {QStringLiteral("InvDetPLU"), line.plu},
                     {QStringLiteral("InvDetStkMast"), line.stkMast.isEmpty() ? line.plu : line.stkMast},
                     {QStringLiteral("InvDetDesc"), line.desc},
                     {QStringLiteral("InvDetQty"), line.qty},
                     {QStringLiteral("InvDetPrice"), line.price},
                     {QStringLiteral("InvDetCost"), line.cost},
                     {QStringLiteral("InvDetTotal"), lineTotal},
                     {QStringLiteral("InvDetDiscount"), line.discount},
                     {QStringLiteral("InvDetOrigPrice"), line.origPrice != 0 ? line.origPrice : line.price},
                     {QStringLiteral("InvDetVatAmt"), line.vatable ? vatIncluded(lineTotal, m_vatRate) : 0.0},
                     {QStringLiteral("InvDetVatable"), line.vatable},
                     {QStringLiteral("InvDetTrnType"), line.trnType},
                     {QStringLiteral("InvDetPrintKit"), line.kitchen},
                     {QStringLiteral("InvDetPrintBar"), line.bar},
                     {QStringLiteral("InvDetOrdered"), line.kitchen || line.bar},
                     {QStringLiteral("InvOrdMst"), QString(QLatin1String(""))},
                     {QStringLiteral("InvDetDesc2"), QString(QLatin1String(""))},
                     {QStringLiteral("InvOrdId"), 0},
                     {QStringLiteral("InvLineNo"), ++lineNo},
                     {QStringLiteral("InvComboHd"), false},
                     {QStringLiteral("InvDetPrint3"), false},
                     {QStringLiteral("InvDetPrint4"), false},
                     {QStringLiteral("InvDetPrint5"), false},
                     {QStringLiteral("InvDetPrint6"), false},
                     {QStringLiteral("InvOrdMst2"), QString(QLatin1String(""))},
                     {QStringLiteral("InvCsS"), false},
                     {QStringLiteral("InvDateTimeStamp"), when},
                     {QStringLiteral("InvDetPoints"), 0.0},
                     {QStringLiteral("InvDetDept"), line.dept},
                     {QStringLiteral("InvDetLabel"), false},
                     {QStringLiteral("InvDetLines"), 1}}));
    }

    for (const Tender &tender : tenders) {
        // The till leaves the cash-up mark empty on some rows and 0 on others; both mean "not cashed up".
        const QVariant csu = (invNo % 2) ? QVariant(0) : QVariant(QMetaType(QMetaType::Int));
        // PayAmount is what was handed over, so for cash it includes the change; amount and change
        // are both rounded to cents.
        m_db.insert(QStringLiteral("InvTender"), filled({{QStringLiteral("PayInvNo"), invNo},
                                                  {QStringLiteral("PayMode"), tender.mode},
                                                  {QStringLiteral("PayAmount"), round2(tender.amount)},
                                                  {QStringLiteral("PayStation"), sale.till},
                                                  {QStringLiteral("PayDate"), midnight(tradingDate)},
                                                  {QStringLiteral("PayWaiter"), sale.cashier},
                                                  {QStringLiteral("PayChange"), round2(tender.change)},
                                                  {QStringLiteral("PayStat"), tender.stat},
                                                  {QStringLiteral("PayCsu"), csu},
                                                  {QStringLiteral("PayAutoTip"), tender.autoTip},
                                                  {QStringLiteral("PayDateTimeStamp"), when}}));
    }
    try {
        // Raises the System invoice counter to this invoice but never lowers it, so it keeps pace
        // even when an explicit lower number is written.
        m_db.exec(QStringLiteral("UPDATE System SET InvoiceNo = ? WHERE InvoiceNo IS NULL OR InvoiceNo < ?"), {invNo, invNo});
    } catch (const DbError &) {
        // A database without the settings row: the invoice numbers still follow InvHead.
    }
    // Header, details, tenders and the counter update are committed together.
    transaction.commit();

    // Totals are only added to after the commit, so a write that throws leaves them untouched.
    if (totals) {
        ++totals->invoices;
        totals->invoiceNumbers.push_back(invNo);
        totals->turnover = round2(totals->turnover + total);
        totals->vat = round2(totals->vat + vat);
        totals->items += items;
        totals->turnoverByCashier[sale.cashier] = round2(totals->turnoverByCashier.value(sale.cashier) + total);
        totals->turnoverByTill[sale.till] = round2(totals->turnoverByTill.value(sale.till) + total);
        for (const Line &line : sale.lines) {
            const double lineTotal = round2(line.qty * line.price);
            // Lines are classed in order. An empty PLU is a modifier and adds to no turnover
            // figure. Type D is a discount and is summed by its magnitude. Every other line goes
            // to its department's turnover and to cost.
            if (line.plu.isEmpty()) {
                ++totals->modifierLines;
            } else if (line.trnType == QLatin1String("D")) {
                ++totals->discountLines;
                totals->discounts = round2(totals->discounts + std::fabs(lineTotal));
            } else {
                totals->turnoverByDept[line.dept] = round2(totals->turnoverByDept.value(line.dept) + lineTotal);
                totals->cost = round2(totals->cost + line.cost * line.qty);
                // Void and override lines stay in the department turnover and cost above, and
                // their magnitudes are also counted here. A void of 2 × 89.90 adds 179.80 to voids
                // and -179.80 to Grill, which cancels the original line.
                if (line.trnType == QLatin1String("V")) {
                    ++totals->voidLines;
                    totals->voids = round2(totals->voids + std::fabs(lineTotal));
                } else if (line.trnType == QLatin1String("O")) {
                    ++totals->overrideLines;
                    totals->overrides = round2(totals->overrides + std::fabs(lineTotal));
                }
            }
        }
        for (const Tender &tender : tenders) {
            // Net taken per mode is tender minus change: cash of 150 for a 123.40 bill nets
            // 123.40.
            const double in = round2(round2(tender.amount) - round2(tender.change));
            totals->tendered[tender.mode] = round2(totals->tendered.value(tender.mode) + round2(tender.amount));
            totals->change[tender.mode] = round2(totals->change.value(tender.mode) + round2(tender.change));
            totals->net[tender.mode] = round2(totals->net.value(tender.mode) + in);
            // netByWaiter feeds the cash-up figures in simulateDay.
            totals->netByWaiter[sale.cashier][tender.mode] = round2(totals->netByWaiter[sale.cashier].value(tender.mode) + in);
        }
    }
    return invNo;
}

qint64 TillSimulator::writePayout(const QDate &day, const QTime &time, const QString &station, const QString &user, double amount,
                                  const QString &reason, const QString &desc, const QString &auth, const QString &trackNo)
{
    // The description defaults to the reason. The date is stored at midnight and the time as HH:mm
    // text.
    return m_db.insert(QStringLiteral("CashRemove"), filled({{QStringLiteral("CPStation"), station},
                                                      {QStringLiteral("CPReason"), reason},
                                                      {QStringLiteral("CPDesc"), desc.isEmpty() ? reason : desc},
                                                      {QStringLiteral("CPAmount"), round2(amount)},
                                                      {QStringLiteral("CPUser"), user},
                                                      {QStringLiteral("CPAuth"), auth},
                                                      {QStringLiteral("CPDate"), midnight(day)},
                                                      {QStringLiteral("CPTime"), time.toString(QStringLiteral("HH:mm"))},
                                                      {QStringLiteral("CpTrackNo"), trackNo}}));
}

qint64 TillSimulator::writeCancelledLine(int orderNo, const QDateTime &when, const QString &user, const Item &item, double qty,
                                         int lineNo, const QString &reason)
{
    // Records a line taken off order orderNo at the item's price: 2 × 89.90 gives an OrdTotal of
    // 179.80. The item code serves as both PLU and master.
    return m_db.insert(QStringLiteral("OrderAudit"), filled({{QStringLiteral("OrdNo"), orderNo},
                                                      {QStringLiteral("OrdPLU"), item.code},
                                                      {QStringLiteral("OrdDesc"), item.desc},
                                                      {QStringLiteral("OrdQty"), qty},
                                                      {QStringLiteral("OrdTotal"), round2(qty * item.price)},
                                                      {QStringLiteral("OrdLineNo"), lineNo},
                                                      {QStringLiteral("OrdMst"), item.code},
                                                      {QStringLiteral("OrdDate"), when},
                                                      {QStringLiteral("OrdUser"), user},
                                                      {QStringLiteral("Reason"), reason}}));
}

qint64 TillSimulator::writeClocking(const QString &waiter, const QString &name, const QDateTime &in, const QDateTime &out)
{
    // An invalid out time is written as a typed null timestamp, which leaves the waiter clocked
    // in.
    return m_db.insert(QStringLiteral("Clockings"), filled({{QStringLiteral("ClkWtr"), waiter},
                                                     {QStringLiteral("ClkName"), name},
                                                     {QStringLiteral("ClkIn"), in},
                                                     {QStringLiteral("ClkOut"), out.isValid() ? QVariant(out) : QVariant(QMetaType(QMetaType::QDateTime))}}));
}

void TillSimulator::writeOpenTable(const QString &table, const QString &waiterName)
{
    // Marks the table as open under the waiter's name; nothing else about the table is written.
    m_db.insert(QStringLiteral("OpenTables"), filled({{QStringLiteral("TblName"), table}, {QStringLiteral("TblWName"), waiterName}}));
}

int TillSimulator::writeLayby(int laybyNo, const QDateTime &when, const QString &name, const QString &cell, double total, double paid,
                              const QString &status, int payInvNo)
{
    // Paid up means the rounded amount paid reaches the rounded total: 100.00 paid on 500.99 is
    // not paid up.
    const bool paidUp = round2(paid) >= round2(total);
    // Only status P is marked collected, and a null status is written as empty text. The paid date
    // is set only when the layby is paid up, and the deposit equals the amount paid.
    m_db.insert(QStringLiteral("LaybyHead"), filled({{QStringLiteral("OrdNo"), laybyNo},
                                              {QStringLiteral("OrdName"), name},
                                              {QStringLiteral("OrdCell"), cell},
                                              {QStringLiteral("OrdAdd1"), QStringLiteral("12 Main Road")},
                                              {QStringLiteral("OrdAdd2"), QStringLiteral("Rondebosch")},
                                              {QStringLiteral("OrdAdd3"), QStringLiteral("Cape Town")},
                                              {QStringLiteral("OrdAdd4"), QStringLiteral("7700")},
                                              {QStringLiteral("OrdDate"), midnight(when.date())},
                                              {QStringLiteral("OrdTime"), when.toString(QStringLiteral("HH:mm"))},
                                              {QStringLiteral("OrdTotal"), round2(total)},
                                              {QStringLiteral("OrdPaid"), round2(paid)},
                                              {QStringLiteral("OrdPaidUp"), paidUp},
                                              {QStringLiteral("OrdCollected"), status == QLatin1String("P") ? QStringLiteral("Y") : QString(QLatin1String(""))},
                                              {QStringLiteral("OrdTableNo"), QString(QLatin1String(""))},
                                              {QStringLiteral("OrdMins"), 0},
                                              {QStringLiteral("OrdStatus"), status.isNull() ? QString(QLatin1String("")) : status},
                                              {QStringLiteral("PayInvNo"), payInvNo},
                                              {QStringLiteral("OrdDeposit"), round2(paid)},
                                              {QStringLiteral("OrdVATP"), m_vatRate},
                                              {QStringLiteral("OrdPaidDate"), paidUp ? QVariant(when) : QVariant(QMetaType(QMetaType::QDateTime))}}));
    return laybyNo;
}

qint64 TillSimulator::writeAudit(const Audit &a)
{
    // The audit date is stored at midnight and its time as HH:mm text; every B and T pair is
    // written as given.
    return m_db.insert(QStringLiteral("SuAudit"), filled({{QStringLiteral("SuDate"), midnight(a.when.date())},
                                                   {QStringLiteral("SuCashier"), a.cashier},
                                                   {QStringLiteral("SuSuper"), a.super},
                                                   {QStringLiteral("SuCashB"), a.cashB}, {QStringLiteral("SuCashT"), a.cashT},
                                                   {QStringLiteral("SuCardB"), a.cardB}, {QStringLiteral("SuCardT"), a.cardT},
                                                   {QStringLiteral("SuPT3B"), a.pt3B}, {QStringLiteral("SuPT3T"), a.pt3T},
                                                   {QStringLiteral("SuPT4B"), a.pt4B}, {QStringLiteral("SuPT4T"), a.pt4T},
                                                   {QStringLiteral("SuPT5B"), a.pt5B}, {QStringLiteral("SuPT5T"), a.pt5T},
                                                   {QStringLiteral("SuPT6B"), a.pt6B}, {QStringLiteral("SuPT6T"), a.pt6T},
                                                   {QStringLiteral("SuSerNo"), a.serial},
                                                   {QStringLiteral("SuTime"), a.when.toString(QStringLiteral("HH:mm"))},
                                                   {QStringLiteral("SuCsS"), false},
                                                   {QStringLiteral("SuRemB"), a.remB}, {QStringLiteral("SuRemT"), a.remT}}));
}

int TillSimulator::pick(int weightsTotal)
{
    // Draws uniformly from [0, weightsTotal). The only caller passes at least 1.
    return int(m_random.bounded(weightsTotal));
}

const TillSimulator::Item &TillSimulator::randomItem()
{
    // Draws uniformly over the catalogue, which must not be empty; simulateDay checks this before
    // drawing.
    return m_items[int(m_random.bounded(quint32(m_items.size())))];
}

TillSimulator::Sale TillSimulator::randomSale(const QDate &day, const QDateTime &when, const QString &till, const QString &waiter,
                                              const DayOptions &o)
{
    // Modifier descriptions start with two spaces, and their prices are parsed from text. Two of
    // the four are free.
    static const char *modifiers[][2] = {{"  No onions", "0"}, {"  Extra cheese", "8.50"}, {"  Well done", "0"}, {"  Add bacon", "12.00"}};
    Sale sale;
    sale.when = when;
    sale.tradingDate = day;
    sale.till = till;
    sale.cashier = waiter;
    const int kind = percent();
    // Cumulative cut-offs on one percent() draw: below 40 gives status 3, below 75 status 2, below
    // 85 status 4, below 95 status 0, and anything else 1. Only status 2 marks the sale as a tab.
    sale.stat = kind < 40 ? QStringLiteral("3") : kind < 75 ? QStringLiteral("2") : kind < 85 ? QStringLiteral("4") : kind < 95 ? QStringLiteral("0") : QStringLiteral("1");
    sale.tab = sale.stat == QLatin1String("2");

    // Between one and five catalogue lines, each of which may be followed by a modifier and a
    // void.
    const int lines = 1 + int(m_random.bounded(5));
    for (int i = 0; i < lines; ++i) {
        const Item &item = randomItem();
        Line line;
        line.plu = item.code;
        line.desc = item.desc;
        line.dept = item.dept;
        // bounded(3) is 0, 1 or 2, which halves in integers to 0, 0 or 1, so two draws in three
        // give quantity 1.
        line.qty = 1 + int(m_random.bounded(3)) / 2; // mostly 1, sometimes 2
        line.price = item.price;
        line.origPrice = item.price;
        line.cost = item.cost;
        line.vatable = item.vatable;
        line.kitchen = item.kitchen;
        line.bar = item.bar;
        if (percent() < o.overridePercent) {
            line.trnType = QStringLiteral("O");
            // An override rings the item at 90 % of its price: 89.90 becomes 80.91, while
            // origPrice keeps 89.90.
            line.price = round2(item.price * 0.9);
        }
        sale.lines.push_back(line);
        // Only kitchen items get modifiers. A modifier line has no PLU, so writeSale counts it
        // neither as an item nor as department turnover.
        if (item.kitchen && percent() < o.modifierPercent) {
            const auto &m = modifiers[m_random.bounded(4)];
            Line mod;
            mod.desc = QLatin1String(m[0]);
            mod.price = QString::fromLatin1(m[1]).toDouble();
            mod.origPrice = mod.price;
            mod.vatable = true;
            mod.kitchen = true;
            sale.lines.push_back(mod);
        }
        if (percent() < o.voidPercent) {
            // Rung up and voided again: the void line cancels the item line.
            Line voided = line;
            voided.trnType = QStringLiteral("V");
            voided.qty = -line.qty;
            // The void copies the line with its quantity negated and the same price, so an item at
            // 89.90 and its void total 0.
            voided.price = line.price;
            sale.lines.push_back(voided);
        }
    }
    // The discount is 10 % of all lines so far, modifiers and voids included: lines summing to
    // 123.40 give a discount line of -12.34.
    if (percent() < o.discountPercent) {
        double gross = 0;
        for (const Line &l : sale.lines)
            gross += round2(l.qty * l.price);
        const double off = round2(gross * 0.10);
        // A bill voided down to nothing gets no discount line.
        if (off > 0) {
            Line disc;
            disc.plu = QStringLiteral("DISC");
            disc.desc = QStringLiteral("Discount 10%");
            disc.qty = 1;
            disc.price = -off;
            disc.origPrice = -off;
            disc.discount = off;
            disc.trnType = QStringLiteral("D");
            disc.vatable = true;
            sale.lines.push_back(disc);
        }
    }

    double due = 0;
    for (const Line &l : sale.lines)
        due += round2(l.qty * l.price);
    due = round2(due);
    // No tenders are added here; writeSale then supplies its own cash tender.
    if (due <= 0)
        return sale; // voided away entirely: paid with nothing, as the till closes an empty bill

    int weights = 0;
    for (const auto &mode : o.payModes)
        weights += mode.second;
    // Weighted choice: with Cash 60 and Card 40, a draw of 0 to 59 picks Cash and 60 to 99 picks
    // Card. When all weights are zero, pick(1) gives 0 and no mode matches, so the first mode is
    // used, or Cash when there is none.
    auto chooseMode = [&] {
        int at = pick(std::max(weights, 1));
        for (const auto &mode : o.payModes) {
            if (at < mode.second)
                return mode.first;
            at -= mode.second;
        }
        return o.payModes.isEmpty() ? QStringLiteral("Cash") : o.payModes.first().first;
    };
    auto tenderFor = [&](const QString &mode, double amount) {
        Tender t;
        t.mode = mode;
        if (mode == QLatin1String("Cash")) {
            // Cash is handed over in notes: the next 10, 50 or 100, or the exact amount.
            const int style = percent();
            // Cut-offs on one draw: below 30 pays the exact amount, below 65 rounds up to 10,
            // below 90 rounds up to 50, otherwise rounds up to 100.
            const double step = style < 30 ? 0 : style < 65 ? 10 : style < 90 ? 50 : 100;
            // The -1e-9 keeps an exact multiple from going up a note: 150.00 at step 50 stays 150,
            // while 123.40 becomes 150 with change 26.60.
            t.amount = step == 0 ? amount : std::ceil(amount / step - 1e-9) * step;
            if (t.amount < amount)
                t.amount = amount;
            t.change = round2(t.amount - amount);
        } else {
            t.amount = amount;
            if ((mode == QLatin1String("Card") || mode == QLatin1String("EFT")) && percent() < o.tipPercent) {
                // A card or EFT tip is 10 % rounded to a whole unit, at least 5. It is recorded as
                // change and added to the amount: 123.40 tips 12 and tenders 135.40, so the net
                // stays 123.40.
                t.change = round2(std::max(5.0, std::round(amount * 0.1)));
                t.amount = round2(amount + t.change);
            }
        }
        t.amount = round2(t.amount);
        return t;
    };
    // A split needs a bill of at least 20. Half, rounded down, is paid in cash and the rest by a
    // non-cash mode: 87.30 splits into 43 in cash and 44.30 by the other mode.
    if (percent() < o.splitTenderPercent && due >= 20) {
        const double first = round2(std::floor(due / 2));
        QString secondMode = chooseMode();
        sale.tenders.push_back(tenderFor(QStringLiteral("Cash"), first));
        // A second cash tender is turned into Card, so a split always uses two modes.
        if (secondMode == QLatin1String("Cash"))
            secondMode = QStringLiteral("Card");
        sale.tenders.push_back(tenderFor(secondMode, round2(due - first)));
    } else {
        sale.tenders.push_back(tenderFor(chooseMode(), due));
    }
    return sale;
}

TillSimulator::Totals TillSimulator::simulateDay(const QDate &day, const DayOptions &o)
{
    Totals totals;
    // Without stations, waiters or catalogue items, nothing is written and the totals stay zero.
    if (o.stations.isEmpty() || o.waiters.isEmpty() || m_items.isEmpty())
        return totals;
    const int openSecs = o.open.msecsSinceStartOfDay() / 1000;
    // The trading span is at least a minute, so a closing time at or before opening still gives
    // the generator a positive bound.
    const int spanSecs = std::max(60, o.close.msecsSinceStartOfDay() / 1000 - openSecs);

    // Staff clock in before the first sale; all but the last clock out after closing.
    if (o.clockings) {
        for (int i = 0; i < o.waiters.size(); ++i) {
            // Clock-in falls between 15 and just under 45 minutes before opening; clock-out falls
            // 10 to 40 minutes after closing.
            const QDateTime in(day, o.open.addSecs(-900 - int(m_random.bounded(1800))));
            // The last waiter in the list gets no clock-out and stays on duty.
            const bool stillIn = i == o.waiters.size() - 1;
            const QDateTime out(day, o.close.addSecs(600 + int(m_random.bounded(1800))));
            writeClocking(o.waiters[i], o.waiters[i], in, stillIn ? QDateTime() : out);
            ++totals.clockings;
        }
    }

    QVector<int> times;
    // Sale times are drawn first and then sorted, so automatically numbered invoices rise with the
    // time of day.
    for (int i = 0; i < o.invoices; ++i)
        times.push_back(openSecs + int(m_random.bounded(quint32(spanSecs))));
    std::sort(times.begin(), times.end());
    for (int i = 0; i < times.size(); ++i) {
        const QDateTime when(day, QTime(0, 0).addSecs(times[i]));
        const QString till = o.stations[int(m_random.bounded(quint32(o.stations.size())))];
        const QString waiter = o.waiters[int(m_random.bounded(quint32(o.waiters.size())))];
        writeSale(randomSale(day, when, till, waiter, o), &totals);
    }

    QMap<QString, double> payoutsByWaiter;
    for (int i = 0; i < o.payouts; ++i) {
        static const char *reasons[] = {"Petty cash", "Milk and bread", "Cleaning materials", "Delivery tip"};
        const QTime time = QTime(0, 0).addSecs(openSecs + int(m_random.bounded(quint32(spanSecs))));
        const QString waiter = o.waiters[i % o.waiters.size()];
        // An amount from 20.00 to 199.75, in steps of 0.25.
        const double amount = round2(20 + int(m_random.bounded(180)) + (m_random.bounded(4) * 0.25));
        // The tracking number is PC, then the day as yyMMdd, then the payout's position counted
        // from 1. Waiters and stations are taken in turn.
        writePayout(day, time, o.stations[i % o.stations.size()], waiter, amount, QLatin1String(reasons[i % 4]), QString(),
                    QStringLiteral("Manager"), QStringLiteral("PC%1").arg(day.toString(QStringLiteral("yyMMdd")) + QString::number(i + 1)));
        totals.payouts = round2(totals.payouts + amount);
        // Payouts are kept per waiter so the cash-up audits below can take them off that waiter's
        // cash.
        payoutsByWaiter[waiter] = round2(payoutsByWaiter.value(waiter) + amount);
        ++totals.payoutRows;
    }

    for (int i = 0; i < o.cancelledLines; ++i) {
        // Cancelled lines cycle through the day's invoice numbers, or use 1, 2 and so on when no
        // sale was written.
        const int orderNo = totals.invoiceNumbers.isEmpty() ? i + 1 : totals.invoiceNumbers[i % totals.invoiceNumbers.size()];
        const QDateTime when(day, QTime(0, 0).addSecs(openSecs + int(m_random.bounded(quint32(spanSecs)))));
        writeCancelledLine(orderNo, when, o.waiters[i % o.waiters.size()], randomItem(), 1, 1 + i);
        ++totals.cancelledLines;
    }

    for (int i = 0; i < o.openTables; ++i) {
        // Tables are named T11, T12 and so on, with waiters assigned in turn.
        writeOpenTable(QStringLiteral("T%1").arg(11 + i), o.waiters[i % o.waiters.size()]);
        ++totals.openTables;
    }

    if (o.laybys > 0) {
        // Layby numbers continue from the highest in LaybyHead (0 when it is empty), and after the
        // loop System's counter is raised to the last one.
        int laybyNo = m_db.scalar(QStringLiteral("SELECT MAX(OrdNo) FROM LaybyHead")).toInt();
        for (int i = 0; i < o.laybys; ++i) {
            // A total from 450.99 to 1949.99, with a deposit of 20 % rounded down to a whole unit:
            // 450.99 gives 90.
            const double total = round2(450 + int(m_random.bounded(1500)) + 0.99);
            const double deposit = round2(std::floor(total * 0.2));
            // The i-th layby is placed i + 1 hours after opening.
            writeLayby(++laybyNo, QDateTime(day, o.open.addSecs(3600 * (i + 1))), QStringLiteral("Mrs Naidoo"), QStringLiteral("0825550142"),
                       total, deposit);
            ++totals.laybys;
        }
        try {
            m_db.exec(QStringLiteral("UPDATE System SET LaybyNo = ? WHERE LaybyNo IS NULL OR LaybyNo < ?"), {laybyNo, laybyNo});
        } catch (const DbError &) {
        }
    }

    if (o.tillCashups) {
        // Audit serials continue from the count of existing SuAudit rows.
        int serial = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SuAudit")).toInt();
        for (const QString &waiter : o.waiters) {
            const QMap<QString, double> net = totals.netByWaiter.value(waiter);
            Audit a;
            a.when = QDateTime(day, o.close);
            a.cashier = waiter;
            a.super = QStringLiteral("Manager");
            a.serial = QString::number(++serial);
            a.remT = payoutsByWaiter.value(waiter);
            a.remB = a.remT;
            // The cash figure is the waiter's net cash takings less the payouts they made: 500 net
            // with 60 paid out gives 440.
            a.cashT = round2(net.value(QStringLiteral("Cash")) - a.remT);
            // One waiter in a day counts a little short, as happens.
            a.cashB = waiter == o.waiters.first() ? round2(a.cashT - 10) : a.cashT;
            // The card and EFT pairs are each written with both values equal; EFT fills the pt3
            // pair.
            a.cardT = net.value(QStringLiteral("Card"));
            a.cardB = a.cardT;
            a.pt3T = net.value(QStringLiteral("EFT"));
            a.pt3B = a.pt3T;
            writeAudit(a);
            ++totals.audits;
        }
    }
    return totals;
}
