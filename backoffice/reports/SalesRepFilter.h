#pragma once
// TfrmSalesRepChoice: the sales-rep picker of the commission statement: "All" or "Select Sales Rep"
// with the reps found on the invoices, and two calendars. SelectedSalesRep is emptied whenever the
// dialog closes and set on OK to "All" or the rep (at most 20 characters).

#include "ReportPickers.h"

#include <QDateTime>
#include <QDialog>

class QListWidget;
class QRadioButton;

class TfrmSalesRepChoice : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSalesRepChoice(QWidget *parent = nullptr);
    QRadioButton *rbAll = nullptr, *rbSelect = nullptr;
    QListWidget *lstReps = nullptr;
    CalendarPair dates;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    void FormShow(const Database &db);
    void btnOKClick();
};

TfrmSalesRepChoice *frmSalesRepChoice();

bool SelectSalesRep(const Database &db, QDateTime &fromDate, QDateTime &toDate);
