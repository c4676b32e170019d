#pragma once
// TfrmDateSelect: the single-date picker. SelectReportDate captions it "Select date for " + What and
// returns true on OK with the chosen day; the calendar keeps its selection between calls.

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;

class TfrmDateSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDateSelect(QWidget *parent = nullptr);
    QLabel *lblCaption = nullptr;
    QCalendarWidget *DateNavigator = nullptr;
};

// The start-up instance the picker uses; the main routine creates it.
TfrmDateSelect *frmDateSelect();
void setFrmDateSelect(TfrmDateSelect *form);

bool SelectReportDate(const QString &what, QDate &chosenDate);
