#pragma once
// TfrmStkPointFilter: a department and a stock point (1 the back store, 2 to 6 stock points 1 to 5),
// made for each call. The stock points are named from the settings row; one without a name cannot be
// chosen.

#include "ReportPickers.h"

#include <QDialog>
#include <array>

class QLabel;
class QRadioButton;

class TfrmStkPointFilter : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStkPointFilter(QWidget *parent = nullptr);
    QLabel *lblCaption = nullptr;
    DeptChoice dept;
    std::array<QRadioButton *, 6> rbPoint{};
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    void FormShow(const Database &db);
    void btnOKClick();
    int stockPoint() const;
};

bool SelectStockPointDept(const Database &db, const QString &text, QString &dept, int &stockPoint);
