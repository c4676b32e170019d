#include "ReportDTFilter.h"

#include "ReportPickers.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>

TfrmReportDTFilter::TfrmReportDTFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportDTFilter"));
    resize(501, 191);
    auto *grid = new QGridLayout(this);
    auto dateEdit = [this](const QString &name) {
        auto *e = new QDateEdit(this);
        e->setObjectName(name);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return e;
    };
    auto timeEdit = [this](const QString &name) {
        auto *e = new QTimeEdit(this);
        e->setObjectName(name);
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return e;
    };
    DateFrom = dateEdit(QStringLiteral("DateFrom"));
    DateTo = dateEdit(QStringLiteral("DateTo"));
    TimeFrom = timeEdit(QStringLiteral("TimeFrom"));
    TimeTo = timeEdit(QStringLiteral("TimeTo"));
    cbAllTimes = new QCheckBox(QStringLiteral("All times"), this);
    grid->addWidget(new QLabel(QStringLiteral("From Date"), this), 0, 0);
    grid->addWidget(DateFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To Date"), this), 0, 2);
    grid->addWidget(DateTo, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("From Time"), this), 1, 0);
    grid->addWidget(TimeFrom, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("To Time"), this), 1, 2);
    grid->addWidget(TimeTo, 1, 3);
    grid->addWidget(cbAllTimes, 2, 1);
    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 4);
    connect(cbAllTimes, &QCheckBox::toggled, this, &TfrmReportDTFilter::cbAllTimesClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmReportDTFilter::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmReportDTFilter::FormShow()
{
    DateFrom->setDate(pickerToday());
    DateTo->setDate(pickerToday());
    cbAllTimes->setChecked(true);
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
    if (DateTo->date() < DateFrom->date()) {
        pickerError(QStringLiteral("Incorrect date sequence"), DateFrom);
        return;
    }
    GlobVars::FilterDateFrom = DateFrom->date().startOfDay();
    GlobVars::FilterDateTo = DateTo->date().startOfDay();
    GlobVars::FilterTimeFrom = TimeFrom->time();
    GlobVars::FilterTimeTo = TimeTo->time();
    const bool all = cbAllTimes->isChecked();
    GlobVars::FilterFromText = DateText::sqlDayText(DateFrom->date()) + QLatin1Char(' ')
                               + (all ? QStringLiteral("00:00") : DateText::shortTimeText(TimeFrom->time()));
    GlobVars::FilterToText = DateText::sqlDayText(DateTo->date()) + QLatin1Char(' ')
                             + (all ? QStringLiteral("23:59") : DateText::shortTimeText(TimeTo->time()));
    accept();
}

TfrmReportDTFilter *frmReportDTFilter()
{
    static QPointer<TfrmReportDTFilter> form;
    if (!form)
        form = new TfrmReportDTFilter;
    return form;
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
    return ReportPeriod::minutes(GlobVars::FilterDateFrom.date(), GlobVars::FilterTimeFrom, GlobVars::FilterDateTo.date(),
                                 GlobVars::FilterTimeTo);
}
