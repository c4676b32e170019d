#pragma once
// TfrmDashBoardRep, "Dashboard Print": the dashboard's graphical summary on one A4 landscape page. Every
// shape keeps its proportion to the dashboard's turnover bar: the turnover shape prints at its full
// design height and each other shape at its bar's share of the turnover bar, so a cost above the
// turnover prints taller than the turnover. Beside them the amounts, the payment modes, and the till,
// cashier and payout summaries as the dashboard lists them.

#include "backoffice/reports/engine/ReportEngine.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <utility>

// What the print takes from the dashboard as it stands.
struct DashboardPrintInput {
    std::array<int, 6> summaryBars{}; // brTOver, brCost, brProfit, brDisc, brVoid, brOveride (pixels)
    std::array<int, 6> payBars{};     // btPt1 .. btPt6
    std::array<QString, 6> amounts;   // lblTOver, lblCost, lblProfit, lblDisc, lblVoid, lblOveride
    std::array<QString, 6> payLabels; // lblPtp1 .. lblPtp6
    QString costPercent, gpPercent;   // lblCostA, lblGPA
    QString company;
    QDate tradingDate; // the dashboard's transaction date
    using Lines = QVector<std::pair<QString, QString>>;
    Lines stations, users, payModes, payouts; // StationSumm, WaiterSumm, gPayMode, Payouts
};

class TfrmDashBoardRep
{
public:
    // The shapes' design: the turnover shape's height and the line its shapes stand on (mm).
    static constexpr double DesignHeight = 60.0;
    static constexpr double DesignTop = 22.0;

    // The heights the shapes print at, in tenths of a millimetre: shpTurn .. shpOverrides, shpPt1 .. shpPt6.
    std::array<int, 6> summaryShapes{};
    std::array<int, 6> payShapes{};

    QString reportTitle() const { return QStringLiteral("Dashboard Print"); }
    ReportDocument prepare(const DashboardPrintInput &input, const QDateTime &printedAt);
};
