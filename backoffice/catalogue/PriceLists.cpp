/*
 * Computes raised prices and applies a price-modification request to the PriceMatrix table.
 * roundTo and newPrice are the arithmetic. confirmationText and roundingCaption build the
 * confirmation text. apply checks the department, the percentage and the custom digits, asks for
 * confirmation and reads the chosen price columns for the rows in scope. It then rewrites every
 * non-null price inside one transaction. Each outcome is shown as a notice and returned in the
 * Result.
 */
#include "PriceLists.h"

#include "common/NumberFormat.h"
#include "common/formNotify.h"

#include <QSqlQuery>
#include <QVector>
#include <cmath>

double PriceLists::roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Half away from zero, as the server's Round does; the nudge keeps 22.000000000004 and 2.675 honest.
    return std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7)) / scale;
}

double PriceLists::newPrice(double price, double factor, Rounding rounding, int customCents)
{
    // For example, price 10 with factor 1.1 gives 11.000000000000002. That becomes 11.00 as
    // calculated, 11 in whole units, 11.99 with .99, and 11.50 with custom cents 50.
    const double raised = price * factor;
    switch (rounding) {
    case Rounding::AsCalculated:
        return roundTo(raised, 2);
    case Rounding::WholeUnits:
        return roundTo(raised, 0);
    case Rounding::NinetyNine:
        // The whole-unit rounding comes first, so 10.40 becomes 10.99 but 10.60 becomes 11.99.
        return roundTo(raised, 0) + 0.99;
    case Rounding::Custom:
        return roundTo(roundTo(raised, 0) + customCents / 100.0, 2);
    }
    // Reached only for a value outside the four enumerators, and then the price is returned
    // unrounded.
    return raised;
}

QString PriceLists::roundingCaption(Rounding rounding, const QString &decimalText)
{
    switch (rounding) {
    case Rounding::AsCalculated:
        return QStringLiteral("As calculated");
    case Rounding::WholeUnits:
        return QStringLiteral("Round to .00");
    case Rounding::NinetyNine:
        return QStringLiteral("Round to .99");
    case Rounding::Custom:
        // The digits are shown as typed: "50" gives "Round to 0.50", and "5" gives "Round to 0.5".
        return QStringLiteral("Round to ") + QStringLiteral("0.") + decimalText;
    }
    return QString();
}

QString PriceLists::confirmationText(const Request &r)
{
    // Lines are separated with "\r", and the department line reads ALL or the chosen name.
    return QStringLiteral("** Price matrix will be updated **\r** This action cannot be reversed **\r\rUpdate Info: \r") +
           (r.allItems ? QStringLiteral("   Department: ALL") : QStringLiteral("   Department: ") + r.dept) + QStringLiteral("\r") +
           QStringLiteral("   Pecentage: ") + r.percentText + QStringLiteral("%") + QStringLiteral("\r") + QStringLiteral("   ") +
           roundingCaption(r.rounding, r.decimalText) + QStringLiteral("\r\r") + QStringLiteral("Are you sure you want to continue?");
}

PriceLists::Result PriceLists::apply(const Request &r)
{
    Result result;
    // Shows the refusal as a kind-1 notice, records it and returns a result that is not applied.
    auto refuse = [&result](const QString &message) {
        ShowNotify(message, 1, 1, false);
        result.message = message;
        return result;
    };
    if (!r.allItems && r.dept.trimmed().isEmpty())
        return refuse(QStringLiteral("Please select a Department"));
    // Down by less than all of a price, up by at most what the field holds: a rise beyond it could carry a
    // price past what money holds.
    const BoundedNumber typed = readNumber(r.percentText, {QStringLiteral("Percentage"), -99.99, NumberField::PercentLimit, 2});
    const double percent = typed.value;
    const double factor = percent / 100.0 + 1.0;
    // The checks run in this order: zero, then no number or a factor of 0 or less, then the
    // bounds. So -100 (factor 0) is refused as invalid before any bounds message.
    if (typed && percent == 0)
        return refuse(QStringLiteral("Please select a percentage to update by"));
    // A percentage that is no number, or one that would make every price 0 or negative, changes nothing.
    if (!typed.isNumber() || factor <= 0)
        return refuse(QStringLiteral("Please enter a valid percentage"));
    if (typed.outOfBounds())
        return refuse(typed.refusal);
    int cents = 0;
    if (r.rounding == Rounding::Custom) {
        const QString digits = r.decimalText.trimmed();
        bool ok = !digits.isEmpty() && digits.size() <= 2;
        for (const QChar c : digits)
            ok = ok && c.isDigit();
        if (!ok)
            return refuse(QStringLiteral("Please enter the two decimal digits for custom rounding"));
        // Adding 0.5 before the int conversion rounds the cents: "50" gives 50.5, stored as 50,
        // and "05" gives 5. A single digit is tenths, so "5" means 50 cents.
        cents = QString(QStringLiteral("0.") + digits).toDouble() * 100 + 0.5;
    }
    QStringList columns;
    switch (r.priceList) {
    case PriceList::All:
        columns = {QStringLiteral("PrPrice"), QStringLiteral("PrPrice2"), QStringLiteral("PrPrice3")};
        break;
    case PriceList::List1:
        columns = {QStringLiteral("PrPrice")};
        break;
    case PriceList::List2:
        columns = {QStringLiteral("PrPrice2")};
        break;
    case PriceList::List3:
        columns = {QStringLiteral("PrPrice3")};
        break;
    case PriceList::None:
        break;
    }

    // The user is asked before the chosen columns are checked, and declining returns a result with
    // no message.
    if (!ShowNotify(confirmationText(r), 3, 2, true))
        return result;

    if (columns.isEmpty()) {
        const QString message = QStringLiteral("Error on price increase update\r") + QStringLiteral("No price list was chosen");
        ShowNotify(message, 1, 1, false);
        result.message = message;
        return result;
    }
    try {
        struct Row {
            qint64 id;
            QVector<QVariant> prices;
        };
        // Every row in scope is read, and the read checked, before the transaction and its first
        // update begin.
        QVector<Row> rows;
        QString sql = QStringLiteral("SELECT PrId, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM PriceMatrix");
        QVariantList values;
        if (!r.allItems) {
            // The department is matched with the dialect's case-ignoring comparison, passed as a
            // bound value.
            sql += QStringLiteral(" WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("PrDept"));
            values << r.dept;
        }
        QSqlQuery q = m_db.exec(sql, values);
        while (q.next()) {
            Row row{q.value(0).toLongLong(), {}};
            for (int i = 0; i < columns.size(); ++i)
                row.prices.push_back(q.value(1 + i));
            rows.push_back(row);
        }
        m_db.throwIfReadFailed(q);
        Transaction transaction(m_db);
        for (const Row &row : rows) {
            SqlValues set;
            for (int i = 0; i < columns.size(); ++i)
                if (!row.prices[i].isNull())
                    set.push_back({columns[i], newPrice(row.prices[i].toDouble(), factor, r.rounding, cents)});
            if (!set.isEmpty())
                m_db.update(QStringLiteral("PriceMatrix"), set, QStringLiteral("PrId = ?"), {row.id});
        }
        transaction.commit();
        // Counts the rows read, including those skipped because all their chosen prices were null.
        result.rows = rows.size();
    } catch (const DbError &e) {
        const QString message = QStringLiteral("Error on price increase update\r") + e.message();
        ShowNotify(message, 1, 1, false);
        result.message = message;
        return result;
    }
    result.applied = true;
    result.message = QStringLiteral("Prices updated successfully");
    // Success is shown as a kind-2 notice, after the commit.
    ShowNotify(result.message, 2, 1, false);
    return result;
}
