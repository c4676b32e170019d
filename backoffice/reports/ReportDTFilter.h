#pragma once
// TfrmReportDTFilter: the date-and-time picker of the turnover lists. SelectDateTimeRange captions it
// "Select filters for " + the text and on OK leaves the period in FilterDateFrom/To, FilterTimeFrom/To
// and the display texts FilterFromText/ToText ("yyyy-MM-dd HH:mm"; "00:00" and "23:59" with All times).
//
// Reports query the period through FilterPeriod(): a half-open range bound as two values that holds
// the whole last minute, so a sale at 23:59:30 is in a period that ends at 23:59. The texts are for
// titles only and never go into SQL.

#include "ReportPeriod.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;

class TfrmReportDTFilter : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReportDTFilter(QWidget *parent = nullptr);

    QDateEdit *DateFrom = nullptr, *DateTo = nullptr;
    QTimeEdit *TimeFrom = nullptr, *TimeTo = nullptr;
    QCheckBox *cbAllTimes = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

    void FormShow();
    void cbAllTimesClick();
    void btnOKClick();
};

TfrmReportDTFilter *frmReportDTFilter();

bool SelectDateTimeRange(const QString &text);

// The period of the last date-and-time choice: from the first minute to the end of the last one.
ReportPeriod FilterPeriod();
