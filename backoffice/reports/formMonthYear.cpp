/*
 * A modal month picker: the year steps with two arrow buttons, one of twelve exclusive month
 * buttons is checked, and OK turns the choice into the first and last instants of that month.
 * SelectMonthYear drives it by taking the form from frmMonthYear, setting the heading, calling
 * FormShow to reset it to today's year and month, running it, and copying fromDate and toDate out
 * only when it was accepted. Every change of year goes through setYear, which keeps the year field
 * and its label in step.
 */
#include "formMonthYear.h"

#include "ReportPickers.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmMonthYear::TfrmMonthYear(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMonthYear"));
    setWindowTitle(QStringLiteral("Month & Year Selection"));
    resize(228, 231);
    auto *layout = new QVBoxLayout(this);
    lblHeading = new QLabel(this);
    lblHeading->setAlignment(Qt::AlignCenter);
    lblHeading->setWordWrap(true);
    layout->addWidget(lblHeading);
    auto *bar = new QHBoxLayout;
    btnPrevYear = new QToolButton(this);
    btnPrevYear->setArrowType(Qt::LeftArrow);
    btnNextYear = new QToolButton(this);
    btnNextYear->setArrowType(Qt::RightArrow);
    lblYear = new QLabel(this);
    lblYear->setAlignment(Qt::AlignCenter);
    QFont bold = lblYear->font();
    bold.setBold(true);
    lblYear->setFont(bold);
    bar->addWidget(btnPrevYear);
    bar->addWidget(lblYear, 1);
    bar->addWidget(btnNextYear);
    layout->addLayout(bar);
    auto *grid = new QGridLayout;
    months = new QButtonGroup(this);
    months->setExclusive(true);
    static const char *names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m) {
        btnMonth[m] = new QToolButton(this);
        btnMonth[m]->setText(QLatin1String(names[m]));
        btnMonth[m]->setCheckable(true);
        btnMonth[m]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The ids run from 1 to 12, so checkedId() is the calendar month that QDate expects.
        months->addButton(btnMonth[m], m + 1);
        // With m / 3 as the row and m % 3 as the column, the buttons form four rows of three: Jan,
        // Feb and Mar on row 0, and Oct, Nov and Dec on row 3.
        grid->addWidget(btnMonth[m], m / 3, m % 3);
    }
    layout->addLayout(grid);
    layout->addLayout(pickerButtons(this, btnOK, btnCancel));
    connect(btnPrevYear, &QToolButton::clicked, this, [this] { setYear(year - 1); });
    connect(btnNextYear, &QToolButton::clicked, this, [this] { setYear(year + 1); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmMonthYear::btnOKClick);
}

void TfrmMonthYear::setYear(int value)
{
    year = value;
    lblYear->setText(QString::number(year));
}

void TfrmMonthYear::FormShow()
{
    const QDate today = pickerToday();
    setYear(today.year());
    // today.month() runs from 1 to 12, giving indexes 0 to 11; since the group is exclusive,
    // checking this button clears a month left checked from an earlier run.
    btnMonth[today.month() - 1]->setChecked(true);
}

void TfrmMonthYear::btnOKClick()
{
    // checkedId() is -1 when no button is checked, which makes the date invalid and leads to the
    // error below.
    const QDate first(year, months->checkedId(), 1);
    if (!first.isValid()) {
        pickerError(QStringLiteral("Error in choosing a Month/Year"), nullptr, true);
        return;
    }
    fromDate = first.startOfDay();
    // For February 2024, daysInMonth() is 29, so toDate is 2024-02-29 23:59:59.999.
    toDate = QDateTime(QDate(year, first.month(), first.daysInMonth()), QTime(23, 59, 59, 999));
    accept();
}

TfrmMonthYear *frmMonthYear()
{
    return pickerForm<TfrmMonthYear>();
}

bool SelectMonthYear(const QString &heading, QDateTime &fromDate, QDateTime &toDate)
{
    // FormShow runs before each showing, so a year or month left from an earlier run is replaced
    // by today's.
    TfrmMonthYear &form = *frmMonthYear();
    form.lblHeading->setText(heading);
    form.FormShow();
    if (runPicker(form) != QDialog::Accepted)
        return false;
    fromDate = form.fromDate;
    toDate = form.toDate;
    return true;
}
