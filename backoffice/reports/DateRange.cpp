/*
 * Builds the date-range dialog that reports use and runs it. The dialog holds two Monday-first
 * calendars, an optional department panel, an optional zero-level check box and an OK/Cancel row,
 * each in a fixed-height panel. SelectDateRange fills the department list and shows at most one
 * optional panel. It then sizes the window to the panels shown, runs the form and copies the
 * choices into the caller's variables.
 */
#include "DateRange.h"

#include "ReportPickers.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both calendars share this set-up: the week starts on Monday, there is no week-number column, and
// the calendar opens on pickerToday().
QCalendarWidget *calendar(QWidget *parent, const QString &name)
{
    auto *c = new QCalendarWidget(parent);
    c->setObjectName(name);
    c->setFirstDayOfWeek(Qt::Monday);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    c->setSelectedDate(pickerToday());
    return c;
}

// Puts a caption above a field with no margins, so the two calendars line up side by side inside
// pnlDates.
QWidget *labelled(QWidget *parent, const QString &caption, QWidget *field)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, box));
    layout->addWidget(field);
    return box;
}

} // namespace

TfrmDateRange::TfrmDateRange(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDateRange"));
    setWindowTitle(QStringLiteral("Select Date"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    pnlDates = new QWidget(this);
    pnlDates->setFixedHeight(DatesHeight);
    auto *dates = new QHBoxLayout(pnlDates);
    dates->setContentsMargins(0, 0, 0, 0);
    DateFrom = calendar(pnlDates, QStringLiteral("DateFrom"));
    DateTo = calendar(pnlDates, QStringLiteral("DateTo"));
    dates->addWidget(labelled(pnlDates, QStringLiteral("Date from"), DateFrom));
    dates->addWidget(labelled(pnlDates, QStringLiteral("Date to"), DateTo));
    layout->addWidget(pnlDates);

    pnlDept = new QWidget(this);
    pnlDept->setFixedHeight(DeptHeight);
    auto *dept = new QVBoxLayout(pnlDept);
    rbAllDepts = new QRadioButton(QStringLiteral("All Departments"), pnlDept);
    rbSelectDepts = new QRadioButton(QStringLiteral("Select Departments"), pnlDept);
    // The two radio buttons share pnlDept as parent, so Qt makes them exclusive; All Departments
    // starts checked.
    rbAllDepts->setChecked(true);
    cbDept = new QComboBox(pnlDept);
    cbDept->setObjectName(QStringLiteral("cbDept"));
    dept->addWidget(rbAllDepts);
    dept->addWidget(rbSelectDepts);
    dept->addWidget(cbDept);
    layout->addWidget(pnlDept);

    pnlZero = new QWidget(this);
    pnlZero->setFixedHeight(ZeroHeight);
    auto *zero = new QVBoxLayout(pnlZero);
    cbZeroFilter = new QCheckBox(QStringLiteral("Exclude 0 Level/Sold/Bought/Adjusted"), pnlZero);
    zero->addWidget(cbZeroFilter);
    layout->addWidget(pnlZero);

    pnlButtons = new QWidget(this);
    pnlButtons->setFixedHeight(ButtonsHeight);
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnOK = new QPushButton(QStringLiteral("OK"), pnlButtons);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlButtons);
    btnOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addWidget(pnlButtons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmDateRange::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDateRange::btnOKClick()
{
    // Equal days pass, and only an end before the start is refused. The dialog stays open so the
    // user can correct it: from the 5th to the 4th shows InvalidDateRangeText and returns without
    // accept().
    if (DateTo->selectedDate() < DateFrom->selectedDate()) {
        pickerError(InvalidDateRangeText);
        return;
    }
    accept();
}

TfrmDateRange *frmDateRange()
{
    return pickerForm<TfrmDateRange>();
}

bool SelectDateRange(const Database &db, const QString &text, bool showDept, bool showZeroFilter, QDateTime &fromDate, QDateTime &toDate,
                     QString &dept, bool &excludeZero)
{
    TfrmDateRange &form = *frmDateRange();
    fillLookup(form.cbDept, departmentNames(db));
    // The panels, title, height and check box are reset on every call, so no earlier call's layout
    // carries over; the calendars keep their dates.
    form.pnlDept->hide();
    form.pnlZero->hide();
    // While the zero panel stays hidden the box stays checked, so excludeZero comes back true;
    // only a shown panel starts unchecked.
    form.cbZeroFilter->setChecked(true);
    form.pnlButtons->show();
    int height = TfrmDateRange::DatesHeight + TfrmDateRange::ButtonsHeight;
    // showDept takes priority: when both flags are set, only the department panel is shown.
    if (showDept) {
        form.setWindowTitle(QStringLiteral("Select date/dept for ") + text);
        form.pnlDept->show();
        height += TfrmDateRange::DeptHeight;
    } else if (showZeroFilter) {
        form.setWindowTitle(QStringLiteral("Select date/filter for ") + text);
        form.cbZeroFilter->setChecked(false);
        form.pnlZero->show();
        height += TfrmDateRange::ZeroHeight;
    } else {
        form.setWindowTitle(QStringLiteral("Select date for ") + text);
    }
    // Worked heights: dates only gives 175 + 37 + 40 = 252, with departments 362, with the zero
    // filter 319.
    form.setFixedHeight(height + 40);
    // On Cancel the caller's out-parameters are left as they were.
    if (runPicker(form) != QDialog::Accepted)
        return false;
    fromDate = form.DateFrom->selectedDate().startOfDay();
    toDate = form.DateTo->selectedDate().startOfDay();
    // This is the combo's current text whenever it has a current item, whichever radio button is
    // set; it is empty when the combo has no current item.
    dept = form.cbDept->currentIndex() >= 0 ? form.cbDept->currentText() : QString();
    excludeZero = form.cbZeroFilter->isChecked();
    return true;
}
