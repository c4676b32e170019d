/*
 * Builds and runs the commission statement's picker: "All" or one rep chosen from a list of the
 * reps found on the invoices, plus a pair of calendars. SelectSalesRep first calls FormShow, which
 * reloads the list from the database and resets the choice to "All". It then runs the form and, on
 * acceptance only, writes the choice to GlobVars::SelectedSalesRep and the two picked days to the
 * caller's dates. FormShow has to run before each showing, or the list and choice are whatever
 * they were before.
 */
#include "SalesRepFilter.h"

#include "common/GlobVars.h"
#include "platform/Database.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TfrmSalesRepChoice::TfrmSalesRepChoice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSalesRepChoice"));
    setWindowTitle(QStringLiteral("Sales Rep Commision Statement"));
    auto *layout = new QVBoxLayout(this);
    auto *choice = new QHBoxLayout;
    rbAll = new QRadioButton(QStringLiteral("All"), this);
    rbSelect = new QRadioButton(QStringLiteral("Select Sales Rep"), this);
    choice->addWidget(rbAll);
    choice->addWidget(rbSelect);
    layout->addLayout(choice);
    lstReps = new QListWidget(this);
    lstReps->setObjectName(QStringLiteral("lstReps"));
    layout->addWidget(lstReps);
    layout->addWidget(dates.build(this));
    layout->addLayout(pickerButtons(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, &TfrmSalesRepChoice::btnOKClick);
}

void TfrmSalesRepChoice::FormShow(const Database &db)
{
    lstReps->clear();
    // Each rep once whatever the case of the name, as the commission report groups them.
    const QString rep = db.dialect().groupIgnoringCase(QStringLiteral("InvSalesRep"));
    // Grouped on the case-folded key and selected in one spelling, so "smith" and "Smith" on
    // different invoices give one list entry. Reps left blank are not offered.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + db.dialect().groupSpelling(QStringLiteral("InvSalesRep")) +
                          QStringLiteral(" FROM InvHead WHERE InvSalesRep <> '' GROUP BY ") + rep + QStringLiteral(" ORDER BY ") + rep);
    while (q.next())
        lstReps->addItem(q.value(0).toString());
    // A failed read ends the loop just as the last row does, so the failure is checked only after
    // the loop.
    db.throwIfReadFailed(q);
    // Every showing starts at "All", whatever was chosen before.
    rbAll->setChecked(true);
}

void TfrmSalesRepChoice::btnOKClick()
{
    // A failed date check returns without accept(), so the dialog stays open for a correction.
    if (!dates.check())
        return;
    if (rbSelect->isChecked() && !lstReps->currentItem())
        return pickerError(QStringLiteral("Please select a Sales Rep"), lstReps);
    accept();
}

TfrmSalesRepChoice *frmSalesRepChoice()
{
    return pickerForm<TfrmSalesRepChoice>();
}

bool SelectSalesRep(const Database &db, QDateTime &fromDate, QDateTime &toDate)
{
    TfrmSalesRepChoice &form = *frmSalesRepChoice();
    form.FormShow(db);
    const bool ok = runPicker(form) == QDialog::Accepted;
    // Cleared before the result is looked at, so a cancel leaves it empty;
    // ShowSalesCommissionReport then treats the empty value as "All".
    GlobVars::SelectedSalesRep.clear();
    if (!ok)
        return false;
    // The picked name is cut to its first 20 characters.
    GlobVars::SelectedSalesRep = form.rbSelect->isChecked() ? form.lstReps->currentItem()->text().left(20) : QStringLiteral("All");
    // Both ends are the start of the picked day, so the "to" date is midnight at the start of that
    // day, not its end.
    fromDate = form.dates.DateFrom->selectedDate().startOfDay();
    toDate = form.dates.DateTo->selectedDate().startOfDay();
    return true;
}
