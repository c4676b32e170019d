#pragma once
// TfrmTradDate, "Update Trading Date": the manager sets the trading date by hand, at most one calendar
// day either side of today. The new date is stored in System.TradeDate, mirrored in GlobVars::TradingDate
// and logged, all or nothing: a save that fails changes neither the stored date, the date in memory nor
// the log, and says why. The save checks again, under the trading date's lock, that the date is still
// the one the form showed and that no tender waits to be cashed up: another station's day end or date
// change meanwhile is said, and nothing is stored.
//
// The main window's System > "Trading Date" refuses first while tenders are not cashed up, then:
//     ShowTradingDate(dm, mainWindow);

#include <QDate>
#include <QDialog>
#include <QString>

class Database;
class QDateEdit;
class QPushButton;
class TDM;

class TradingDateRules
{
public:
    explicit TradingDateRules(TDM &dm) : m_dm(dm) {}

    static inline const QString TooFarText =
        QStringLiteral("** ERROR **\r\rTrading Date cannot be set to more than 1 day prior to Today");

    // The refusal of a date more than one calendar day from today, either way; empty when it may be set.
    static QString refusal(const QDate &chosen, const QDate &today);
    // System.TradeDate; today when it was never set. Throws DbError.
    QDate stored() const;
    // Stores the date, sets GlobVars::TradingDate and writes the log row in one transaction, provided
    // the stored date is still shown (what stored() gave when the form showed it) and every tender is
    // cashed up. Returns empty on success, else why nothing was stored: the other station's change,
    // the incomplete cash-ups (logged, as the menu logs them), or "Error Updating\r\r" and the
    // server's text.
    QString save(const QDate &chosen, const QDate &shown);

    // ---- The trading date under its lock, for every write that depends on it ----
    // System.TradeDate as stored (invalid when never set), read inside the caller's transaction under the
    // trading date's own lock (SqlDialect::lockKeysSql): until the transaction ends, another station's
    // day end, cash-up or date change waits at the same read, and then reads what this one stored.
    // Throws DbError.
    static QDate lockedStored(const Database &db);
    // title, then why the work is refused when the trading date is found to be other than the one the
    // station acted on (expected): the day closed at another station, or the date set there.
    static QString changedElsewhere(const QString &title, const QDate &expected, const QDate &found);
    // Today by the data module's clock.
    QDate today() const;

private:
    TDM &m_dm;
};

class TfrmTradDate : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTradDate(TDM &dm, QWidget *parent = nullptr);

    QDateEdit *edtTradeDate = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormShow();
    void BtnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TradingDateRules m_rules;
    QDate m_shown; // the stored date as the form showed it
};

// Creates the dialog, shows it modally and frees it. True when a new date was stored.
bool ShowTradingDate(TDM &dm, QWidget *parent = nullptr);
