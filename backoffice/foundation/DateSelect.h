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
    // The calendar, made at the first use (the picker is made at the start, and a calendar with its
    // month arrows costs as much as the rest of the start-up's forms); it opens on the day the picker was made.
    QCalendarWidget *dateNavigator();
    void setVisible(bool visible) override;

private:
    QCalendarWidget *m_dateNavigator = nullptr;
    QDate m_firstDay;
};

// The start-up instance the picker uses; the main routine creates it.
TfrmDateSelect *frmDateSelect();
void setFrmDateSelect(TfrmDateSelect *form);

bool SelectReportDate(const QString &what, QDate &chosenDate);
