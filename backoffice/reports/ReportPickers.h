#pragma once
// What the date and filter pickers share: how they wait for their answer (the shared dialog hook, so
// tests fill them in and press their buttons without a person), today's date (a clock tests can pin),
// their validation box, and the department list they show.

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>

class Database;
class QComboBox;
class QWidget;

// "Invalid date range chosen\r\rFROM date cannot be greater that TO date", as the pickers with two
// calendars say it.
extern const QString InvalidDateRangeText;

// Today as the pickers preset it; tests pin it.
QDate pickerToday();
void setPickerClock(std::function<QDate()> today);

// A failed check: an error box with OK alone (closing itself unless wait), then the focus on the control.
void pickerError(const QString &text, QWidget *focus = nullptr, bool wait = false);

// Dept.DeptName in name order.
QStringList departmentNames(const Database &db);
// A lookup box of names without a choice made.
void fillLookup(QComboBox *box, const QStringList &names);

// Centres the dialog on its screen and waits for its answer (through the dialog hook when one is set).
int runPicker(QDialog &dialog);

// The picker's one form, made when first asked for and kept between uses.
template <class Form>
Form *pickerForm()
{
    static QPointer<Form> form;
    if (!form)
        form = new Form;
    return form;
}

class QGroupBox;
class QRadioButton;
class QCalendarWidget;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimeEdit;

// The department choice of the stock pickers: "All Departments", or "Select Department" with the list.
struct DeptChoice {
    QGroupBox *box = nullptr;
    QRadioButton *rbAllDepts = nullptr, *rbSelectDept = nullptr;
    QComboBox *cbDept = nullptr;

    void build(QWidget *parent, const QString &title);
    // On show: "All Departments" chosen, the list filled and disabled.
    void reset(const Database &db);
    // False (after "Please select a Department") when a department is to be chosen and none is.
    bool check() const;
    // "All" or the department.
    QString choice() const;
    // Captions the form "Select department for " + text, resets the choice and waits for the form's
    // answer; on OK dept is the choice, else empty.
    bool ask(QDialog &form, QLabel *caption, const Database &db, const QString &text, QString &dept);
};

// Two calendars "Date from" and "Date to", weeks starting on Monday, preset to today once.
struct CalendarPair {
    QCalendarWidget *DateFrom = nullptr, *DateTo = nullptr;
    QWidget *build(QWidget *parent);
    // False (after the date-range message) when "Date to" is before "Date from".
    bool check() const;
};

// The OK and Cancel buttons at the bottom right; Cancel rejects.
QHBoxLayout *pickerButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);

// "From Date" and "To Date" on grid row row, "From Time" and "To Time" on the next, in columns 0-3:
// dates dd/MM/yyyy with a calendar, times HH:mm:ss.
void addDateTimeRows(QWidget *parent, QGridLayout *grid, int row, QDateEdit *&dateFrom, QDateEdit *&dateTo, QTimeEdit *&timeFrom,
                     QTimeEdit *&timeTo);
// The chosen period, where the turnover lists read it: GlobVars::FilterDateFrom/To and FilterTimeFrom/To.
void storeFilterPeriod(const QDateEdit *dateFrom, const QDateEdit *dateTo, const QTimeEdit *timeFrom, const QTimeEdit *timeTo);
