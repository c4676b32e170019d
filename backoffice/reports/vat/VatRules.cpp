/*
 * Reads the VAT reports' figures with the period bound as values. It gives the period totals from
 * InvHead and PurHead, one row per invoice, and sales per department built from the period's
 * invoice lines joined to Stock. nettCaption decides the wording of the nett block on the balance
 * rounded to cents.
 */
#include "VatRules.h"

#include "common/NumberFormat.h"
#include "backoffice/reports/ReportRows.h"
#include "platform/Database.h"

#include <QSqlQuery>

SalesVatTotals VatRules::sales(const ReportPeriod &days) const
{
    // Over a period with no invoices, SUM gives NULL, which reads as 0, and COUNT(*) gives 0. An
    // empty period therefore yields all-zero totals.
    QSqlQuery q = execReportStatement(m_db, QStringLiteral("SELECT SUM(InvTotal), SUM(InvVATAmt), SUM(InvNumItems), COUNT(*) FROM InvHead WHERE ")
                                + periodCondition(m_db, days, QStringLiteral("InvHead"), QStringLiteral("InvDate")),
                            days.values());
    SalesVatTotals t;
    // Without a row the totals keep their zero defaults.
    if (q.next())
        t = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toInt()};
    return t;
}

PurchaseVatTotals VatRules::purchases(const ReportPeriod &days) const
{
    // Purchases are filtered on PurDate only; the total, VAT and count follow the same zero rules
    // as sales.
    QSqlQuery q = execReportStatement(m_db, QStringLiteral("SELECT SUM(PurTotal), SUM(PurVAT), COUNT(*) FROM PurHead WHERE ") + periodCondition(QStringLiteral("PurDate")),
                            days.values());
    PurchaseVatTotals t;
    if (q.next())
        t = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toInt()};
    return t;
}

ReportData VatRules::byDepartment(const ReportPeriod &days) const
{
    // The lines are summed by item first (every line of an item finds the same department), so that a long
    // period is read in the item order of the lines' index rather than sorted line by line.
    // A department is one whatever the case its items spell it in.
    const PeriodLines lines = linesOfPeriod(m_db, days, QStringLiteral("InvDate"));
    // The dialect supplies the case-blind expression used in both GROUP BY and ORDER BY, and
    // groupSpelling picks the spelling shown for each group.
    const SqlDialect &dialect = m_db.dialect();
    const QString dept = dialect.groupIgnoringCase(QStringLiteral("S.StkDept"));
    // The inner query sums each PLU's lines. The inner join to Stock then drops PLUs with no
    // matching stock code, so their turnover and VAT appear in no department.
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + dialect.groupSpelling(QStringLiteral("S.StkDept"))
                              + QStringLiteral(" AS StkDept, SUM(X.TOver) AS TOver, SUM(X.TVat) AS TVat FROM (SELECT D.InvDetPLU AS PLU,"
                                               " SUM(D.InvDetTotal) AS TOver, SUM(D.InvDetVatAmt) AS TVat")
                              + lines.from + QStringLiteral(" GROUP BY D.InvDetPLU) X JOIN Stock S ON ")
                              + dialect.sameIgnoringCase(QStringLiteral("S.StkCode"), QStringLiteral("X.PLU")) + QStringLiteral(" GROUP BY ") + dept
                              + QStringLiteral(" ORDER BY ") + dept,
                          lines.values);
}

ReportData VatRules::byInvoice(const ReportPeriod &days) const
{
    // Ordered by date, then by invoice number within a date.
    return readReportRows(m_db,
                          QStringLiteral("SELECT InvDate, InvNo, InvNumItems, InvTotal, InvVatPerc, InvVATAmt FROM InvHead WHERE ")
                              + periodCondition(QStringLiteral("InvDate")) + QStringLiteral(" ORDER BY InvDate, InvNo"),
                          days.values(), {{QStringLiteral("InvDate")}, {}, {}});
}

QString VatRules::nettCaption(double salesVat, double purchaseVat)
{
    // The balance is rounded to cents before the sign test. A balance of -0.004 therefore becomes
    // zero and reads "VAT Payable", not "VAT Claimable".
    return roundCents(salesVat - purchaseVat) >= 0 ? QStringLiteral("VAT Payable") : QStringLiteral("VAT Claimable");
}
