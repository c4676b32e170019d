#include "DbStatement.h"

#include "backoffice/foundation/DModule.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

const QString RowMoney = QStringLiteral("###,##0.00");
const QString SummaryMoney = QStringLiteral("###,###,##0.00");
const char *BucketCaptions[] = {"Current", "> 30 Days", "> 60 Days", "> 90 Days", "Overdue"};

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace

int DbStatementRules::bucketOf(const QDate &date, const QDate &today)
{
    const qint64 days = date.daysTo(today);
    if (days <= 30)
        return 0;
    if (days <= 60)
        return 1;
    if (days <= 90)
        return 2;
    if (days <= 120)
        return 3;
    return 4;
}

SqlDialect::Condition DbStatementRules::historySql(const SqlDialect &dialect, const QString &account, const QDate &from)
{
    SqlDialect::Condition history = dialect.equalsIgnoringCaseIndexed(QStringLiteral("DbtHistAccNo"), account);
    history.sql = QStringLiteral("SELECT DbtHistId, DbtHistDate, DbtHistAmount, DbtType, DbtReceipt, DbtReason, DbtHistInvNo FROM DbtHistory WHERE ") + history.sql;
    if (!from.isValid()) {
        history.sql += QStringLiteral(" ORDER BY DbtHistId");
        return history;
    }
    // The range from the date on through the account-and-date index, then sorted: the "+" keeps the
    // account's own index (in the written order already) from being chosen to spare that sort, which it
    // is wherever statistics say how many movements an account has (a technician's ANALYZE), and which
    // reads every movement of the account's years.
    history.sql += QStringLiteral(" AND DbtHistDate >= ? ORDER BY +DbtHistId");
    history.values << from.startOfDay();
    return history;
}

qint64 DbStatementRules::broughtForwardCents(const QString &account, const QDate &asAt, const QDate &today, std::array<qint64, 5> &buckets) const
{
    // Without a date nothing comes before it: every movement is a row of the statement.
    if (!asAt.isValid())
        return 0;
    // Each amount counts in whole cents, rounded as roundCents rounds it, and the server adds them up as
    // whole numbers. Its rounding to the nearest cent is the same but for an amount within a millionth of
    // a cent of a half (0.125, say) or too large for that test: such amounts are counted, and read one by
    // one to be rounded here instead of as the server did.
    const QString counted = QStringLiteral("CASE WHEN ABS(DbtHistAmount) >= 10000000000 THEN 0 ELSE CAST(ROUND(DbtHistAmount * 100) AS BIGINT) END");
    const QString nearHalf = QStringLiteral("(ABS(DbtHistAmount) >= 10000000000 OR ABS(DbtHistAmount * 100 - ROUND(DbtHistAmount * 100)) > 0.499999)");
    const QString sums = QStringLiteral(", SUM(%1), SUM(CASE WHEN %2 THEN 1 ELSE 0 END) FROM DbtHistory WHERE ").arg(counted, nearHalf);
    const SqlDialect::Condition ofAccount = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("DbtHistAccNo"), account);

    // One range of the account's index for each age: "Current" from today - 30 on, then a bucket for
    // each 30 days before, "Overdue" beyond 120; each cut at the date. A movement without a date counts
    // as current, as its age cannot be told. Only the overdue range grows with the years, and the server
    // adds it up without a row leaving it.
    QStringList arms;
    QVariantList values;
    const QDateTime until = asAt.startOfDay();
    for (int age = 0; age < 5; ++age) {
        const QDateTime from = age < 4 ? today.addDays(-30 * (age + 1)).startOfDay() : QDateTime();
        const QDateTime to = age == 0 ? until : std::min(until, today.addDays(-30 * age).startOfDay());
        if (from.isValid() && to <= from)
            continue;
        QString arm = QStringLiteral("SELECT %1").arg(age) + sums + ofAccount.sql + QStringLiteral(" AND DbtHistDate < ?");
        values << ofAccount.values << to;
        if (from.isValid()) {
            arm += QStringLiteral(" AND DbtHistDate >= ?");
            values << from;
        }
        arms << arm;
    }
    arms << QStringLiteral("SELECT 0") + sums + ofAccount.sql + QStringLiteral(" AND DbtHistDate IS NULL");
    values << ofAccount.values;

    qint64 total = 0;
    qint64 nearHalves = 0;
    QSqlQuery q = m_db.exec(arms.join(QStringLiteral(" UNION ALL ")), values);
    while (q.next()) {
        const qint64 sum = q.value(1).toLongLong();
        buckets[size_t(std::clamp(q.value(0).toInt(), 0, 4))] += sum;
        total += sum;
        nearHalves += q.value(2).toLongLong();
    }
    m_db.throwIfReadFailed(q);
    if (nearHalves > 0) {
        QSqlQuery rest = m_db.exec(QStringLiteral("SELECT DbtHistDate, DbtHistAmount, ") + counted + QStringLiteral(" FROM DbtHistory WHERE ") + ofAccount.sql +
                                       QStringLiteral(" AND (DbtHistDate < ? OR DbtHistDate IS NULL) AND ") + nearHalf,
                                   ofAccount.values + QVariantList{until});
        while (rest.next()) {
            const qint64 change = roundCents(rest.value(1).toDouble()) - rest.value(2).toLongLong();
            buckets[size_t(bucketOf(SqlDates::toDate(rest.value(0)), today))] += change;
            total += change;
        }
        m_db.throwIfReadFailed(rest);
    }
    return total;
}

Statement DbStatementRules::compute(const QString &acc, const QDate &asAt, const QDate &today) const
{
    Statement s;
    s.acc = acc.trimmed();
    s.companyName = GlobVars::CompanyName;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT CompLine1, CompLine2, CompLine3, CompLine4, CompImage FROM System") + m_db.dialect().limitClause(1));
        if (q.next()) {
            for (int i = 0; i < 4; ++i)
                s.companyLines[size_t(i)] = q.value(i).toString();
            s.logo.loadFromData(q.value(4).toByteArray());
        }
    }
    QString account = s.acc;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT DbtAcc, DbtCompany, DbtAdd1, DbtAdd2, DbtAdd3, DbtPAdd FROM Debtors WHERE ") +
                                    m_db.dialect().equalsIgnoringCase(QStringLiteral("DbtAcc")) + QStringLiteral(" ORDER BY DbtID"),
                                {s.acc});
        if (q.next()) {
            account = q.value(0).toString(); // the history carries the account as the file spells it
            s.company = q.value(1).toString();
            s.add1 = q.value(2).toString();
            s.add2 = q.value(3).toString();
            s.add3 = q.value(4).toString();
            s.postCode = q.value(5).toString();
        }
    }

    std::array<qint64, 5> buckets{};
    // The movements before the date come to the balance brought forward: summed by the server by age,
    // from the account's index, whatever the years of history behind it.
    const qint64 broughtForward = broughtForwardCents(account, asAt, today, buckets);
    QVector<std::pair<StatementRow, qint64>> later;
    const SqlDialect::Condition history = historySql(m_db.dialect(), account, asAt);
    QSqlQuery q = m_db.exec(history.sql, history.values);
    while (q.next()) {
        const QDate date = SqlDates::toDate(q.value(1));
        const qint64 cents = roundCents(q.value(2).toDouble());
        buckets[size_t(bucketOf(date, today))] += cents;
        StatementRow row;
        row.date = date;
        const QString type = q.value(3).toString().trimmed().toUpper();
        const qint64 magnitude = cents < 0 ? -cents : cents;
        if (type == QLatin1String("P")) {
            row.credit = fromCents(magnitude);
            row.description = QStringLiteral("Receipt No: ") + sqlText(q.value(4));
            row.type = QStringLiteral("Payment");
        } else if (type == QLatin1String("C")) {
            row.credit = fromCents(magnitude);
            row.description = q.value(5).toString();
            row.type = QStringLiteral("JNL Credit");
        } else if (type == QLatin1String("D")) {
            row.debit = fromCents(magnitude);
            row.description = q.value(5).toString();
            row.type = QStringLiteral("JNL Debit");
        } else {
            row.debit = fromCents(cents);
            row.description = QStringLiteral("Invoice No: ") + sqlText(q.value(6));
            row.type = QStringLiteral("Invoice");
        }
        row.printed = roundCents(row.debit) != 0 || roundCents(row.credit) != 0;
        later.push_back({row, cents});
    }
    m_db.throwIfReadFailed(q);
    qint64 running = broughtForward;
    s.rows.reserve(later.size());
    for (auto &[row, cents] : later) {
        running += cents;
        row.balance = fromCents(running);
        s.rows.push_back(std::move(row));
    }
    s.broughtForward = fromCents(broughtForward);
    for (size_t i = 0; i < buckets.size(); ++i)
        s.buckets[i] = fromCents(buckets[i]);
    s.totalDue = fromCents(running);
    return s;
}

void TfrmDbStatement::compute(const Database &db)
{
    const QString acc = StatementAcc.isEmpty() ? GlobVars::StatementAcc : StatementAcc;
    figures = DbStatementRules(db).compute(acc, ReportDate.date(), Today.isValid() ? Today : TDM::programNow().date());
}

void TfrmDbStatement::build(StandardReport &report)
{
    const Statement &s = figures;
    QVector<QVariantList> rows;
    rows.reserve(s.rows.size());
    for (const StatementRow &r : s.rows)
        rows.push_back({r.date, r.type, r.description, r.debit, r.credit, r.balance, r.printed});
    report.setData(ReportData({QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Description"), QStringLiteral("Debit"),
                               QStringLiteral("Credit"), QStringLiteral("Balance"), QStringLiteral("Printed")},
                              rows));
    const double width = report.contentWidth();
    const double h = StandardReport::RowHeight;

    Band &header = report.pageHeader(30);
    header.text({0, 0, 130, 7}, s.companyName).bold().size(13);
    for (int i = 0; i < 4; ++i)
        header.text({0, 7.0 + 5.0 * i, 130, 5}, s.companyLines[size_t(i)]);
    if (!s.logo.isNull())
        header.image({width - 50, 0, 50, 27}, s.logo);

    Band &title = report.titleBand(52);
    title.text({width - 80, 1, 80, 8}, QStringLiteral("STATEMENT")).bold().size(15).right();
    title.text({0, 2, 80, h}, QStringLiteral(" Statement to")).italic();
    const QString address[] = {s.company, s.add1, s.add2, s.add3, s.postCode};
    for (int i = 0; i < 5; ++i)
        title.text({2, 8.0 + 5.0 * i, 100, h}, address[i]).bold(i == 0);
    title.text({width - 80, 13, 80, h}, QStringLiteral("Account No: ") + s.acc).right();
    title.text({width - 80, 18, 80, h}, QStringLiteral("As at: ") + DateText::dayText(ReportDate.date())).right();
    title.text({width - 100, 44, 70, h}, QStringLiteral("Balance B/F")).bold().right();
    title.value({width - 30, 44, 30, h}, s.broughtForward).mask(RowMoney).bold().right();

    struct Column {
        const char *caption, *field;
        double width;
        bool amount;
    };
    const Column columns[] = {{"Date", "Date", 24, false},   {"Type", "Type", 26, false},    {"Description / Details", "Description", 68, false},
                              {"Debit", "Debit", 24, true}, {"Credit", "Credit", 24, true}, {"Balance", "Balance", width - 166, true}};
    Band &captions = report.columnHeader(7);
    captions.line(0, 0.5, width, 0.5, 0.3);
    captions.line(0, 6.5, width, 6.5, 0.3);
    Band &detail = report.detail(h);
    detail.alternate(ReportShade::Standard, ReportShade::Standard);
    detail.printWhen([](const ReportContext &c) { return c.value(QStringLiteral("Printed")).toBool(); });
    double left = 0;
    for (const Column &c : columns) {
        const QRectF cell(left + 0.5, 0, c.width - 1.0, h);
        BandItem &caption = captions.text(cell.translated(0, 1), QLatin1String(c.caption)).bold();
        BandItem &item = detail.field(cell, QLatin1String(c.field)).clip();
        if (c.amount) {
            caption.right();
            item.mask(RowMoney).right();
        } else if (QLatin1String(c.field) == QLatin1String("Date")) {
            item.dateFormat(QStringLiteral("dd/MM/yyyy"));
        }
        left += c.width;
    }

    Band &summary = report.summary(22);
    summary.line(0, 1, width, 1, 0.3);
    summary.text({0.5, 2, width - 1, h}, QStringLiteral("AGE ANALYSIS")).bold();
    const double cellWidth = width / 6;
    for (int i = 0; i < 6; ++i) {
        const QRectF labelCell(i * cellWidth + 0.5, 8, cellWidth - 1, h);
        summary.text(labelCell, i < 5 ? QLatin1String(BucketCaptions[i]) : QStringLiteral("TOTAL DUE")).bold().right();
        summary.value(labelCell.translated(0, h + 1), i < 5 ? s.buckets[size_t(i)] : s.totalDue).mask(SummaryMoney).right().bold(i == 5);
    }
    report.standardPageFooter();
}
