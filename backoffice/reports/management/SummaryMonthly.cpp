/*
 * Lays out the monthly summary with the layout it shares with the weekly summary.
 */
#include "SummaryMonthly.h"

#include "SummaryWeekly.h"

void TfrmSummaryMonthly::build(StandardReport &report)
{
    buildTurnoverSummary(report, figures);
}
