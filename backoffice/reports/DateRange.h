#pragma once
// TfrmDateRange: the date-range picker most reports ask first. SelectDateRange captions it by what it
// shows ("Select date for ", "Select date/dept for ", "Select date/filter for " + the text), and on OK
// gives the two days (at 00:00), the department chosen (empty when none) and the zero-filter box.
// The form lives for the run, so the calendars keep the last dates chosen.

#include <QDateTime>
#include <QDialog>

class Database;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TfrmDateRange : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDateRange(QWidget *parent = nullptr);

    static constexpr int DatesHeight = 175, DeptHeight = 110, ZeroHeight = 67, ButtonsHeight = 37;

    QWidget *pnlDates = nullptr, *pnlDept = nullptr, *pnlZero = nullptr, *pnlButtons = nullptr;
    QCalendarWidget *DateFrom = nullptr, *DateTo = nullptr;
    QRadioButton *rbAllDepts = nullptr, *rbSelectDepts = nullptr;
    QComboBox *cbDept = nullptr;
    QCheckBox *cbZeroFilter = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

    void btnOKClick();
};

TfrmDateRange *frmDateRange();

bool SelectDateRange(const Database &db, const QString &text, bool showDept, bool showZeroFilter, QDateTime &fromDate, QDateTime &toDate,
                     QString &dept, bool &excludeZero);
