/*
 * Department and sort-order picker for the stock list. SelectDeptAndSort takes the form from
 * frmStkFiltSort and lets DeptChoice::ask show it and hand back the department. Only after
 * acceptance does it read the sort column from the three radio buttons.
 */
#include "StockFilterSort.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmStkFiltSort::TfrmStkFiltSort(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStkFiltSort"));
    auto *layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    layout->addWidget(lblCaption);
    dept.build(this, QStringLiteral("Report Filter"));
    layout->addWidget(dept.box);
    auto *sort = new QGroupBox(QStringLiteral("Sort by"), this);
    auto *sortLayout = new QVBoxLayout(sort);
    rbStockCode = new QRadioButton(QStringLiteral("Stock Code"), sort);
    rbStockDesc = new QRadioButton(QStringLiteral("Stock Description"), sort);
    rbStockDept = new QRadioButton(QStringLiteral("Stock Department"), sort);
    // Stock code is the default; it is set here, in the constructor, and not again on each
    // showing.
    rbStockCode->setChecked(true);
    for (QRadioButton *b : {rbStockCode, rbStockDesc, rbStockDept})
        sortLayout->addWidget(b);
    layout->addWidget(sort);
    layout->addLayout(pickerButtons(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, &TfrmStkFiltSort::btnOKClick);
}

void TfrmStkFiltSort::btnOKClick()
{
    if (dept.check())
        accept();
}

QString TfrmStkFiltSort::sortColumn() const
{
    // Only one of the three fixed column names ever comes back, never any text the user typed;
    // with neither of the other two checked it is StkCode.
    return rbStockDesc->isChecked() ? QStringLiteral("StkDesc") : rbStockDept->isChecked() ? QStringLiteral("StkDept") : QStringLiteral("StkCode");
}

TfrmStkFiltSort *frmStkFiltSort()
{
    return pickerForm<TfrmStkFiltSort>();
}

bool SelectDeptAndSort(const Database &db, const QString &text, QString &dept, QString &sortColumn)
{
    TfrmStkFiltSort &form = *frmStkFiltSort();
    if (!form.dept.ask(form, form.lblCaption, db, text, dept))
        return false;
    // Reached only on acceptance; a cancel leaves the caller's sortColumn as it was.
    sortColumn = form.sortColumn();
    return true;
}
