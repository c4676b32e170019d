#pragma once
// TfrmMonthYear: the month picker. The year steps with two arrows; twelve month buttons "Jan" to
// "Dec". On OK the month runs from its first day at 00:00 to its last day at 23:59:59.999.

#include <QDateTime>
#include <QDialog>
#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;

class TfrmMonthYear : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMonthYear(QWidget *parent = nullptr);
    QLabel *lblHeading = nullptr, *lblYear = nullptr;
    QToolButton *btnPrevYear = nullptr, *btnNextYear = nullptr;
    std::array<QToolButton *, 12> btnMonth{};
    QButtonGroup *months = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    int year = 0;

    void FormShow();
    void setYear(int value);
    void btnOKClick();

    QDateTime fromDate, toDate; // the month chosen, set on OK
};

TfrmMonthYear *frmMonthYear();

bool SelectMonthYear(const QString &heading, QDateTime &fromDate, QDateTime &toDate);
