#pragma once
// TfrmTimeSaleChoice: the time-sales picker, "Summary for Period" or "Analysis by Date" and two
// calendars. On OK TimeSalesByDate is 0.0 for the summary, 1.0 by date, and the two days come back.

#include "ReportPickers.h"

#include <QDateTime>
#include <QDialog>

class QRadioButton;

class TfrmTimeSaleChoice : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTimeSaleChoice(QWidget *parent = nullptr);
    QRadioButton *rbSummary = nullptr, *rbByDate = nullptr;
    CalendarPair dates;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    void btnOKClick();
};

TfrmTimeSaleChoice *frmTimeSaleChoice();

bool SelectTimeSalesOptions(QDateTime &fromDate, QDateTime &toDate);
