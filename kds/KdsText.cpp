/*
 * Works out what an order's cell shows and when, without any widget: the text lines with their
 * sizes and colours, the age, the elapsed text, the age colour and the due moment. Descriptions
 * and instructions are broken through limits picked by column count, so a narrower grid gives
 * shorter lines.
 */
#include "KdsText.h"

#include "common/Utils.h"

namespace Kds {

int descriptionLimit(int cols)
{
    if (cols <= 5)
        return 25;
    if (cols == 6)
        return 22;
    if (cols == 7)
        return 15;
    return 0;
}

// Instructions get longer limits than descriptions: 40, 30 and 20 characters for up to 5, 6 and 7
// columns, and no break from 8 on.
int instructionLimit(int cols)
{
    if (cols <= 5)
        return 40;
    if (cols == 6)
        return 30;
    if (cols == 7)
        return 20;
    return 0;
}

QStringList breakText(const QString &text, int limit)
{
    if (limit <= 0 || text.size() <= limit)
        return {text};
    // Only two parts ever come out; the second is not broken again. With limit 15, "Chicken burger
    // with fries" has no blank at index 15 but has one at 14, giving "Chicken burger " and "with
    // fries".
    for (int i = std::min<int>(limit, text.size() - 1); i >= 0; --i) {
        if (text.at(i) == QLatin1Char(' '))
            return {text.left(i + 1), text.mid(i + 1)};
    }
    return {text.left(limit), text.mid(limit)};
}

qint64 ageSeconds(const QDateTime &placed, const QDateTime &now)
{
    if (!placed.isValid() || !now.isValid())
        return 0;
    return std::max<qint64>(0, placed.secsTo(now));
}

QString FormatElapsed(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    // Minutes are not folded into hours and take more digits when needed: 6000 seconds gives
    // "100:00".
    return QString::asprintf("%2.2lld:%2.2lld", seconds / 60, seconds % 60);
}

int ageColour(qint64 seconds, const AgeSettings &age)
{
    // Each limit is inclusive and the first match wins: with Slot1 at 5, 300 seconds keeps the
    // first colour and 301 takes the second.
    if (seconds <= qint64(age.limits[0]) * 60)
        return age.colours[0];
    if (seconds <= qint64(age.limits[1]) * 60)
        return age.colours[1];
    if (seconds <= qint64(age.limits[2]) * 60)
        return age.colours[2];
    return age.colours[3];
}

namespace {

QString quantityText(double qty)
{
    // Twelve significant digits in 'g' form drop trailing zeros: 2.0 prints "2", 1.5 prints "1.5".
    return QString::number(qty, 'g', 12);
}

} // namespace

CellContent composeCell(const Order &order, ViewMode view, const StationConfig &cfg)
{
    CellContent cell;
    const int itemColour = cfg.itmColour;
    cell.header << RichLine{order.isTable() ? QStringLiteral(" Tbl#") + order.tableNo : QStringLiteral("# ") + order.orderNo, 16, itemColour};
    const QDateTime when = view == ViewMode::Completed ? order.completed : order.placed;
    QString line2 = QStringLiteral(" ") + when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    if (order.isTable())
        line2 += QStringLiteral("  Seq#") + order.orderNo;
    cell.header << RichLine{line2, 10, itemColour};
    cell.header << RichLine{QStringLiteral(" ") + order.orderType, 10, itemColour};

    // A run of items without a quantity shares one spacer line before it. A counted item always
    // gets its own spacer and starts a new run for the next uncounted one. Modifiers leave the run
    // as it is.
    bool blankBeforeUncounted = true;
    for (const OrderLine &line : order.lines) {
        if (!line.main) {
            cell.body << RichLine{QString(9, QLatin1Char(' ')) + line.desc, cfg.modSize, cfg.modColour};
            continue;
        }
        const QStringList parts = BreakupDesc(line.desc, cfg.cols);
        if (line.qty != 0) {
            cell.body << RichLine{QStringLiteral(" "), 9, itemColour};
            cell.body << RichLine{Utils::PadText(quantityText(line.qty), 2, QStringLiteral("L")) + QStringLiteral(" x ") + parts.first(),
                                  cfg.itmSize, itemColour};
            blankBeforeUncounted = true;
        } else {
            if (blankBeforeUncounted)
                cell.body << RichLine{QStringLiteral(" "), 9, itemColour};
            blankBeforeUncounted = false;
            cell.body << RichLine{parts.first(), cfg.itmSize, Colour::DarkGreen};
        }
        if (parts.size() > 1)
            cell.body << RichLine{QString(8, QLatin1Char(' ')) + parts.at(1), cfg.itmSize, itemColour};
    }

    if (!order.instruction.trimmed().isEmpty()) {
        cell.instruction = BreakupInst(order.instruction, cfg.cols);
        if (cell.instruction.size() > 1)
            cell.body << RichLine{QStringLiteral(" "), cfg.itmSize, itemColour};
    }
    return cell;
}

QDateTime dueMoment(const Order &order)
{
    if (order.due < 0 || !order.placed.isValid())
        return {};
    // Hour and minute are taken modulo 24 and 60. With the order placed at 23:40 and due 0015,
    // 00:15 that day is over 12 hours earlier, so the next day's 00:15 is used.
    const QTime dueTime(order.due / 100 % 24, order.due % 100 % 60);
    QDateTime due(order.placed.date(), dueTime, order.placed.timeSpec());
    if (due.secsTo(order.placed) > 12 * 3600)
        due = due.addDays(1);
    return due;
}

bool isDue(const Order &order, const QDateTime &now)
{
    if (order.due < 0)
        return true;
    // Without a placing time the due HHmm is compared as a number with the clock's: due 1230 at
    // 12:45 gives 1245, so the order shows.
    if (!order.placed.isValid())
        return order.due <= now.toString(QStringLiteral("HHmm")).toInt();
    return dueMoment(order) <= now;
}

} // namespace Kds
