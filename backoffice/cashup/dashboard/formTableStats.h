#pragma once
// TfrmTableStats, the "Realtime Dashboard": the trading of one transaction date as the tills recorded
// it. "Summaries" holds five tabs (the closed invoices with their payment breakdown; payment modes,
// credits and cashiers; cash payouts; the graphical summary with its bars; the staff clockings), and
// "Month on Month Graph" compares the months of a year with the year before. Every list prints as a
// receipt slip, the graphical summary as an A4 page, the clockings export to "ClockingExport.txt" in the
// station folder, and a listed invoice can be reprinted through the invoice documents.
//
// It only reads; nothing refreshes by itself. A database failure of a refresh is shown and the
// dashboard keeps the figures it had.

#include "BarGraph.h"
#include "DashboardFigures.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDM;
class TRawPrint;
class TQRStandardPreview;
class DashboardSlips;

class TfrmTableStats : public QDialog
{
    Q_OBJECT
public:
    TfrmTableStats(TDM &dm, TRawPrint &printer, QWidget *parent = nullptr);
    ~TfrmTableStats() override;

    // The bill reprint of a listed invoice: the invoice documents' chooser and outputs (a test puts its
    // own here).
    std::function<void(int invNo)> ReprintBill;
    // Where "Export" writes "ClockingExport.txt": the station folder the program works in.
    QString exportFolder;

    // The figures of the last refresh, and the clockings shown.
    DashboardFigures figures;
    DashboardFigures::MonthGraph month;
    QVector<Clocking> clockOut, clockIn;
    int fullBarHeight() const { return m_fullBarHeight; }

    // ---- Components, named as on the old form ----
    QPushButton *DsFancyButton4 = nullptr; // "X"
    QTabWidget *PageControl = nullptr;     // "Summaries", "Month on Month Graph"
    QTabWidget *cxPageControl1 = nullptr;  // the five summary tabs
    QDateEdit *qDate = nullptr;
    QPushButton *btnSummary = nullptr;
    // Closed Invoices
    QTableWidget *InvHeadGrid = nullptr;
    QLabel *lblPt4 = nullptr, *lblPt5 = nullptr, *lblPt6 = nullptr;
    QLabel *lblCloseTot = nullptr, *lblOTCount = nullptr;
    QPushButton *btnTrans = nullptr, *btnUserOpts = nullptr;
    // Payments & Credits
    QTableWidget *PayModeGrid = nullptr, *CreditsGrid = nullptr, *WtrClGrid = nullptr;
    QPushButton *btnPayMode = nullptr, *btnCredits = nullptr, *btnWtrClStat = nullptr;
    // Cash Payouts
    QTableWidget *PayoutGrid = nullptr;
    QPushButton *btnPettyPrint = nullptr;
    // Graphical Summary
    BarGraph *AmountGraph = nullptr, *PayModeGraph = nullptr;
    QLabel *lblTOver = nullptr, *lblCost = nullptr, *lblProfit = nullptr, *lblDisc = nullptr, *lblVoid = nullptr, *lblOveride = nullptr;
    QLabel *lblCostA = nullptr, *lblGPA = nullptr;
    std::array<QLabel *, 6> lblPtp{};
    QTableWidget *gPayMode = nullptr, *StationSumm = nullptr, *WaiterSumm = nullptr, *Payouts = nullptr;
    QPushButton *btnPrintGraph = nullptr;
    // Clockings
    QTableWidget *ClockInGrid = nullptr, *ClockOutGrid = nullptr;
    QDateEdit *fromDate = nullptr, *toDate = nullptr;
    QPushButton *DsFancyButton6 = nullptr, *btnPrntClocks = nullptr, *btnExportClocking = nullptr;
    // Month on Month Graph
    QComboBox *cmbYear = nullptr;
    BarGraph *pgYoy = nullptr;
    QLabel *lblTbY = nullptr, *lblLbY = nullptr;
    QTableWidget *YearGrid = nullptr;

    // ---- What the events run ----
    void FormShow();
    void DoQuery();
    void DoYoYQuery();
    void ClockQuery();
    void cxPageControl1Change();
    // The slips; each returns true when it printed (a failure is shown with the spooler's text).
    bool btnTransClick();
    bool btnWtrClStatClick();
    bool btnPayModeClick();
    bool btnCreditsClick();
    bool btnPettyPrintClick();
    bool btnSummaryClick();
    bool btnPrntClocksClick();
    // Writes "ClockingExport.txt" whole; true when it did. Names the file could not hold exactly are listed
    // in a notice after it, a failure is shown.
    bool btnExportClockingClick();
    TQRStandardPreview *btnPrintGraphClick();
    void btnUserOptsClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildInvoicesTab();
    QWidget *buildPaymentsTab();
    QWidget *buildPayoutsTab();
    QWidget *buildGraphTab();
    QWidget *buildClockingsTab();
    QWidget *buildMonthTab();
    void showFigures();
    void showMonth();
    bool printSlip(const QStringList &lines);
    // One list of the slips under the header and footer, as one job.
    bool printList(QStringList (DashboardSlips::*list)() const);

    TDM &m_dm;
    TRawPrint &m_printer;
    int m_fullBarHeight = 0;
    bool m_showing = false;
};
