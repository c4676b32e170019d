#pragma once
// TfrmStockFilter: the department picker of the stock reports ("All Departments" or one), made for
// each call.

#include "ReportPickers.h"

#include <QDialog>

class QLabel;

class TfrmStockFilter : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStockFilter(QWidget *parent = nullptr);
    QLabel *lblCaption = nullptr;
    DeptChoice dept;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    void btnOKClick();
};

bool SelectStockDept(const Database &db, const QString &text, QString &dept);
