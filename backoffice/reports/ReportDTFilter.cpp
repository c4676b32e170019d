/*
 * A date range with optional times is picked here for reports to read back through the shared
 * GlobVars period. SelectDateTimeRange captions the form, resets it with FormShow and runs it. On
 * OK, btnOKClick checks the date order, stores the period with storeFilterPeriod and builds the
 * from and to display texts. FilterPeriod later turns that stored period into a ReportPeriod, so a
 * cancelled dialog leaves the previous choice in force.
 */
#include "ReportDTFilter.h"

#include "ReportPickers.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QTimeEdit>

TfrmReportDTFilter::TfrmReportDTFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportDTFilter"));
    resize(501, 191);
    auto *grid = new QGridLayout(this);
    addDateTimeRows(this, grid, 0, DateFrom, DateTo, TimeFrom, TimeTo);
    cbAllTimes = new QCheckBox(QStringLiteral("All times"), this);
    grid->addWidget(cbAllTimes, 2, 1);
    grid->addLayout(pickerButtons(this, btnOK, btnCancel), 3, 0, 1, 4);
    connect(cbAllTimes, &QCheckBox::toggled, this, &TfrmReportDTFilter::cbAllTimesClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmReportDTFilter::btnOKClick);
}

void TfrmReportDTFilter::FormShow()
{
    DateFrom->setDate(pickerToday());
    DateTo->setDate(pickerToday());
    cbAllTimes->setChecked(true);
    // Called directly because setChecked emits toggled only when the state changes; a box already
    // ticked would otherwise leave the times and their enabled state as they were.
    cbAllTimesClick();
}

void TfrmReportDTFilter::cbAllTimesClick()
{
    const bool all = cbAllTimes->isChecked();
    if (all) {
        TimeFrom->setTime(QTime(0, 0, 0));
        TimeTo->setTime(QTime(23, 59, 59));
    }
    TimeFrom->setEnabled(!all);
    TimeTo->setEnabled(!all);
}

void TfrmReportDTFilter::btnOKClick()
{
    // Only the dates are compared here; the times are not checked against each other.
    if (DateTo->date() < DateFrom->date()) {
        pickerError(QStringLiteral("Incorrect date sequence"), DateFrom);
        return;
    }
    storeFilterPeriod(DateFrom, DateTo, TimeFrom, TimeTo);
    const bool all = cbAllTimes->isChecked();
    // With All times the texts use the fixed "00:00" and "23:59" rather than the edits, which hold
    // 00:00:00 and 23:59:59; otherwise each is the day text, a space, then the short time.
    GlobVars::FilterFromText = DateText::sqlDayText(DateFrom->date()) + QLatin1Char(' ')
                               + (all ? QStringLiteral("00:00") : DateText::shortTimeText(TimeFrom->time()));
    GlobVars::FilterToText = DateText::sqlDayText(DateTo->date()) + QLatin1Char(' ')
                             + (all ? QStringLiteral("23:59") : DateText::shortTimeText(TimeTo->time()));
    accept();
}

TfrmReportDTFilter *frmReportDTFilter()
{
    return pickerForm<TfrmReportDTFilter>();
}

bool SelectDateTimeRange(const QString &text)
{
    TfrmReportDTFilter &form = *frmReportDTFilter();
    form.setWindowTitle(QStringLiteral("Select filters for ") + text);
    form.FormShow();
    return runPicker(form) == QDialog::Accepted;
}

ReportPeriod FilterPeriod()
{
    // Built from the GlobVars fields, not the dialog's edits, so it gives the last accepted
    // choice.
    return ReportPeriod::minutes(GlobVars::FilterDateFrom.date(), GlobVars::FilterTimeFrom, GlobVars::FilterDateTo.date(),
                                 GlobVars::FilterTimeTo);
}
