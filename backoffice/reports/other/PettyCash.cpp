/*
 * A dialog that lists cash removals by date range and reason, then prints either the selected
 * voucher or a summary. LoadList reruns the petty-cash query and keeps both the rows and the
 * filter used. Both print handlers read those kept values rather than the controls, so they act on
 * the last list loaded. Each print handler puts its choice in shared static fields, hides and
 * accepts the dialog, then opens its report under the dialog's parent. ShowPettyCashPayouts builds
 * the dialog, calls FormShow to fill the reasons and the first list, then runs it modally.
 */
#include "PettyCash.h"

#include "OtherReports.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/ReportPickers.h"
#include "backoffice/reports/UReports.h"
#include "common/NumberFormat.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Only the widgets and connections are set up here; the reason list and the first load come from
// FormShow.
TfrmPettyCash::TfrmPettyCash(const Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Re-Print Petty Cash/Cash Removed Voucher"));
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    auto *choice = new QGridLayout;
    auto dateEdit = [this] {
        auto *edit = new QDateEdit(this);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return edit;
    };
    dtFrom = dateEdit();
    dtTo = dateEdit();
    cbReason = new QComboBox(this);
    choice->addWidget(new QLabel(QStringLiteral("From Date"), this), 0, 0);
    choice->addWidget(dtFrom, 0, 1);
    choice->addWidget(new QLabel(QStringLiteral("To Date"), this), 0, 2);
    choice->addWidget(dtTo, 0, 3);
    choice->addWidget(new QLabel(QStringLiteral("Reason"), this), 1, 0);
    choice->addWidget(cbReason, 1, 1, 1, 3);
    layout->addLayout(choice);
    grid = new QTableWidget(0, 5, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Station"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Reason"), QStringLiteral("Amount")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    layout->addWidget(grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPrintSelected = new QPushButton(QStringLiteral("Print Selected"), this);
    btnPrintSummary = new QPushButton(QStringLiteral("Print Summary"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *b : {btnPrintSelected, btnPrintSummary, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    dtFrom->setDate(pickerToday());
    dtTo->setDate(pickerToday());
    // Closing a date box or the reason list reloads the list.
    connect(dtFrom, &QDateEdit::editingFinished, this, &TfrmPettyCash::LoadList);
    connect(dtTo, &QDateEdit::editingFinished, this, &TfrmPettyCash::LoadList);
    // activated fires only when the user picks an item, so FormShow's own setCurrentIndex does not
    // reload; FormShow calls LoadList itself.
    connect(cbReason, &QComboBox::activated, this, &TfrmPettyCash::LoadList);
    connect(btnPrintSelected, &QPushButton::clicked, this, &TfrmPettyCash::btnPrintSelectedClick);
    connect(btnPrintSummary, &QPushButton::clicked, this, &TfrmPettyCash::btnPrintSummaryClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPettyCash::FormShow()
{
    dtFrom->setDate(pickerToday());
    dtTo->setDate(pickerToday());
    cbReason->clear();
    cbReason->addItems(OtherRules(m_db).pettyReasons());
    cbReason->setCurrentIndex(0);
    LoadList();
}

void TfrmPettyCash::LoadList()
{
    // With reversed dates the grid, m_rows and m_filter keep their last values, so the print
    // buttons still act on the last valid list.
    if (dtTo->date() < dtFrom->date()) {
        ShowNotify(QStringLiteral("Incorrect Date Sequence"), 1, 1, false);
        return;
    }
    // A blank reason text is stored as "All", so the summary and the query both mean every reason.
    m_filter = {dtFrom->date(), dtTo->date(), cbReason->currentText().isEmpty() ? QStringLiteral("All") : cbReason->currentText()};
    m_rows = OtherRules(m_db).pettyCash(m_filter);
    grid->setRowCount(m_rows.rowCount());
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        // Texts are in grid column order, and the amount in column 4 is right-aligned.
        const QStringList texts{m_rows.value(r, QStringLiteral("CPStation")).toString(), DateText::dayText(m_rows.value(r, QStringLiteral("CPDate")).toDate()),
                                m_rows.value(r, QStringLiteral("CPTime")).toString(), m_rows.value(r, QStringLiteral("CPReason")).toString(),
                                FormatFloat(QStringLiteral("### ##0.00"), m_rows.value(r, QStringLiteral("CPAmount")).toDouble())};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
}

void TfrmPettyCash::btnPrintSelectedClick()
{
    const int row = grid->currentRow();
    // A current row can remain after the selection is cleared, so an empty selection also counts
    // as no voucher chosen.
    if (row < 0 || row >= m_rows.rowCount() || grid->selectedItems().isEmpty()) {
        ShowNotify(QStringLiteral("Please select a voucher to print"), 1, 1, false);
        return;
    }
    // Grid rows are filled in m_rows order and the grid is not sorted, so the row index finds the
    // matching track number.
    UReports::PettyTrackNo = m_rows.value(row, QStringLiteral("CpTrackNo")).toString();
    lower();
    // The dialog is hidden and accepted before the voucher opens. The report is parented to the
    // dialog's parent because the dialog is a local object in ShowPettyCashPayouts.
    accept();
    ShowPettyCashVoucher(m_db, parentWidget());
}

void TfrmPettyCash::btnPrintSummaryClick()
{
    // An empty last list gives nothing to summarise, whatever the date boxes now show.
    if (m_rows.isEmpty()) {
        ShowNotify(QStringLiteral("No information to print"), 1, 1, false);
        return;
    }
    // The report dates and reason come from the kept filter, so they match the rows that were
    // listed.
    UReports::RepFromDate = m_filter.from.startOfDay();
    UReports::RepToDate = m_filter.to.startOfDay();
    GlobVars::PettyReasonText = m_filter.reason;
    lower();
    accept();
    ShowPettyCashSummaryReport(m_db, m_filter, parentWidget());
}

void ShowPettyCashPayouts(const Database &db, QWidget *parent)
{
    TfrmPettyCash form(db, parent);
    // FormShow must run before runModal so the reasons and the first list are already loaded when
    // the dialog opens.
    form.FormShow();
    runModal(form);
}
