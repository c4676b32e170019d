/*
 * Shared pieces that the report pickers are built from. These are a date source that tests can
 * replace, an error box that then moves the focus, the department list, and a modal run centred on
 * the screen. The widget groups (DeptChoice, CalendarPair, the OK/Cancel row and the date/time
 * grid rows) must have build() or their make function called before anything else reads their
 * pointers. storeFilterPeriod writes the chosen dates and times into GlobVars, where the reports
 * read the period.
 */
#include "ReportPickers.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"
#include "platform/Database.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QSqlQuery>
#include <QWidget>

const QString InvalidDateRangeText = QStringLiteral("Invalid date range chosen\r\rFROM date cannot be greater that TO date");

namespace {
// Empty means not pinned. Passing an empty function to setPickerClock therefore goes back to the
// program clock.
std::function<QDate()> pinnedToday;
}

QDate pickerToday()
{
    return pinnedToday ? pinnedToday() : TDM::programNow().date();
}

void setPickerClock(std::function<QDate()> today)
{
    pinnedToday = std::move(today);
}

void pickerError(const QString &text, QWidget *focus, bool wait)
{
    ShowNotify(text, 1, 1, wait);
    // With no focus target, only the box is shown.
    if (focus)
        focus->setFocus();
}

QStringList departmentNames(const Database &db)
{
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DeptName FROM Dept ORDER BY DeptName"));
    while (q.next())
        names << q.value(0).toString();
    // Checked after the loop, because next() returning false does not by itself tell the end of
    // the rows from a failed read.
    db.throwIfReadFailed(q);
    return names;
}

void fillLookup(QComboBox *box, const QStringList &names)
{
    box->clear();
    box->addItems(names);
    // Index -1 leaves no name chosen, which DeptChoice::check catches when a department is
    // required.
    box->setCurrentIndex(-1);
}

int runPicker(QDialog &dialog)
{
    // Falls back to the primary screen before the dialog has a screen; with neither, the dialog is
    // not moved.
    if (QScreen *screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        // The frame, title bar included, is centred, and its top-left is used because move()
        // places the frame.
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    return runModal(dialog);
}

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

void DeptChoice::build(QWidget *parent, const QString &title)
{
    box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    rbAllDepts = new QRadioButton(QStringLiteral("All Departments"), box);
    rbSelectDept = new QRadioButton(QStringLiteral("Select Department"), box);
    cbDept = new QComboBox(box);
    cbDept->setObjectName(QStringLiteral("cbDept"));
    layout->addWidget(rbAllDepts);
    layout->addWidget(rbSelectDept);
    layout->addWidget(cbDept);
    // The list is enabled exactly while "Select Department" is checked.
    QObject::connect(rbSelectDept, &QRadioButton::toggled, cbDept, &QComboBox::setEnabled);
}

void DeptChoice::reset(const Database &db)
{
    fillLookup(cbDept, departmentNames(db));
    rbAllDepts->setChecked(true);
    // Disabled explicitly, since toggled fires only on a change: if "Select Department" was
    // already off, checking "All Departments" sends no signal.
    cbDept->setEnabled(false);
}

bool DeptChoice::check() const
{
    // The error appears only when "Select Department" is on and the list still has index -1.
    if (rbSelectDept->isChecked() && cbDept->currentIndex() < 0) {
        pickerError(QStringLiteral("Please select a Department"), cbDept);
        return false;
    }
    return true;
}

QString DeptChoice::choice() const
{
    return rbSelectDept->isChecked() ? cbDept->currentText() : QStringLiteral("All");
}

bool DeptChoice::ask(QDialog &form, QLabel *caption, const Database &db, const QString &text, QString &dept)
{
    caption->setText(QStringLiteral("Select department for ") + text);
    reset(db);
    // Cleared before the dialog, so a cancelled picker leaves dept empty.
    dept.clear();
    if (runPicker(form) != QDialog::Accepted)
        return false;
    dept = choice();
    return true;
}

QWidget *CalendarPair::build(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each tuple holds the address of the member to fill, so one loop body builds both calendars.
    for (auto [calendar, caption, name] : {std::tuple{&DateFrom, "Date from", "DateFrom"}, std::tuple{&DateTo, "Date to", "DateTo"}}) {
        auto *column = new QVBoxLayout;
        *calendar = new QCalendarWidget(panel);
        (*calendar)->setObjectName(QLatin1String(name));
        (*calendar)->setFirstDayOfWeek(Qt::Monday);
        (*calendar)->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        (*calendar)->setSelectedDate(pickerToday());
        column->addWidget(new QLabel(QLatin1String(caption), panel));
        column->addWidget(*calendar);
        layout->addLayout(column);
    }
    return panel;
}

bool CalendarPair::check() const
{
    // Equal dates pass, which gives a one-day range.
    if (DateTo->selectedDate() < DateFrom->selectedDate()) {
        pickerError(InvalidDateRangeText);
        return false;
    }
    return true;
}

QHBoxLayout *pickerButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // OK is the default, so Enter presses it. Unlike Cancel, it is not connected here and the
    // caller wires it.
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

void addDateTimeRows(QWidget *parent, QGridLayout *grid, int row, QDateEdit *&dateFrom, QDateEdit *&dateTo, QTimeEdit *&timeFrom,
                     QTimeEdit *&timeTo)
{
    const auto label = [&](const char *caption, int r, int column) { grid->addWidget(new QLabel(QLatin1String(caption), parent), r, column); };
    // The dates go in columns 1 and 3 of row; their captions go in columns 0 and 2, added below.
    for (auto [edit, name, column] : {std::tuple{&dateFrom, "DateFrom", 1}, std::tuple{&dateTo, "DateTo", 3}}) {
        *edit = new QDateEdit(parent);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setCalendarPopup(true);
        (*edit)->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        grid->addWidget(*edit, row, column);
    }
    for (auto [edit, name, column] : {std::tuple{&timeFrom, "TimeFrom", 1}, std::tuple{&timeTo, "TimeTo", 3}}) {
        *edit = new QTimeEdit(parent);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        grid->addWidget(*edit, row + 1, column);
    }
    label("From Date", row, 0);
    label("To Date", row, 2);
    label("From Time", row + 1, 0);
    label("To Time", row + 1, 2);
}

void storeFilterPeriod(const QDateEdit *dateFrom, const QDateEdit *dateTo, const QTimeEdit *timeFrom, const QTimeEdit *timeTo)
{
    // Each date is stored at its midnight and the times separately. A picked 5 March becomes 5
    // March 00:00, whatever the time edits hold.
    GlobVars::FilterDateFrom = dateFrom->date().startOfDay();
    GlobVars::FilterDateTo = dateTo->date().startOfDay();
    GlobVars::FilterTimeFrom = timeFrom->time();
    GlobVars::FilterTimeTo = timeTo->time();
}
