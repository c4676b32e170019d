/*
 * Department picker for the stock reports, made fresh for each SelectStockDept call. DeptChoice
 * builds the filter box, checks it on OK, and through ask() shows the dialog and returns the
 * chosen department.
 */
#include "StockFilter.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmStockFilter::TfrmStockFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStockFilter"));
    auto *layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    layout->addWidget(lblCaption);
    dept.build(this, QStringLiteral("Report Filter"));
    layout->addWidget(dept.box);
    layout->addLayout(pickerButtons(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, &TfrmStockFilter::btnOKClick);
}

void TfrmStockFilter::btnOKClick()
{
    if (dept.check())
        accept();
}

bool SelectStockDept(const Database &db, const QString &text, QString &dept)
{
    TfrmStockFilter form;
    return form.dept.ask(form, form.lblCaption, db, text, dept);
}
