#pragma once
// TfrmTradDate, "Update Trading Date": the manager sets the trading date by hand, at most one calendar
// day either side of today. The new date is stored in System.TradeDate, mirrored in GlobVars::TradingDate
// and logged, all or nothing: a save that fails changes neither the stored date, the date in memory nor
// the log, and says why.
//
// The main window's System > "Trading Date" refuses first while tenders are not cashed up, then:
//     ShowTradingDate(dm, mainWindow);

#include <QDate>
#include <QDialog>
#include <QString>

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
    // Stores the date, sets GlobVars::TradingDate and writes the log row in one transaction. Returns
    // empty on success, else "Error Updating\r\r" and the server's text (nothing changed).
    QString save(const QDate &chosen);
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
};

// Creates the dialog, shows it modally and frees it. True when a new date was stored.
bool ShowTradingDate(TDM &dm, QWidget *parent = nullptr);
