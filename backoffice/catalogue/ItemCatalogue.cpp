/*
 * Keeps the inventory items in Stock and what hangs off them: checking and storing one item, its
 * automatic code from the department counter, its touch-screen button, bulk links, pack sizes,
 * deletion, and a semicolon-separated import of pack sizes and bulk links. save() runs its checks
 * in order and refuses with a field and tab to return to. It then stores inside a transaction that
 * locks the Stock keys and retries when an automatic code was taken meanwhile. Re-costing recipes
 * and placing the item on the touch screen follow only once the row is stored. save and the import
 * turn DbError into shown messages, while the list readers, deleteItems and repairBulkLinks let it
 * pass to the caller.
 */
#include "ItemCatalogue.h"

#include "ItemTextRules.h"
#include "common/formNotify.h"
#include "platform/TextRules.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// "---" marks a free touch-screen department or item button. It stays in QTdDesc/QTDesc until a
// department or item takes the place, and deleteItems puts it back.
const QString FreeButton = QStringLiteral("---");
// Each new touch-screen department page gets item buttons numbered 1 to 44.
const int ButtonsPerPage = 44;
const int FaceColour = 8544047;  // 825F2F
const int FontColour = 16777215; // white

// These three helpers set the ShowNotify arguments once per kind of message, so every refusal,
// notice and question looks the same. ask() returns ShowNotify's result as the answer.
void refuse(const QString &text)
{
    ShowNotify(text, 1, 1, false);
}

void notice(const QString &text)
{
    ShowNotify(text, 2, 1, false);
}

bool ask(const QString &text)
{
    return ShowNotify(text, 3, 2, true);
}

// A null QString becomes an empty one, so text columns get an empty string rather than NULL.
QString text(const QString &value)
{
    return value.isNull() ? QString(QLatin1String("")) : value;
}

// The index Stock.StkUOM holds: UOMIdx, or the row's own id where the seeded row has no index.
const QString PackIndex = QStringLiteral("COALESCE(UOMIdx, UOMId)");

// These are parallel six-entry tables: load() and storedValues() use the same index i in all
// three.
const char *const LowLevelColumns[6] = {"StkBLowLevel", "StkLowLevel", "StkS2LowLevel", "StkS3LowLevel", "StkS4LowLevel", "StkS5LowLevel"};
const char *const LevelColumns[6] = {"StkBLevel", "StkLevel", "StkS2Level", "StkS3Level", "StkS4Level", "StkS5Level"};
const char *const PrinterColumns[6] = {"StkPrintKit", "StkPrintBar", "StkPrint3", "StkPrint4", "StkPrint5", "StkPrint6"};

} // namespace

CatalogueSettings CatalogueSettings::load(const Database &db)
{
    CatalogueSettings s;
    QSqlQuery q = db.exec(QStringLiteral("SELECT AutoPLU, Loyalty, VatRate, KitchenPrinter, BarPrinter, Printer3, Printer4, Printer5, Printer6, "
                                         "BackPoint, SPoint1, SPoint2, SPoint3, SPoint4, SPoint5 FROM System"));
    // With no System row, every setting keeps its default.
    if (!q.next())
        return s;
    s.autoPlu = sqlFlag(q.value(0));
    s.loyalty = sqlFlag(q.value(1));
    // GlobVars::VatFactor wins when it is positive. Otherwise the rate becomes a factor, so a
    // VatRate of 15 gives 1.15.
    s.vatFactor = GlobVars::VatFactor > 0 ? GlobVars::VatFactor : 1.0 + q.value(2).toDouble() / 100.0;
    for (int i = 0; i < 6; ++i) {
        // Printer names come from columns 3 to 8 and stock point names from columns 9 to 14 of the
        // same row.
        s.printerNames[i] = q.value(3 + i).toString();
        s.stockPointNames[i] = q.value(9 + i).toString();
    }
    return s;
}

ItemCatalogue::Buttons ItemCatalogue::listButtons(const GlobVars::Rights &rights, bool listEmpty)
{
    Buttons b;
    b.add = rights.RAdd;
    // An empty list leaves only Add enabled, whatever the rights. Raw Material follows Edit, and
    // the history and write-off buttons need no right.
    b.edit = !listEmpty && rights.REdit;
    b.rawMaterial = b.edit;
    b.del = !listEmpty && rights.RDel;
    b.print = !listEmpty && rights.RPrnt;
    b.purchasesHistory = !listEmpty;
    b.writeOff = !listEmpty;
    return b;
}

bool ItemCatalogue::isCodeCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII letters, digits and '-' count, so accented letters and other scripts are refused.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
}

QString ItemCatalogue::cleanCode(const QString &typed)
{
    QString code;
    // Refused characters are dropped rather than replaced, and the code is cut at CodeLength:
    // "ab-1.c" becomes "AB-1C" when CodeLength allows five.
    for (const QChar c : typed)
        if (isCodeCharacter(c) && code.size() < CodeLength)
            code += c.toUpper();
    return code;
}

QString ItemCatalogue::upperCaseCode(const QString &typed)
{
    QString code = typed;
    for (QChar &c : code)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - 'a' + 'A'));
    return code;
}

QColor ItemCatalogue::statusColour(bool active)
{
    // The colours are stored blue-green-red, as the system's colour values always were.
    const int value = active ? 15400917 : 13816575;
    // The low byte becomes red and the high byte blue, so a stored 0x0000FF gives pure red.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString ItemCatalogue::formatPrice(double value)
{
    // Cents rounded half away from zero; the nudge keeps 17.249999... (10 x 1.5 x 1.15) at 17.25.
    const double cents = std::round(value * 100.0 + (value >= 0 ? 1e-7 : -1e-7));
    return QString::number(cents / 100.0, 'f', 2);
}

std::optional<double> ItemCatalogue::costFromField(const QString &fieldText, double shownCost)
{
    const QString digits = QString(fieldText).remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return std::nullopt;
    // While the field still shows the stored cost as formatted, the stored value is kept
    // unrounded: a cost of 1.23456 shown as "1.23" saves as 1.23456, not 1.23.
    if (digits == formatPrice(shownCost))
        return shownCost;
    // Any other text goes through the money rules of costField(), and a number they refuse gives
    // no cost.
    const BoundedNumber cost = readNumber(digits, costField());
    if (!cost)
        return std::nullopt;
    return cost.value;
}

NumberField ItemCatalogue::costField()
{
    return NumberField::money(QStringLiteral("Cost Price (excl VAT)"));
}

std::array<QString, 3> ItemCatalogue::retailPrices(double cost, const std::array<double, 3> &markups, const std::array<QString, 3> &prices,
                                                   double vatFactor)
{
    std::array<QString, 3> result = prices;
    // A zero cost leaves every price as given, and a zero markup leaves its own level's price as
    // given. Cost 8, markup 25 and factor 1.15 give "11.50".
    if (cost == 0)
        return result;
    for (int i = 0; i < 3; ++i)
        if (markups[i] != 0)
            result[i] = formatPrice(cost * (1.0 + markups[i] / 100.0) * vatFactor);
    return result;
}

ItemCatalogue::ItemCatalogue(Database &db, CatalogueSettings settings) : m_db(db), m_settings(std::move(settings)) {}

std::optional<ItemRecord> ItemCatalogue::newItem()
{
    // An item needs a department, so with none on file the new item is refused before it starts.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Dept")).toInt() == 0) {
        refuse(QStringLiteral("Please set up at least 1 Department"));
        return std::nullopt;
    }
    return ItemRecord();
}

QString ItemCatalogue::proposedCode(const QString &dept, Mode mode) const
{
    // A code is proposed only for a new item, with automatic codes on and a department chosen. It
    // shows the next number without taking it: a counter of 1000 proposes "1001", and
    // takeAutomaticCode takes the real one on save.
    if (mode != Mode::Add || !m_settings.autoPlu || dept.trimmed().isEmpty())
        return QString();
    const QVariant current = m_db.scalar(QStringLiteral("SELECT COALESCE(DeptCurrPLU, DeptStartPLU, 0) FROM Dept WHERE ") +
                                             m_db.dialect().equalsIgnoringCase(QStringLiteral("DeptName")),
                                         {dept});
    // A result that is not valid proposes no code.
    if (!current.isValid())
        return QString();
    return QString::number(current.toLongLong() + 1);
}

std::optional<ItemRecord> ItemCatalogue::load(qint64 id) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM Stock WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    ItemRecord r;
    r.id = q.value(QStringLiteral("ID")).toLongLong();
    r.code = q.value(QStringLiteral("StkCode")).toString();
    r.barCode = q.value(QStringLiteral("StkBarCode")).toString();
    r.desc = q.value(QStringLiteral("StkDesc")).toString();
    r.dept = q.value(QStringLiteral("StkDept")).toString();
    r.cost = q.value(QStringLiteral("StkCost")).toDouble();
    r.vat = sqlFlag(q.value(QStringLiteral("StkVAT")));
    for (int i = 0; i < 6; ++i) {
        r.levels[i] = q.value(QLatin1String(LevelColumns[i])).toDouble();
        r.lowLevels[i] = q.value(QLatin1String(LowLevelColumns[i])).toInt();
        r.printers[i] = sqlFlag(q.value(QLatin1String(PrinterColumns[i])));
    }
    r.purch = sqlFlag(q.value(QStringLiteral("StkPurch")));
    r.retail = sqlFlag(q.value(QStringLiteral("StkRetail")));
    r.recipe = sqlFlag(q.value(QStringLiteral("StkRecipe")));
    const QString avail = q.value(QStringLiteral("StkAvail")).toString();
    // An StkAvail value that is not exactly seven characters long is replaced by seven '0's.
    r.avail = avail.size() == 7 ? avail : QStringLiteral("0000000");
    // A null pack size reads as -1, which save() then refuses with "Please select a pack size".
    r.uom = q.value(QStringLiteral("StkUOM")).isNull() ? -1 : q.value(QStringLiteral("StkUOM")).toInt();
    r.uomUnits = q.value(QStringLiteral("StkUomUnits")).toInt();
    r.linkCode = q.value(QStringLiteral("StkLinkCode")).toString();
    r.linkDesc = q.value(QStringLiteral("StkLinkDesc")).toString();
    r.sCount = sqlFlag(q.value(QStringLiteral("StkSCount")));
    r.weigh = sqlFlag(q.value(QStringLiteral("StkWeigh")));
    r.scaleMode = q.value(QStringLiteral("StkScaleMode")).toInt();
    r.getWeight = sqlFlag(q.value(QStringLiteral("StkGetWeight")));
    r.retailPrompt = sqlFlag(q.value(QStringLiteral("StkRetailPrompt")));
    r.status = sqlFlag(q.value(QStringLiteral("StkStatus")));
    r.binLoc = q.value(QStringLiteral("StkBinLoc")).toString();
    r.points = q.value(QStringLiteral("StkPoints")).toInt();
    for (int i = 0; i < 3; ++i) {
        r.prices[i] = q.value(QStringLiteral("StkPrice%1").arg(i + 1)).toDouble();
        r.markups[i] = q.value(QStringLiteral("StkMU%1").arg(i + 1)).toDouble();
    }
    r.rMode = sqlFlag(q.value(QStringLiteral("StkRMode")));
    r.label = sqlFlag(q.value(QStringLiteral("StkLabel")));
    r.stkMode = q.value(QStringLiteral("StkMode")).toString();
    return r;
}

double ItemCatalogue::recipeCost(const QString &code) const
{
    // An empty code has no recipe. With no components the SUM is null and reads as 0.
    if (code.isEmpty())
        return 0;
    const SqlDialect::Condition ofProduct = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("RMStock"), code);
    return m_db.scalar(QStringLiteral("SELECT SUM(RMCost) FROM RMComps WHERE ") + ofProduct.sql, ofProduct.values).toDouble();
}

QStringList ItemCatalogue::departments() const
{
    QStringList names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DeptName FROM Dept ORDER BY DeptName"));
    while (q.next())
        names << q.value(0).toString();
    m_db.throwIfReadFailed(q);
    return names;
}

QVector<PackSize> ItemCatalogue::packSizes() const
{
    QVector<PackSize> sizes;
    // Sizes come smallest pack first, with ties ordered by UOMId.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + PackIndex + QStringLiteral(", UOMName, UOMSymbol, UOMUnits FROM UOM ORDER BY UOMUnits, UOMId"));
    while (q.next())
        sizes.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    m_db.throwIfReadFailed(q);
    return sizes;
}

PackSize ItemCatalogue::packSizeOf(int index) const
{
    return packSizeOf(packSizes(), index);
}

PackSize ItemCatalogue::packSizeOf(const QVector<PackSize> &sizes, int index)
{
    // Falls back in two steps: the size with that index, else one named "Each" in any case, else a
    // made-up Each of one unit that keeps the asked index. The caller always gets a size.
    for (const PackSize &size : sizes)
        if (size.index == index)
            return size;
    for (const PackSize &size : sizes)
        if (size.name.compare(QLatin1String("Each"), Qt::CaseInsensitive) == 0)
            return size;
    return PackSize{index, QStringLiteral("Each"), QStringLiteral("ea"), 1};
}

QString ItemCatalogue::packUnitsText(const PackSize &size, bool afterChoice)
{
    // After a choice the text is always plural ("1 units in pack"). Before one, 1 reads "1 unit in
    // pack" and 6 reads "6 unit(s) in pack".
    if (afterChoice)
        return QString::number(size.units) + QStringLiteral(" units in pack");
    if (size.units == 1)
        return QStringLiteral("1 unit in pack");
    return QString::number(size.units) + QStringLiteral(" unit(s) in pack");
}

bool ItemCatalogue::codeOnFile(const QString &code, qint64 exceptId) const
{
    // Found through the unique code index: a large import checks every code.
    const SqlDialect::Condition same = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), code);
    // exceptId leaves the item's own row out of the count. The callers here pass 0 when checking a
    // code for a new item.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE ") + same.sql + QStringLiteral(" AND ID <> ?"), same.values + QVariantList{exceptId})
               .toInt() > 0;
}

bool ItemCatalogue::barcodeOnFile(const QString &barcode, qint64 exceptId) const
{
    const SqlDialect::Condition same = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkBarCode"), barcode);
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE ") + same.sql + QStringLiteral(" AND ID <> ?"), same.values + QVariantList{exceptId})
               .toInt() > 0;
}

QString ItemCatalogue::checkCodeOnLeave(const QString &code) const
{
    QString message;
    // The checks stop at the first that fails: empty, then the text rules, then a code already on
    // file. The message shown is also returned, and it is empty when the code passes.
    if (code.trimmed().isEmpty())
        message = QStringLiteral("Please enter a PLU/Inventory Code");
    else if (const QString refused = ItemTextRules::codeRefusal(code); !refused.isEmpty())
        message = refused;
    else if (codeOnFile(code.trimmed(), 0))
        message = QStringLiteral("Inventory Code is already on file");
    if (!message.isEmpty())
        refuse(message);
    return message;
}

QString ItemCatalogue::takeAutomaticCode(const QString &dept)
{
    // Inside the save's transaction: the counter row stays locked until the item is stored, so two
    // stations never take the same number; numbers already on file are passed over.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        // Each attempt raises the counter in the database and reads it back, so a skipped number
        // stays used. With the counter at 1000 and codes 1001 and 1002 on file, three attempts
        // return "1003".
        const int changed = m_db.exec(QStringLiteral("UPDATE Dept SET DeptCurrPLU = COALESCE(DeptCurrPLU, DeptStartPLU, 0) + 1 WHERE ") +
                                          m_db.dialect().equalsIgnoringCase(QStringLiteral("DeptName")),
                                      {dept})
                                .numRowsAffected();
        // No row changed means no department of that name. Throwing fails the save rather than
        // storing an item without a code.
        if (changed <= 0)
            throw DbError(QStringLiteral("Department \"%1\" not found").arg(dept));
        const QString code = QString::number(m_db.scalar(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE ") +
                                                             m_db.dialect().equalsIgnoringCase(QStringLiteral("DeptName")),
                                                         {dept})
                                                 .toLongLong());
        if (!codeOnFile(code, 0))
            return code;
    }
    throw DbError(QStringLiteral("No free automatic code left in department \"%1\"").arg(dept));
}

ItemCatalogue::Field ItemCatalogue::keyTakenMeanwhile(const ItemRecord &item, bool adding, bool manualCode) const
{
    // The code is checked again only when it was typed by hand. An automatic code is taken after
    // this check, under the same lock.
    if (manualCode && codeOnFile(item.code, 0))
        return Field::Code;
    const QString barcode = item.barCode.trimmed();
    // An edit leaves its own row out, while a new item passes 0.
    if (!barcode.isEmpty() && barcodeOnFile(barcode, adding ? 0 : item.id))
        return Field::Barcode;
    return Field::None;
}

bool ItemCatalogue::codeHeldElsewhere(const QString &code) const
{
    // This is called only after an insert failed. If this read fails too, it returns false, so the
    // caller rethrows the insert's own error.
    try {
        return codeOnFile(code, 0);
    } catch (const DbError &) {
        return false; // the save's own failure is the one to show
    }
}

SqlValues ItemCatalogue::storedValues(const ItemRecord &item, bool adding) const
{
    SqlValues v{{QStringLiteral("StkCode"), text(item.code)},
                {QStringLiteral("StkBarCode"), text(item.barCode.trimmed())},
                {QStringLiteral("StkDesc"), text(item.desc)},
                {QStringLiteral("StkDept"), text(item.dept)},
                {QStringLiteral("StkCost"), item.cost},
                {QStringLiteral("StkVAT"), item.vat},
                {QStringLiteral("StkPurch"), item.purch},
                {QStringLiteral("StkRetail"), item.retail},
                {QStringLiteral("StkRecipe"), item.recipe},
                {QStringLiteral("StkAvail"), item.avail},
                {QStringLiteral("StkUOM"), item.uom},
                {QStringLiteral("StkUomUnits"), item.uomUnits},
                {QStringLiteral("StkLinkCode"), text(item.linkCode)},
                {QStringLiteral("StkLinkDesc"), text(item.linkDesc)},
                {QStringLiteral("StkSCount"), item.sCount},
                {QStringLiteral("StkWeigh"), item.weigh},
                {QStringLiteral("StkScaleMode"), item.scaleMode},
                {QStringLiteral("StkGetWeight"), item.getWeight},
                {QStringLiteral("StkRetailPrompt"), item.retailPrompt},
                {QStringLiteral("StkStatus"), item.status},
                {QStringLiteral("StkBinLoc"), text(item.binLoc)},
                {QStringLiteral("StkPoints"), item.points},
                {QStringLiteral("StkRMode"), item.rMode},
                {QStringLiteral("StkLabel"), item.label}};
    for (int i = 0; i < 6; ++i) {
        v.push_back({QLatin1String(LowLevelColumns[i]), item.lowLevels[i]});
        v.push_back({QLatin1String(PrinterColumns[i]), item.printers[i]});
    }
    for (int i = 0; i < 3; ++i) {
        v.push_back({QStringLiteral("StkPrice%1").arg(i + 1), item.prices[i]});
        v.push_back({QStringLiteral("StkMU%1").arg(i + 1), item.markups[i]});
    }
    if (adding) {
        // The levels belong to the stock operations and the tills: a new item starts at 0, an edit never touches them.
        for (int i = 0; i < 6; ++i)
            v.push_back({QLatin1String(LevelColumns[i]), 0.0});
        v.push_back({QStringLiteral("StkBCount"), 0.0});
        v.push_back({QStringLiteral("StkMMAdd"), 0});
        v.push_back({QStringLiteral("StkFoodItm"), false});
    }
    return v;
}

ItemCatalogue::SaveResult ItemCatalogue::save(ItemRecord &item, Mode mode, const QString &costText)
{
    // Every refusal is shown at once and returns the message with the field to focus and the tab
    // to show, while saved stays false.
    auto refusal = [](const QString &message, Field field, Tab tab) {
        refuse(message);
        SaveResult r;
        r.message = message;
        r.field = field;
        r.tab = tab;
        return r;
    };
    const bool adding = mode == Mode::Add;
    const bool manualCode = adding && !m_settings.autoPlu; // the code field is enabled only then

    // The checks read the database too: a failure there is a failed save like one while storing.
    ItemRecord stored = item;
    try {
        // The text rules come first. Their refusal names its own field and always points to the
        // Stock Item tab.
        if (const auto refused = ItemTextRules::refusalOf(item, manualCode))
            return refusal(refused->message, refused->field, Tab::StockItem);
        // 1. Code and barcode.
        if (manualCode) {
            // The cleaned code is written back into the caller's record even when a later check
            // refuses, so the dialog shows it.
            item.code = cleanCode(item.code);
            if (item.code.isEmpty())
                return refusal(QStringLiteral("Please enter a PLU/Inventory Code"), Field::Code, Tab::StockItem);
            if (codeOnFile(item.code, 0))
                return refusal(QStringLiteral("This inventory code is already on file"), Field::Code, Tab::StockItem);
        }
        // A barcode names one item: checked on every save, the item's own row excluded.
        if (!item.barCode.trimmed().isEmpty() && barcodeOnFile(item.barCode.trimmed(), adding ? 0 : item.id))
            return refusal(QStringLiteral("This inventory barcode is already on file"), Field::Barcode, Tab::StockItem);
        // 2.-4.
        if (item.desc.trimmed().isEmpty())
            return refusal(QStringLiteral("Please enter a Description"), Field::Description, Tab::StockItem);
        if (item.dept.trimmed().isEmpty())
            return refusal(QStringLiteral("Please select a Department "), Field::Department, Tab::StockItem);
        // Only spaces are removed before the emptiness test, so other blanks such as tabs count as
        // text and reach the number checks.
        if (QString(costText).remove(QLatin1Char(' ')).isEmpty())
            return refusal(QStringLiteral("Please enter a Cost Price"), Field::Cost, Tab::PriceLevels);
        // 5.
        if (item.rMode && !item.linkCode.isEmpty()) {
            // rMode is cleared in the caller's record too, so after this refusal the controlled
            // flag is off.
            item.rMode = false;
            return refusal(QStringLiteral("Item cannot be controlled if it has a Bulk Link"), Field::Controlled, Tab::StockItem);
        }
        // 6.
        if (const BoundedNumber typed = readNumber(costText, costField()); typed.outOfBounds())
            return refusal(typed.refusal, Field::Cost, Tab::PriceLevels);
        // An out-of-bounds number was refused just above. A field that still yields no cost gets
        // the same message as an empty one.
        const std::optional<double> cost = costFromField(costText, item.cost);
        if (!cost)
            return refusal(QStringLiteral("Please enter a Cost Price"), Field::Cost, Tab::PriceLevels);
        // Only an edit is compared with its recipe cost; a new item skips the question.
        const double rawCost = adding ? 0.0 : recipeCost(item.code);
        // Answering No returns with no message, so nothing more is shown, but the cost field and
        // tab are still named for the focus.
        if (rawCost != 0 && *cost < rawCost && !ask(QStringLiteral("Cost Price is lower than Raw Material Cost. Continue?"))) {
            SaveResult r;
            r.field = Field::Cost;
            r.tab = Tab::PriceLevels;
            return r;
        }
        // 7.
        if (item.uom < 0 ||
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM UOM WHERE ") + PackIndex + QStringLiteral(" = ?"), {item.uom}).toInt() == 0)
            return refusal(QStringLiteral("Please select a pack size"), Field::PackSize, Tab::PriceLevels);

        // 8.-9. Store; a new item with an automatic code takes the department's next free number in the same transaction.
        stored = item;
        stored.cost = *cost;
        // StkAvail is padded with '0's to seven characters or cut to seven, so "101" becomes
        // "1010000".
        stored.avail = stored.avail.leftJustified(7, QLatin1Char('0'), true);
        // Another station may have stored the code or the barcode since the checks: they run again under the
        // lock on new codes. An insert that the unique code index refuses (a code stored by a till or another
        // tool meanwhile) is the same refusal; an automatic code then takes the next free number.
        for (int attempt = 1;; ++attempt) {
            try {
                Transaction transaction(m_db);
                // The dialect's lock on the Stock keys is taken first in the transaction, so the
                // key check below and the insert or update follow it.
                m_db.exec(m_db.dialect().lockKeysSql(QStringLiteral("Stock")));
                // A code or barcode taken since the checks is refused here, before anything is
                // stored.
                switch (keyTakenMeanwhile(stored, adding, manualCode)) {
                case Field::Code:
                    return refusal(QStringLiteral("This inventory code is already on file"), Field::Code, Tab::StockItem);
                case Field::Barcode:
                    return refusal(QStringLiteral("This inventory barcode is already on file"), Field::Barcode, Tab::StockItem);
                default:
                    break;
                }
                if (adding) {
                    // The automatic code is taken only after the key check has passed, under the
                    // same lock and in the same transaction as the insert.
                    if (m_settings.autoPlu)
                        stored.code = takeAutomaticCode(stored.dept);
                    stored.id = m_db.insert(QStringLiteral("Stock"), storedValues(stored, true));
                } else {
                    m_db.update(QStringLiteral("Stock"), storedValues(stored, false), QStringLiteral("ID = ?"), {stored.id});
                }
                transaction.commit();
                break;
            } catch (const DbError &) {
                // Errors of an edit, or of an insert whose code no other row holds, are real
                // failures and go to the outer handler.
                if (!adding || !codeHeldElsewhere(stored.code))
                    throw;
                if (manualCode)
                    return refusal(QStringLiteral("This inventory code is already on file"), Field::Code, Tab::StockItem);
                // An automatic code is retried with the next number, and the third clash in a row
                // is thrown as a failure.
                if (attempt == 3)
                    throw;
            }
        }
    } catch (const DbError &e) {
        // Any DbError, from a check or from storing, ends here: the message starts with a retry
        // line, is shown, and saved stays false.
        const QString message = QStringLiteral("An error has occurred on save. Please retry\r") + e.message();
        refuse(message);
        SaveResult r;
        r.message = message;
        return r;
    }
    // Only a stored item is written back, with its final code, id and cost. A refused save leaves
    // the caller's record as the checks above changed it.
    item = stored;

    // The item is stored from here on: a failing later step says so and leaves the item as saved.
    SaveResult r;
    r.saved = true;
    r.code = item.code;
    // A failing step after storing is shown and kept in r.message while saved stays true. If both
    // steps fail, the later message replaces the earlier one.
    auto afterSaveFailure = [&r](const QString &what, const DbError &e) {
        r.message = QStringLiteral("The item was saved, but ") + what + QStringLiteral(" failed:\r") + e.message();
        refuse(r.message);
    };

    // 10. Recipes that use the item as a raw material; asked only where the re-costing can be done.
    if (recostRecipes) {
        try {
            const SqlDialect::Condition asRaw = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("RMRawItem"), item.code);
            if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM RMComps WHERE ") + asRaw.sql, asRaw.values).toInt() > 0 &&
                ask(QStringLiteral("This item is part of a recipe\r\rDo you want to update the recipe costing?")))
                recostRecipes(item.code);
        } catch (const DbError &e) {
            afterSaveFailure(QStringLiteral("updating the recipe costing"), e);
        }
    }

    // 11. The touch screen.
    if (item.retail) {
        try {
            placeOnTouchScreen(item);
        } catch (const DbError &e) {
            afterSaveFailure(QStringLiteral("placing it on the touch screen"), e);
        }
    }
    return r;
}

void ItemCatalogue::placeOnTouchScreen(const ItemRecord &item)
{
    const QString eqDesc = m_db.dialect().equalsIgnoringCase(QStringLiteral("QTdDesc"));
    // 1. The touch-screen department captioned with the item's department.
    QVariant index;
    try {
        index = m_db.scalar(QStringLiteral("SELECT QTdIdx FROM QTDSelect WHERE ") + eqDesc + QStringLiteral(" ORDER BY QTdIdx") +
                                m_db.dialect().limitClause(1),
                            {item.dept});
    } catch (const DbError &e) {
        // A failed lookup is shown and treated as no page, so a free page is tried next.
        ShowNotify(e.message(), 1, 1, true);
        index = QVariant();
    }
    // 2. None: the first free department button becomes the department's page, with 44 empty item buttons.
    if (!index.isValid()) {
        // The first free department button in QTdIdx order takes the department.
        index = m_db.scalar(QStringLiteral("SELECT QTdIdx FROM QTDSelect WHERE ") + eqDesc + QStringLiteral(" ORDER BY QTdIdx") + m_db.dialect().limitClause(1),
                            {FreeButton});
        if (!index.isValid()) {
            // When no free page is left, the item stays saved and only this notice is shown.
            notice(QStringLiteral("Department Quicktouch buttons are all assigned"));
            return;
        }
        const QVariant deptId = m_db.scalar(QStringLiteral("SELECT ID FROM Dept WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("DeptName")),
                                            {item.dept});
        // The caption and the page's missing buttons are written in one transaction.
        Transaction transaction(m_db);
        m_db.update(QStringLiteral("QTDSelect"),
                    {{QStringLiteral("QTdName"), item.dept}, {QStringLiteral("QTdDesc"), item.dept}, {QStringLiteral("QTdCode"), deptId.toString()}},
                    QStringLiteral("QTdIdx = ?"), {index});
        // A page reused after its department was taken off keeps the buttons it still has: only missing ones are made.
        QSet<int> present;
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT QTIdx FROM QTSelect WHERE QTDIdx = ?"), {index});
        while (q.next())
            present.insert(q.value(0).toInt());
        m_db.throwIfReadFailed(q);
        QStringList groups;
        QVariantList values;
        // Only missing numbers get a row, so a page holding buttons 1 to 40 gets four new ones, 41
        // to 44.
        for (int k = 1; k <= ButtonsPerPage; ++k) {
            if (present.contains(k))
                continue;
            // All missing buttons go into one INSERT, with six placeholders per row in the order
            // of the column list.
            groups << QStringLiteral("(?, ?, ?, ?, ?, ?)");
            values << k << FreeButton << QString(QLatin1String("")) << FaceColour << FontColour << index;
        }
        if (!groups.isEmpty())
            m_db.exec(QStringLiteral("INSERT INTO QTSelect (QTIdx, QTDesc, QTCode, QTBtnColor, QTFontColor, QTDIdx) VALUES ") + groups.join(QStringLiteral(", ")),
                      values);
        transaction.commit();
    }
    // 3. An item on no button yet goes onto the page's first free button, when the user agrees.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("QTCode")), {item.code})
            .toInt() > 0)
        return;
    // An item whose code already sits on any button, on any page, is left where it is and nothing
    // is asked.
    if (!ask(QStringLiteral("Auto-populate this item onto the touch screen?")))
        return;
    // This takes the first free button of the page in QTIdx order. A full page leaves the item off
    // the screen without a notice.
    const QVariant button = m_db.scalar(QStringLiteral("SELECT QTId FROM QTSelect WHERE QTDIdx = ? AND ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("QTDesc")) +
                                            QStringLiteral(" ORDER BY QTIdx") + m_db.dialect().limitClause(1),
                                        {index, FreeButton});
    if (!button.isValid())
        return;
    m_db.update(QStringLiteral("QTSelect"), {{QStringLiteral("QTDesc"), item.desc}, {QStringLiteral("QTCode"), item.code}, {QStringLiteral("QTDIdx"), index}},
                QStringLiteral("QTId = ?"), {button});
    notice(QStringLiteral("Item set onto the ") + item.dept + QStringLiteral(" page"));
}

QVector<ItemCatalogue::BulkItem> ItemCatalogue::bulkItems() const
{
    QVector<BulkItem> items;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID, StkCode, StkDesc FROM Stock ORDER BY StkDesc"));
    while (q.next())
        items.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    m_db.throwIfReadFailed(q);
    return items;
}

bool ItemCatalogue::linkBulk(ItemRecord &item, qint64 bulkId) const
{
    // An unknown bulkId returns false without a message and leaves the link as it was.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkCode, StkDesc, StkCost, StkUomUnits FROM Stock WHERE ID = ?"), {bulkId});
    if (!q.next())
        return false;
    const QString code = q.value(0).toString();
    // The item itself is recognised by id when it has one, or by code ignoring case, so a new item
    // with a typed code is caught too. The link is then cleared.
    if ((item.id != 0 && bulkId == item.id) || (!item.code.isEmpty() && code.compare(item.code, Qt::CaseInsensitive) == 0)) {
        refuse(QStringLiteral("You cannot link an item to itself"));
        item.linkCode.clear();
        item.linkDesc.clear();
        return false;
    }
    // The link keeps the bulk item's description whole or is not made.
    if (const QString refused = ItemTextRules::bulkLinkRefusal(q.value(1).toString()); !refused.isEmpty()) {
        refuse(refused);
        item.linkCode.clear();
        item.linkDesc.clear();
        return false;
    }
    item.linkCode = code;
    item.linkDesc = q.value(1).toString();
    // The cost of one unit of the bulk pack; a bulk item without units per pack leaves the cost as it is.
    const int units = q.value(3).toInt();
    // A bulk cost of 24.00 for 12 units gives a cost of 2.00.
    if (units > 0)
        item.cost = q.value(2).toDouble() / units;
    return true;
}

bool ItemCatalogue::clearBulkLink(ItemRecord &item) const
{
    // With nothing linked, this returns false without asking.
    if (item.linkCode.isEmpty() && item.linkDesc.isEmpty())
        return false;
    if (!ask(QStringLiteral("Clear this link?")))
        return false;
    item.linkCode.clear();
    item.linkDesc.clear();
    // Clearing the link also sets the cost to 0, so a cost has to be entered again before saving.
    item.cost = 0;
    return true;
}

int ItemCatalogue::deleteItems(const QStringList &codes, const GlobVars::Rights &rights)
{
    // Without the delete right, or with no codes, nothing is asked and 0 is returned.
    if (!rights.RDel || codes.isEmpty())
        return 0;
    if (!ask(QStringLiteral("Delete this/these record(s)?")))
        return 0;
    int deleted = 0;
    Transaction transaction(m_db);
    for (const QString &code : codes) {
        const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), code);
        // The count adds the Stock rows removed, and a code not on file adds 0.
        deleted += m_db.exec(QStringLiteral("DELETE FROM Stock WHERE ") + item.sql, item.values).numRowsAffected();
        // Every touch-screen button showing the code is freed: its code is emptied and its caption
        // becomes "---".
        m_db.exec(QStringLiteral("UPDATE QTSelect SET QTCode = ?, QTDesc = ? WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("QTCode")),
                  {QString(QLatin1String("")), FreeButton, code});
    }
    // All the deletions and button changes commit together.
    transaction.commit();
    return deleted;
}

namespace {

// The characters of a refused line that its message quotes; the rest is given as "…", so that the message
// box shows the whole message on the screen.
constexpr int QuotedLine = 80;

// The import's failure message: "Import failed:\r" + error + "\r\rCode: " + code + "\r\r" + line, the code and
// the line as TextRules::shown() gives them.
QString importFailure(const QString &error, const QString &code, const QString &line)
{
    return QStringLiteral("Import failed:\r") + error + QStringLiteral("\r\r") + QStringLiteral("Code: ") + TextRules::shown(code) +
           QStringLiteral("\r\r") + TextRules::shown(line, QuotedLine);
}

QString codeOfLine(const QString &line)
{
    // The code is the first ';' field, trimmed: " 123 ;Milk" gives "123", and a line without ';'
    // is all code.
    return line.split(QLatin1Char(';')).value(0).trimmed();
}

} // namespace

ItemCatalogue::ImportResult ItemCatalogue::importFile(const QString &path)
{
    ImportResult r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.failed = true;
        // A file that cannot be opened reports the system's reason and imports nothing.
        r.message = QStringLiteral("Import failed:\r") + file.errorString();
        ShowNotify(r.message, 1, 1, true);
        return r;
    }
    // UTF-8, or Windows-1252 as a Windows program saves it; a file that mixes them would store some of its
    // names garbled, and its bulk links would then find nothing: no line of it is imported.
    const TextRules::DecodedFile decoded = TextRules::decodeTextFile(file.readAll());
    if (decoded.damaged()) {
        r.failed = true;
        // The bad byte is shown as two uppercase hex digits, so 9 appears as "09".
        const QString byte = QString::number(decoded.badByte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        r.message = importFailure(QStringLiteral("Line %1 holds a character that is not UTF-8 (the byte %2, shown below as \"\uFFFD\"), while "
                                                 "the file's other accented letters are UTF-8: the file is damaged and nothing was "
                                                 "imported. Save it again as CSV UTF-8 and import it again")
                                      .arg(QString::number(decoded.badLine), byte),
                                  codeOfLine(decoded.badLineText), decoded.badLineText);
        ShowNotify(r.message, 1, 1, true);
        return r;
    }
    // Only a file that decodes whole reaches the line import.
    return importText(decoded.text);
}

ItemCatalogue::ImportResult ItemCatalogue::importText(const QString &content)
{
    ImportResult r;
    // Each failure shows the message and returns it with failed set. The counts cover the lines
    // handled before the failing one, and their updates stay stored.
    auto fail = [&r](const QString &message) {
        r.failed = true;
        r.message = message;
        ShowNotify(r.message, 1, 1, true);
        return r;
    };
    QStringList lines = content.split(QLatin1Char('\n'));
    // Lines are split on '\n' alone and a trailing '\r' is dropped, so both Windows and Unix line
    // ends work.
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A NUL character cannot be stored: such a file (a spreadsheet's "Unicode" text among them) is refused
    // whole before any line is updated.
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // The NUL check covers the heading too.
        if (TextRules::holdsNul(lines[n]))
            return fail(importFailure(QStringLiteral("Line %1 holds a NUL character (U+0000), which cannot be stored: nothing was imported. "
                                                     "Save the file as plain text or CSV and import it again")
                                          .arg(n + 1),
                                      codeOfLine(lines[n]), lines[n]));
    }
    // Only leading whitespace is removed, so trailing spaces stay part of a field.
    auto leftTrimmed = [](const QString &s) {
        qsizetype i = 0;
        while (i < s.size() && s[i].isSpace())
            ++i;
        return s.mid(i);
    };
    for (qsizetype n = 1; n < lines.size(); ++n) { // the first line is the heading
        const QString line = leftTrimmed(lines[n]);
        // Blank and whitespace-only lines are passed over without being counted.
        if (line.isEmpty()) {
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(';'));
        const QString code = fields.value(0).trimmed();
        const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), code);
        try {
            // An empty code, or one that is not on file, is counted as skipped rather than failed.
            if (code.isEmpty() || m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE ") + item.sql, item.values).toInt() == 0) {
                ++r.skipped;
                continue;
            }
            const QString desc = fields.value(1);
            const QString packName = leftTrimmed(fields.value(2));
            // The bulk description is read only when the line has at least five fields; with fewer
            // it stays empty.
            const QString bulkDesc = fields.size() >= 5 ? leftTrimmed(fields.value(3)) : QString();
            QSqlQuery pack = m_db.exec(QStringLiteral("SELECT ") + PackIndex + QStringLiteral(", UOMUnits FROM UOM WHERE ") +
                                           m_db.dialect().equalsIgnoringCase(QStringLiteral("UOMName")),
                                       {packName});
            // The pack name is matched ignoring case, and an unknown name stops the import at this
            // line.
            if (!pack.next())
                return fail(importFailure(QStringLiteral("Unknown pack size \"%1\"").arg(TextRules::shown(packName)), code, line));
            const int packIndex = pack.value(0).toInt();
            const int packUnits = pack.value(1).toInt();
            pack.finish();
            QString bulkCode, linkDesc;
            // A bulk description equal to the item's own, compared exactly, clears the link
            // instead: "A1;Milk;Each;Milk;x" stores no link.
            if (bulkDesc != desc) {
                linkDesc = bulkDesc;
                // A description the bulk link cannot keep whole stops the import at its line.
                if (const QString refused = ItemTextRules::bulkLinkRefusal(linkDesc); !refused.isEmpty())
                    return fail(importFailure(refused, code, line));
                // The link code is that of the first item with the bulk description, found the
                // same way repairBulkLinks finds it.
                if (!bulkDesc.isEmpty())
                    bulkCode = codeOfDescription(bulkDesc).toString();
            }
            m_db.update(QStringLiteral("Stock"),
                        {{QStringLiteral("StkUOM"), packIndex}, {QStringLiteral("StkUomUnits"), packUnits},
                         {QStringLiteral("StkLinkCode"), text(bulkCode)}, {QStringLiteral("StkLinkDesc"), text(linkDesc)}},
                        item.sql, item.values);
            ++r.updated;
        } catch (const DbError &e) {
            return fail(importFailure(e.message(), code, line));
        }
    }
    return r;
}

QVariant ItemCatalogue::codeOfDescription(const QString &desc) const
{
    const SqlDialect::Condition same = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkDesc"), desc);
    // Several items with the same description resolve to the one with the lowest ID.
    return m_db.scalar(QStringLiteral("SELECT StkCode FROM Stock WHERE ") + same.sql + QStringLiteral(" ORDER BY ID") + m_db.dialect().limitClause(1), same.values);
}

int ItemCatalogue::repairBulkLinks()
{
    QVector<std::pair<qint64, QString>> linked;
    // Only items with a non-empty link description are revisited.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID, StkLinkDesc FROM Stock WHERE StkLinkDesc IS NOT NULL AND StkLinkDesc <> ''"));
    while (q.next())
        linked.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    m_db.throwIfReadFailed(q);
    int repaired = 0;
    Transaction transaction(m_db);
    for (const auto &[id, desc] : linked) {
        const QVariant code = codeOfDescription(desc);
        // A link description that gives no valid code keeps its current link code.
        if (code.isValid())
            repaired += m_db.update(QStringLiteral("Stock"), {{QStringLiteral("StkLinkCode"), code.toString()}}, QStringLiteral("ID = ?"), {id});
    }
    transaction.commit();
    return repaired;
}
