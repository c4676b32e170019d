#include "ReportPeriod.h"

#include "common/NumberFormat.h"

ReportPeriod ReportPeriod::minutes(const QDate &firstDay, const QTime &firstTime, const QDate &lastDay, const QTime &lastTime)
{
    const QTime first(firstTime.hour(), firstTime.minute());
    const QTime last(lastTime.hour(), lastTime.minute());
    return {QDateTime(firstDay, first), QDateTime(lastDay, last).addSecs(60)};
}

double percentChange(double current, double comparative)
{
    // Sums of money and quantities come back with binary noise; a figure that rounds to nothing is zero.
    const bool hasCurrent = roundTo(current, 6) != 0.0;
    const bool hasComparative = roundTo(comparative, 6) != 0.0;
    if (hasCurrent && !hasComparative)
        return 100.0;
    if (!hasCurrent && hasComparative)
        return -100.0;
    if (!hasCurrent)
        return 0.0;
    return (current - comparative) / comparative * 100.0;
}

QString CalcPerc(double current, double comparative)
{
    return FormatFloat(PercentMask, percentChange(current, comparative));
}
