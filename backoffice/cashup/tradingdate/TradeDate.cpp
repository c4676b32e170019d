/*
 * Lets the user move the trading date by at most one day and stores it. TradingDateRules holds the
 * checks and the write. refusal allows only yesterday, today or tomorrow. stored reads the current
 * value. save rewrites it inside a transaction after locking, but only if the value is still the
 * one the form showed and no waiter is left uncashed. TfrmTradDate reads the stored date into
 * m_shown on each show and passes it back to save as the value it expects. GlobVars::TradingDate
 * is updated whenever save finds a different date or writes a new one.
 */
#include "TradeDate.h"

#include "backoffice/cashup/OpenTenders.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdlib>

// With today 10 March, the 9th, 10th and 11th pass and the 12th (daysTo 2) gets TooFarText. An
// invalid date is refused too.
QString TradingDateRules::refusal(const QDate &chosen, const QDate &today)
{
    // Calendar days: late in the evening tomorrow is still one day away, not a fraction of one.
    if (!chosen.isValid() || std::llabs(today.daysTo(chosen)) > 1)
        return TooFarText;
    return QString();
}

QDate TradingDateRules::today() const
{
    return m_dm.Now().date();
}

QDate TradingDateRules::stored() const
{
    const QDate date = SqlDates::toDate(m_dm.DBConnect.scalar(QStringLiteral("SELECT TradeDate FROM System")));
    // An empty or unreadable stored date counts as today, so the form opens on today.
    return date.isValid() ? date : today();
}

QDate TradingDateRules::lockedStored(const Database &db)
{
    // The lock only these writers take: the tills, which update the settings row's counters as they
    // sell, never wait on it.
    db.exec(db.dialect().lockKeysSql(QStringLiteral("System")));
    // Unlike stored, this keeps an empty value invalid; save decides what that means.
    return SqlDates::toDate(db.scalar(QStringLiteral("SELECT TradeDate FROM System")));
}

// Given expected 10 March and found 11 March, the text says the day is already closed. An earlier
// found date says it was set meanwhile, and an invalid one says it was cleared.
QString TradingDateRules::changedElsewhere(const QString &title, const QDate &expected, const QDate &found)
{
    QString why;
    if (expected.isValid() && found.isValid() && found > expected)
        why = QStringLiteral("Another station has moved the trading date on to ") + DateText::dayText(found) + QStringLiteral(": trading day ") +
              DateText::dayText(expected) + QStringLiteral(" is already closed.");
    else if (found.isValid())
        why = QStringLiteral("Another station has set the trading date to ") + DateText::dayText(found) + QStringLiteral(" meanwhile.");
    else
        why = QStringLiteral("Another station has cleared the trading date meanwhile.");
    return title + QStringLiteral("\r\r") + why + QStringLiteral("\rNothing was changed");
}

QString TradingDateRules::save(const QDate &chosen, const QDate &shown)
{
    Database &db = m_dm.DBConnect;
    try {
        Transaction transaction(db);
        const QDate found = lockedStored(db);
        // An empty stored date is compared as today, the same value stored would have put in the
        // form.
        const QDate now = found.isValid() ? found : today();
        // The check is against what the form showed, not the chosen date. A change by another
        // station since then stops the save and brings the global date up to the stored one.
        if (now != shown) {
            GlobVars::TradingDate = now;
            return changedElsewhere(QStringLiteral("Trading Date not updated"), shown, now);
        }
        // A till may have taken a tender since the menu checked: its waiter is not cashed up yet.
        if (!UncashedWaiters(db).isEmpty()) {
            m_dm.AddLogEntry(5, QStringLiteral("Trading Date update aborted. Incomplete Cashups detected"), GlobVars::CurrentUser, GlobVars::CurrentUser,
                             QStringLiteral("Trading Date"));
            // The date is left as found. The transaction is committed after the refusal is logged.
            transaction.commit();
            return QStringLiteral("Cannot update Trading Date\r\rIncomplete Cashups detected");
        }
        // Stored as the start of the chosen day.
        db.exec(QStringLiteral("UPDATE System SET TradeDate = ?"), {chosen.startOfDay()});
        m_dm.AddLogEntry(5, QStringLiteral("Trading Date updated to ") + DateText::dayText(chosen), GlobVars::CurrentUser,
                         GlobVars::CurrentUser, QStringLiteral("Trading Date"));
        transaction.commit();
    } catch (const DbError &e) {
        // Any database failure from the lock to the commit ends here, and GlobVars::TradingDate is
        // left alone.
        return QStringLiteral("Error Updating\r\r") + e.message();
    }
    // Set only once the commit has succeeded.
    GlobVars::TradingDate = chosen;
    return QString();
}

TfrmTradDate::TfrmTradDate(TDM &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_rules(dm)
{
    setObjectName(QStringLiteral("frmTradDate"));
    setWindowTitle(QStringLiteral("Update Trading Date"));
    setFixedSize(313, 178);

    auto *caption = new QLabel(QStringLiteral("Trading Date"), this);
    QFont bigger = caption->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    bigger.setBold(true);
    caption->setFont(bigger);
    edtTradeDate = new QDateEdit(this);
    edtTradeDate->setObjectName(QStringLiteral("edtTradeDate"));
    edtTradeDate->setDisplayFormat(DateText::DayFormat);
    edtTradeDate->setCalendarPopup(true);
    edtTradeDate->setFont(bigger);
    edtTradeDate->setMinimumHeight(34);

    BtnOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {BtnOK, btnCancel})
        button->setMinimumSize(110, 40);
    connect(BtnOK, &QPushButton::clicked, this, &TfrmTradDate::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->addWidget(caption);
    layout->addWidget(edtTradeDate);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TfrmTradDate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so reopening the form rereads the stored date.
    FormShow();
}

void TfrmTradDate::FormShow()
{
    QDate shown;
    // A failed read is shown and the form falls back to today. m_shown is then today, so save
    // refuses if a different date is actually stored.
    if (!showingDbErrors([&] { shown = m_rules.stored(); }))
        shown = m_rules.today();
    m_shown = shown;
    edtTradeDate->setDate(shown);
}

void TfrmTradDate::BtnOKClick()
{
    const QDate chosen = edtTradeDate->date();
    // Checked before the database is touched.
    const QString refused = TradingDateRules::refusal(chosen, m_rules.today());
    if (!refused.isEmpty()) {
        ShowNotify(refused, 1, 1, true);
        return;
    }
    const QString failure = m_rules.save(chosen, m_shown);
    if (!failure.isEmpty()) {
        // Nothing was stored: the form stays open to try again or cancel, showing the date another
        // station stored meanwhile, if one did.
        ShowNotify(failure, 1, 1, true);
        QDate stored;
        // The form is reloaded only when the stored date differs from the one shown. After a
        // refusal for uncashed waiters or a database error, the editor keeps the user's choice for
        // another try.
        if (showingDbErrors([&] { stored = m_rules.stored(); }) && stored != m_shown)
            FormShow();
        return;
    }
    accept();
}

bool ShowTradingDate(TDM &dm, QWidget *parent)
{
    TfrmTradDate form(dm, parent);
    // True only when a date was saved; Cancel returns false.
    return runModal(form) == QDialog::Accepted;
}
