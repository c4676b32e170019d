#pragma once
// TfrmStkFiltSort: the stock list picker: a department ("All Departments" or one) and the sort order
// ("StkCode", "StkDesc" or "StkDept": the only column names a caller may sort by).

#include "ReportPickers.h"

#include <QDialog>

class QLabel;
class QRadioButton;

class TfrmStkFiltSort : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStkFiltSort(QWidget *parent = nullptr);
    QLabel *lblCaption = nullptr;
    DeptChoice dept;
    QRadioButton *rbStockCode = nullptr, *rbStockDesc = nullptr, *rbStockDept = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    void btnOKClick();
    QString sortColumn() const;
};

TfrmStkFiltSort *frmStkFiltSort();

bool SelectDeptAndSort(const Database &db, const QString &text, QString &dept, QString &sortColumn);
