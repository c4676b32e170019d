/*
 * A report filter is picked here by department, item, till point and operator, each with an "All"
 * box that disables its lookup, then dates and times. FormShow(db) must run before the dialog is
 * used: it keeps the Database pointer, ticks every All box, fills the lookups and resets the dates
 * and times. Picking a department while its All box is clear reloads the items for that
 * department; ticking All again reloads every item. On OK the choices are checked in order and the
 * first failure is shown while the dialog stays open; otherwise the filter goes to GlobVars.
 */
#include "ReportFilter.h"

#include "ReportPickers.h"
#include "common/GlobVars.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimeEdit>

namespace {
// Each row's first column as a string; the read is checked after the loop, so a read that stops
// early goes to throwIfReadFailed instead of passing as a short list.
QStringList column(const Database &db, const QString &sql, const QVariantList &values = {})
{
    QStringList names;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        names << q.value(0).toString();
    db.throwIfReadFailed(q);
    return names;
}
} // namespace

TfrmReportFilter::TfrmReportFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportFilter"));
    resize(550, 272);
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Each lookup row puts the caption in column 0, the box across columns 1 to 3 and its All box
    // in column 4; the box is disabled while All is ticked.
    auto lookupRow = [&](const QString &caption, QComboBox *&box, QCheckBox *&all, const QString &name) {
        box = new QComboBox(this);
        box->setObjectName(name);
        all = new QCheckBox(QStringLiteral("All"), this);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(box, row, 1, 1, 3);
        grid->addWidget(all, row, 4);
        connect(all, &QCheckBox::toggled, box, [box](bool on) { box->setEnabled(!on); });
        ++row;
    };
    lookupRow(QStringLiteral("Department"), cbDept, chkAllDept, QStringLiteral("cbDept"));
    lookupRow(QStringLiteral("Item"), cbItem, chkAllItem, QStringLiteral("cbItem"));
    lookupRow(QStringLiteral("Till Point"), cbTill, chkAllTill, QStringLiteral("cbTill"));
    lookupRow(QStringLiteral("Operator"), cbOperator, chkAllOperator, QStringLiteral("cbOperator"));
    // The date and time rows take two grid rows from row; the times' All box sits in column 4 of
    // the second, and row then moves past both.
    addDateTimeRows(this, grid, row, DateFrom, DateTo, TimeFrom, TimeTo);
    chkAllTimes = new QCheckBox(QStringLiteral("All"), this);
    grid->addWidget(chkAllTimes, row + 1, 4);
    row += 2;
    connect(chkAllTimes, &QCheckBox::toggled, this, [this](bool on) {
        TimeFrom->setEnabled(!on);
        TimeTo->setEnabled(!on);
    });
    grid->addLayout(pickerButtons(this, btnOK, btnCancel), row, 0, 1, 5);

    connect(chkAllDept, &QCheckBox::toggled, this, &TfrmReportFilter::deptAllChanged);
    // activated fires only on a user's choice, so FormShow's own index changes do not reload the
    // items.
    connect(cbDept, &QComboBox::activated, this, &TfrmReportFilter::deptChosen);
    connect(btnOK, &QPushButton::clicked, this, &TfrmReportFilter::btnOKClick);
}

void TfrmReportFilter::loadItems()
{
    // No database until FormShow has run, so a signal before then does nothing.
    if (!m_db)
        return;
    // A department counts only when its All box is clear and one is selected; its name is bound as
    // a value and matched through the dialect's case-ignoring comparison.
    const bool oneDept = !chkAllDept->isChecked() && cbDept->currentIndex() >= 0;
    fillLookup(cbItem, oneDept ? column(*m_db, QStringLiteral("SELECT StkDesc FROM Stock WHERE ") + m_db->dialect().equalsIgnoringCase(QStringLiteral("StkDept")) + QStringLiteral(" ORDER BY StkDesc"), {cbDept->currentText()})
                               : column(*m_db, QStringLiteral("SELECT StkDesc FROM Stock ORDER BY StkDesc")));
}

void TfrmReportFilter::deptAllChanged()
{
    // Ticking "All" again forgets the department and shows every item.
    if (chkAllDept->isChecked()) {
        // Clearing the selection means that unticking All later needs a fresh pick, which
        // btnOKClick insists on.
        cbDept->setCurrentIndex(-1);
        loadItems();
    }
}

void TfrmReportFilter::deptChosen()
{
    if (!chkAllDept->isChecked())
        loadItems();
}

void TfrmReportFilter::FormShow(const Database &db)
{
    m_db = &db;
    // m_db is set first, because ticking the department box can call loadItems through
    // deptAllChanged.
    for (QCheckBox *all : {chkAllDept, chkAllItem, chkAllTill, chkAllOperator, chkAllTimes})
        all->setChecked(true);
    fillLookup(cbDept, departmentNames(db));
    loadItems();
    // The tills that are set up as stations: PosStn holds a station number other than 0. Each is kept
    // with its number, which the sales carry; a station without a name is shown by its number.
    cbTill->clear();
    QSqlQuery q = db.exec(QStringLiteral("SELECT PosName, PosStn FROM PosCfg ORDER BY PosName"));
    while (q.next()) {
        const QString station = q.value(1).toString().trimmed();
        // A station that is empty, 0 or not a number gives 0 and is skipped; " 3 " is kept as "3",
        // shown as "Station 3" when it has no name.
        if (station.toInt() == 0)
            continue;
        const QString name = q.value(0).toString().trimmed();
        cbTill->addItem(name.isEmpty() ? QStringLiteral("Station ") + station : name, station);
    }
    db.throwIfReadFailed(q);
    // No till is preselected, so clearing its All box requires a choice.
    cbTill->setCurrentIndex(-1);
    fillLookup(cbOperator, column(db, QStringLiteral("SELECT Name FROM Users ORDER BY Name")));
    // Disabled explicitly: a box already ticked emits no toggled, so its lambda would not run.
    for (QComboBox *box : {cbDept, cbItem, cbTill, cbOperator})
        box->setEnabled(false);
    TimeFrom->setEnabled(false);
    TimeTo->setEnabled(false);
    DateFrom->setDate(pickerToday());
    DateTo->setDate(pickerToday());
    TimeFrom->setTime(QTime(0, 0, 1));
    TimeTo->setTime(QTime(23, 59, 59));
}

void TfrmReportFilter::btnOKClick()
{
    // The operator has no check here.
    if (!chkAllDept->isChecked() && cbDept->currentIndex() < 0)
        return pickerError(QStringLiteral("Please select a Department"), cbDept);
    if (!chkAllItem->isChecked() && cbItem->currentIndex() < 0)
        return pickerError(QStringLiteral("Please select an Inventory item"), cbItem);
    if (!chkAllTill->isChecked() && cbTill->currentIndex() < 0)
        return pickerError(QStringLiteral("Please select a Till Point"), cbTill);
    if (DateTo->date() < DateFrom->date())
        return pickerError(QStringLiteral("Incorrect date sequence"), DateFrom);
    if (TimeTo->time() < TimeFrom->time())
        return pickerError(QStringLiteral("Incorrect time sequence"), TimeFrom);

    // The whole name: a description cut short would match no sale.
    auto choice = [](QCheckBox *all, QComboBox *box) { return all->isChecked() ? QStringLiteral("All") : box->currentText(); };
    GlobVars::FilterDept = choice(chkAllDept, cbDept);
    GlobVars::FilterItem = choice(chkAllItem, cbItem);
    GlobVars::FilterTill = choice(chkAllTill, cbTill);
    // The station number kept as item data, not the shown name: "3" for "Station 3".
    GlobVars::FilterTillStation = chkAllTill->isChecked() ? QStringLiteral("All") : cbTill->currentData().toString();
    GlobVars::FilterAllTimes = chkAllTimes->isChecked();
    storeFilterPeriod(DateFrom, DateTo, TimeFrom, TimeTo);
    accept();
}

TfrmReportFilter *frmReportFilter()
{
    return pickerForm<TfrmReportFilter>();
}

bool SelectReportFilter(const Database &db, const QString &text)
{
    TfrmReportFilter &form = *frmReportFilter();
    form.setWindowTitle(QStringLiteral("Select filters for ") + text);
    // FormShow fills the lookups from db before the dialog runs.
    form.FormShow(db);
    return runPicker(form) == QDialog::Accepted;
}
