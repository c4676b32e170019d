#pragma once
// TfrmPettyCash: "Re-Print Petty Cash/Cash Removed Voucher". The cash removed at the tills between two
// days, for one reason or all, newest first; "Print Selected" reprints the chosen voucher, "Print
// Summary" prints the list, "Cancel" closes. A to-date before the from-date says "Incorrect Date
// Sequence" and keeps the list shown.

#include "OtherRules.h"

#include <QDialog>

class Database;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

class TfrmPettyCash : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPettyCash(const Database &db, QWidget *parent = nullptr);

    QDateEdit *dtFrom = nullptr, *dtTo = nullptr;
    QComboBox *cbReason = nullptr;
    QTableWidget *grid = nullptr;
    QPushButton *btnPrintSelected = nullptr, *btnPrintSummary = nullptr, *btnCancel = nullptr;

    void FormShow();
    // Reloads the list for the dates and reason; refuses a to-date before the from-date.
    void LoadList();
    void btnPrintSelectedClick();
    void btnPrintSummaryClick();

    // The choice the list was last loaded with.
    const PettyCashFilter &filter() const { return m_filter; }

private:
    const Database &m_db;
    PettyCashFilter m_filter;
    ReportData m_rows;
};

// Creates the dialog, shows it modally and frees it.
void ShowPettyCashPayouts(const Database &db, QWidget *parent = nullptr);
