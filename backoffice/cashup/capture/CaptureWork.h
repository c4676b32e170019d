#pragma once
// What a waiter hands in at a cash-up, captured on the touch-screen forms (formCashup.h): counted cash,
// card and the other payment types, and the single card and petty-cash slips behind them, kept as the
// station's own: the slips of one waiter in the scratch table CapWork under the station's name, and the
// petty-cash amounts among the station's captured work (table StationWork, kind "Petty"). Another
// station's capture, even of the same waiter, never clears, replaces or counts them.

#include "common/NumberFormat.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QObject;
class QValidator;
#include <array>

class Database;

// The eight results of a saved capture.
struct CaptureResults {
    double cash = 0, card = 0;
    std::array<double, 4> types{}; // payment types 3 to 6
    double nonCash = 0;            // card + types 3 to 6
    double petty = 0;
    bool operator==(const CaptureResults &) const = default;
};

// The program-wide values of the capture: the slips being captured and the totals the forms leave.
namespace CaptureVars {
inline double CapSlipTotal = 0;  // the captured slips' sum, set by TfrmCapList's OK
inline double CapPettyTotal = 0; // the petty-cash slips' sum, set by TfrmCapPetty's OK
// The full cash-up's results (CapCashTotal, CapCardTotal, CapType3Total .. CapType6Total,
// CapNonCashTotal, CapPettyCashTotal).
inline CaptureResults FullCashup;
void reset();
} // namespace CaptureVars

namespace CaptureRules {
// The denominations of the full cash-up, largest first: caption and value in cents.
struct Denomination {
    const char *caption;
    int cents;
};
const std::array<Denomination, 12> &denominations();
// A count's value as its label shows it ("#######0.00").
QString countValue(int count, int cents);
// An amount edit's or slip cell's text as the bounded number rule takes it: an empty text is 0 and a
// decimal comma is the point ("12,50" is 12.50); the refusal names the field.
BoundedNumber readAmount(const QString &text, const QString &caption, NumberField::Sign sign = NumberField::Sign::NotNegative);
// A note or coin count as typed: a whole number up to 99 999, an empty text 0; a comma or point is
// refused, never read as a thousands group or dropped.
BoundedNumber readCount(const QString &text, const QString &caption);
// What a count edit lets be typed: up to five digits.
QValidator *countValidator(QObject *parent);
// The amount of a text the form has already checked (0 when it holds none).
double amount(const QString &text);
// What an amount edit lets be typed: digits, one decimal point or comma and two decimals after it (a
// minus first where the amount is signed).
QValidator *amountValidator(QObject *parent, NumberField::Sign sign = NumberField::Sign::NotNegative);
// The results of these amounts, the non-cash total made in cents.
CaptureResults results(double cash, double card, const std::array<double, 4> &types, double petty);
} // namespace CaptureRules

// One captured slip of CapWork.
struct CapSlip {
    qint64 id = 0;
    qint64 invoice = 0;
    double systemAmount = 0; // the tender's amount (WkAmt)
    double captured = 0;     // the amount on the slip (WkCapAmt)
};

class CaptureWork
{
public:
    // station: whose slips and petty-cash amounts these are; empty for this program's station
    // (Utils::TerminalName).
    explicit CaptureWork(Database &db, QString station = QString());

    // A fresh capture for the waiter: this station's slips of the waiter, the whole of Work1 and this
    // station's petty-cash amounts go.
    void start(const QString &waiter);
    // This station's slips of the waiter of one kind ("C" card, "P" petty cash) go.
    void clearSlips(const QString &waiter, const QString &type);
    // The card list of the full cash-up: one row per card tender of the waiter not yet cashed up
    // (PayCsu 0 or null), its amount and invoice, in the order the till wrote them.
    void loadCardTenders(const QString &waiter);
    QVector<CapSlip> slips(const QString &waiter, const QString &type) const;
    // Stores the amounts captured from this station's slips, by row.
    void setCaptured(const QVector<CapSlip> &slips);
    // The sum of the captured amounts of this station's slips of the waiter of that kind.
    double slipTotal(const QString &waiter, const QString &type) const;
    // This station's petty-cash slip amounts, stored whole, and their sum to the cent.
    void setPetty(const QVector<double> &amounts);
    QVector<double> petty() const;
    double pettyTotal() const;

private:
    // The station's name as the table's WkStation holds it.
    QVariant stationIn(const QString &table) const;
    QVariantList pettyKey() const;
    // The station and the waiter, the first values of a condition on the station's slips.
    QVariantList slipKey(const QString &waiter) const;
    void clearPetty() const;

    Database &m_db;
    QString m_station;
};
