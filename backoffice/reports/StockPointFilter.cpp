/*
 * Department and stock-point picker, made fresh for each SelectStockPointDept call. FormShow names
 * the six point buttons from the System row and hides the unnamed ones, then DeptChoice::ask shows
 * the dialog and returns the department. stockPoint() turns the checked button into a number from
 * 1 to 6.
 */
#include "StockPointFilter.h"

#include "platform/Database.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TfrmStkPointFilter::TfrmStkPointFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStkPointFilter"));
    auto *layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    layout->addWidget(lblCaption);
    dept.build(this, QStringLiteral("Department Selection"));
    layout->addWidget(dept.box);
    auto *points = new QGroupBox(QStringLiteral("Stock Point Selection"), this);
    auto *pointLayout = new QVBoxLayout(points);
    for (QRadioButton *&b : rbPoint) {
        b = new QRadioButton(points);
        pointLayout->addWidget(b);
    }
    rbPoint[0]->setChecked(true);
    layout->addWidget(points);
    layout->addLayout(pickerButtons(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, &TfrmStkPointFilter::btnOKClick);
}

void TfrmStkPointFilter::FormShow(const Database &db)
{
    // Only the first row is read; with no row at all, every name is empty and every button is
    // hidden and disabled.
    QSqlQuery q = db.exec(QStringLiteral("SELECT BackPoint, SPoint1, SPoint2, SPoint3, SPoint4, SPoint5 FROM System"));
    const bool found = q.next();
    for (int i = 0; i < 6; ++i) {
        const QString name = found ? q.value(i).toString().trimmed() : QString();
        rbPoint[i]->setText(name);
        // A point without a name is not offered.
        rbPoint[i]->setEnabled(!name.isEmpty());
        rbPoint[i]->setVisible(!name.isEmpty());
    }
    // A point without a name cannot stay chosen: the first named one is taken instead.
    if (!rbPoint[stockPoint() - 1]->isEnabled())
        for (QRadioButton *b : rbPoint)
            if (b->isEnabled()) {
                // The buttons share one parent, so checking this one unchecks the hidden choice.
                // If no point has a name, rbPoint[0] stays checked and stockPoint() gives 1.
                b->setChecked(true);
                break;
            }
}

void TfrmStkPointFilter::btnOKClick()
{
    if (dept.check())
        accept();
}

int TfrmStkPointFilter::stockPoint() const
{
    // The first checked button wins, counted from 1: rbPoint[2] checked gives 3. It gives 1 when
    // none is checked.
    for (int i = 0; i < 6; ++i)
        if (rbPoint[i]->isChecked())
            return i + 1;
    return 1;
}

bool SelectStockPointDept(const Database &db, const QString &text, QString &dept, int &stockPoint)
{
    TfrmStkPointFilter form;
    form.FormShow(db);
    if (!form.dept.ask(form, form.lblCaption, db, text, dept))
        return false;
    // Set only after acceptance; a cancel leaves the caller's stockPoint untouched.
    stockPoint = form.stockPoint();
    return true;
}
