/*
 * Time-sales picker: "Summary for Period" or "Analysis by Date", plus a pair of calendars.
 * SelectTimeSalesOptions resets the choice to the summary on each call and runs the form. On OK it
 * stores the mode in GlobVars::TimeSalesByDate as a number and returns both days at midnight.
 */
#include "TimeSalesFilter.h"

#include "common/GlobVars.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmTimeSaleChoice::TfrmTimeSaleChoice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTimeSaleChoice"));
    setWindowTitle(QStringLiteral("Time Sales Analysis"));
    resize(414, 299);
    auto *layout = new QVBoxLayout(this);
    auto *kind = new QGroupBox(this);
    auto *kindLayout = new QHBoxLayout(kind);
    rbSummary = new QRadioButton(QStringLiteral("Summary for Period"), kind);
    rbByDate = new QRadioButton(QStringLiteral("Analysis by Date"), kind);
    kindLayout->addWidget(rbSummary);
    kindLayout->addWidget(rbByDate);
    layout->addWidget(kind);
    layout->addWidget(dates.build(this));
    layout->addLayout(pickerButtons(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, &TfrmTimeSaleChoice::btnOKClick);
}

void TfrmTimeSaleChoice::btnOKClick()
{
    if (dates.check())
        accept();
}

TfrmTimeSaleChoice *frmTimeSaleChoice()
{
    return pickerForm<TfrmTimeSaleChoice>();
}

bool SelectTimeSalesOptions(QDateTime &fromDate, QDateTime &toDate)
{
    TfrmTimeSaleChoice &form = *frmTimeSaleChoice();
    // Reset on each call, so a "by date" choice from an earlier run does not carry over.
    form.rbSummary->setChecked(true);
    if (runPicker(form) != QDialog::Accepted)
        return false;
    // 1.0 means by date and 0.0 means summary; a cancel returns before this line and leaves the
    // earlier value in place.
    GlobVars::TimeSalesByDate = form.rbByDate->isChecked() ? 1.0 : 0.0;
    fromDate = form.dates.DateFrom->selectedDate().startOfDay();
    toDate = form.dates.DateTo->selectedDate().startOfDay();
    return true;
}
