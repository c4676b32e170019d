#pragma once
// TfrmReportFilter: the report filter picker of the item detail turnover. Department, item, till point
// and operator each have a lookup box with an "All" box beside it, then the dates and the times with an
// "All" box for the times. On OK, FilterDept/Item/Till are "All" or the name chosen (at most 30
// characters), FilterAllTimes the times' box, and FilterDateFrom/To, FilterTimeFrom/To the edits;
// FilterFromText/ToText are left alone. The operator choice goes nowhere: no report filters by it.

#include <QDialog>

class Database;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;

class TfrmReportFilter : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReportFilter(QWidget *parent = nullptr);

    QComboBox *cbDept = nullptr, *cbItem = nullptr, *cbTill = nullptr, *cbOperator = nullptr;
    QCheckBox *chkAllDept = nullptr, *chkAllItem = nullptr, *chkAllTill = nullptr, *chkAllOperator = nullptr, *chkAllTimes = nullptr;
    QDateEdit *DateFrom = nullptr, *DateTo = nullptr;
    QTimeEdit *TimeFrom = nullptr, *TimeTo = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

    void FormShow(const Database &db);
    void btnOKClick();

private:
    void loadItems();
    void deptAllChanged();
    void deptChosen();
    const Database *m_db = nullptr;
};

TfrmReportFilter *frmReportFilter();

bool SelectReportFilter(const Database &db, const QString &text);
