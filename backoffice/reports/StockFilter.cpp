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
    form.lblCaption->setText(QStringLiteral("Select department for ") + text);
    form.dept.reset(db);
    dept.clear();
    if (runPicker(form) != QDialog::Accepted)
        return false;
    dept = form.dept.choice();
    return true;
}
