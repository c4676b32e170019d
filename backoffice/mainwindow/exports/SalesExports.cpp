/*
 * Writes two sales extracts into the export folder named in System.ScaleDir. One is a raw listing
 * of tenders against invoice lines; the other is a spreadsheet extract of non-cash invoice lines
 * plus daily cash totals per department. Both cover the days from the start of the first to the
 * start of the day after the last, and both write through ExportFile, so a failure keeps the
 * earlier file. The spreadsheet rows are built in memory by xlRows, staged in TTExtract inside a
 * transaction with a sequence number, and written from that table in sequence order. Database
 * errors come back in a Result, not as exceptions.
 */
#include "SalesExports.h"

#include "ExportFile.h"
#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString Source = QStringLiteral("VELTRA DB");
const QString CashText = QStringLiteral("CASH");
const QString CashSource = QStringLiteral("VELTRA DB CASH");

// Texts read many times over (modes, departments, client names) kept once.
class TextPool
{
public:
    // For a text seen before, the stored copy is returned, so equal texts share one QString's data
    // across the staged rows.
    QString operator()(const QVariant &value)
    {
        const QString text = value.toString();
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            return *found;
        m_texts.insert(text, text);
        return text;
    }

private:
    QHash<QString, QString> m_texts;
};

// Each staged row is one of two things: one invoice line under one non-cash tender, or, when cash
// is set, the running sum of a day's cash lines for one department.
struct StagedRow {
    QDate day;
    QString mode; // empty for a cash total
    QString dept;
    QString client;
    int invNo = 0;
    double qty = 0;
    double total = 0;
    bool cash = false;
};

double perEach(double total, double qty)
{
    // A zero quantity gives 0 rather than dividing by zero; a total of 12 over a quantity of 4
    // gives 3.
    return qty == 0.0 ? 0.0 : total / qty;
}

} // namespace

QString generalNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0");
    // This counts the digits before the point. For 1234.5, floor(3.09)+1 = 4, so 11 decimals keep
    // 15 significant digits; 0.0025 gives -2 and 17 decimals. Values with 15 or more whole digits
    // get no decimals.
    const int wholeDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    const int decimals = std::clamp(15 - wholeDigits, 0, 40);
    QString text = QString::number(value, 'f', decimals);
    // Zeros are trimmed only when there is a point. 1234.50000000000 becomes 1234.5 and 2.000
    // becomes 2, while 100 keeps its zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A negative value too small for the 40-decimal limit rounds to -0, which is shown as 0.
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

QString XlExtractRow::line() const
{
    const QChar c(QLatin1Char(','));
    // The row starts with a comma, so its first column is empty. Five empty fields sit between the
    // total and the per-each figure, and only the per-each figure is formatted here.
    return c + date + c + source + c + dept + c + docNo + c + docType + c + mode + c + client + c + qty + c + total
           + QStringLiteral(",,,,,") + generalNumber(perEach);
}

QString SalesExports::rawDataFileName(const QDate &from, const QDate &to)
{
    return QStringLiteral("RawData-") + DateText::sqlDayText(from) + QStringLiteral(" to ") + DateText::sqlDayText(to) + QStringLiteral(".csv");
}

QString SalesExports::xlFileName(const QDate &from, const QDate &to)
{
    const QString form = QStringLiteral("dd-MM-yyyy");
    return QStringLiteral("XL_Extract ") + DateText::format(from, form) + QStringLiteral(" to ") + DateText::format(to, form) + QStringLiteral(".csv");
}

QString SalesExports::exportFolder(Result &result) const
{
    // Only the first System row is read, and surrounding spaces are dropped from the folder.
    const QString folder = m_db.scalar(QStringLiteral("SELECT ScaleDir FROM System") + m_db.dialect().limitClause(1)).toString().trimmed();
    if (folder.isEmpty())
        result.message = QStringLiteral("No export folder is set in the parameters (Exports)");
    return folder;
}

SalesExports::Result SalesExports::writeRawData(const QDate &from, const QDate &to) const
{
    Result result;
    try {
        const QString folder = exportFolder(result);
        if (folder.isEmpty())
            return result;
        result.path = QDir(folder).filePath(rawDataFileName(from, to));
        ExportFile file(result.path);
        if (!file.open()) {
            result.message = CannotCreate;
            return result;
        }
        // Every tender of an invoice with every line of it; ties by tender row, then line.
        QSqlQuery rows = m_db.exec(
            QStringLiteral("SELECT T.PayDate, T.PayInvNo, D.InvDetDesc, S.StkDept, D.InvDetQty, T.PayMode, T.PayAmount, C.CltPhone, C.CltName"
                           " FROM InvTender T JOIN InvDetails D ON T.PayInvNo = D.InvDetInvNo JOIN InvHead H ON H.InvNo = D.InvDetInvNo"
                           " LEFT JOIN Clients C ON H.InvCltLink = C.CltPhone JOIN Stock S ON S.StkCode = D.InvDetPLU"
                           " WHERE T.PayDate >= ? AND T.PayDate < ?"
                           " ORDER BY T.PayInvNo, T.PayId, D.InvLineNo, D.InvDetID, C.CltID"),
            {from.startOfDay(), to.addDays(1).startOfDay()});
        // The header is written only after the query has run, so a query error leaves the file
        // uncommitted.
        file.writeLine(RawDataHeader);
        const QChar c(QLatin1Char(','));
        const QString qtyMask = QStringLiteral("####0.000"), totalMask = QStringLiteral("######0.00");
        // An invoice with two tenders and three lines gives six rows. Lines whose item is missing
        // from Stock drop out through the inner join, while a missing client leaves the last two
        // fields empty.
        while (rows.next()) {
            // The date is the tender's day; quantity and amount go through fixed FormatFloat
            // masks.
            file.writeLine(DateText::sqlDayText(SqlDates::toDate(rows.value(0))) + c + rows.value(1).toString() + c + rows.value(2).toString() + c
                           + rows.value(3).toString() + c + FormatFloat(qtyMask, rows.value(4).toDouble()) + c + rows.value(5).toString() + c
                           + FormatFloat(totalMask, rows.value(6).toDouble()) + c + rows.value(7).toString() + c + rows.value(8).toString());
            ++result.lines;
        }
        if (!file.commit()) {
            result.message = QStringLiteral("Cannot write the extract file %1\r%2").arg(QDir::toNativeSeparators(result.path), file.error());
            return result;
        }
        result.ok = true;
    } catch (const DbError &e) {
        result.message = e.message();
    }
    return result;
}

QVector<XlExtractRow> SalesExports::xlRows(const QDate &from, const QDate &to, const QString &dept) const
{
    const SqlDialect &dialect = m_db.dialect();
    const QString joins = QStringLiteral(
        " FROM InvDetails D JOIN InvHead H ON H.InvNo = D.InvDetInvNo JOIN Stock S ON S.StkCode = D.InvDetPLU"
        " JOIN InvTender T ON T.PayInvNo = D.InvDetInvNo"
        " WHERE D.InvDateTimeStamp >= ? AND D.InvDateTimeStamp < ?");
    // Bound values follow the placeholders in text order: the two day bounds, the cash mode, then
    // the department when one is given. That is why the department is appended last.
    QVariantList values = {from.startOfDay(), to.addDays(1).startOfDay(), QStringLiteral("Cash")};
    QString deptCondition;
    if (!dept.isEmpty()) {
        deptCondition = QStringLiteral(" AND ") + dialect.equalsIgnoringCase(QStringLiteral("S.StkDept"));
        values << dept;
    }
    const QString cash = dialect.equalsIgnoringCase(QStringLiteral("T.PayMode"));
    // Read in invoice, line and tender order, so that equal keys keep that order and the cash sums add
    // their lines in the same order on every engine.
    const QString order = QStringLiteral(" ORDER BY D.InvDetInvNo, D.InvLineNo, D.InvDetID, T.PayId");

    TextPool pool;
    QVector<StagedRow> staged;
    {
        // The first read takes every non-cash tender of each line, so an invoice paid by card and
        // voucher lists each of its lines twice, once per mode. The client is the smallest name
        // among clients with the invoice's phone link, so clients sharing a phone still give one
        // row.
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT D.InvDateTimeStamp, S.StkDept, D.InvDetInvNo, T.PayMode,"
                                                  " (SELECT MIN(C.CltName) FROM Clients C WHERE C.CltPhone = H.InvCltLink),"
                                                  " D.InvDetQty, D.InvDetTotal")
                                       + joins + QStringLiteral(" AND NOT (") + cash + QLatin1Char(')') + deptCondition + order,
                                   values);
        while (rows.next()) {
            StagedRow row;
            row.day = SqlDates::toDate(rows.value(0));
            row.dept = pool(rows.value(1));
            row.invNo = rows.value(2).toInt();
            row.mode = pool(rows.value(3));
            row.client = pool(rows.value(4));
            row.qty = rows.value(5).toDouble();
            row.total = rows.value(6).toDouble();
            staged.append(std::move(row));
        }
    }
    {
        // The second read folds the cash tenders' lines into one staged row per day and
        // department. These rows sit after all non-cash rows, in the order each pair is first met.
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT D.InvDateTimeStamp, S.StkDept, D.InvDetQty, D.InvDetTotal") + joins + QStringLiteral(" AND ")
                                       + cash + deptCondition + order,
                                   values);
        QHash<std::pair<QDate, QString>, qsizetype> sums;
        while (rows.next()) {
            const std::pair<QDate, QString> key{SqlDates::toDate(rows.value(0)), pool(rows.value(1))};
            auto found = sums.find(key);
            if (found == sums.end()) {
                StagedRow row;
                row.day = key.first;
                row.dept = key.second;
                row.cash = true;
                // An index into staged is kept rather than a reference, because a later append may
                // move the vector's elements.
                staged.append(row);
                found = sums.insert(key, staged.size() - 1);
            }
            StagedRow &sum = staged[*found];
            sum.qty += rows.value(2).toDouble();
            sum.total += rows.value(3).toDouble();
        }
    }
    // "XDate, XMode Desc", modes compared without regard to case as the old server did; equal keys keep the
    // invoice and line order, cash totals of a day go by department.
    std::stable_sort(staged.begin(), staged.end(), [](const StagedRow &a, const StagedRow &b) {
        // Days ascend. Within a day, modes descend ignoring case, with cash counting as CASH, so
        // VOUCHER comes before CASH and CASH before CARD. A non-cash mode equal to CASH ignoring
        // case sorts ahead of the cash totals.
        if (a.day != b.day)
            return a.day < b.day;
        const QString &modeA = a.cash ? CashText : a.mode, &modeB = b.cash ? CashText : b.mode;
        const int byMode = modeA.compare(modeB, Qt::CaseInsensitive);
        if (byMode != 0)
            return byMode > 0;
        if (a.cash != b.cash)
            return a.cash < b.cash;
        if (a.cash) {
            const int byDept = a.dept.compare(b.dept, Qt::CaseInsensitive);
            // Departments that differ only in case fall back to the exact comparison, so the order
            // stays total.
            return byDept != 0 ? byDept < 0 : a.dept < b.dept;
        }
        // Non-cash rows with equal day and mode count as equivalent, and stable_sort leaves them
        // in read order.
        return false;
    });

    QVector<XlExtractRow> out;
    out.reserve(staged.size());
    for (const StagedRow &s : staged) {
        XlExtractRow row;
        row.date = DateText::sqlDayText(s.day);
        row.dept = s.dept;
        if (s.cash) {
            row.docNo = CashText;
            row.docType = CashSource;
            row.mode = CashText;
            row.client = CashSource;
        } else {
            row.docNo = QString::number(s.invNo);
            // The document type is the source text, a space and the invoice number.
            row.docType = Source + QLatin1Char(' ') + row.docNo;
            row.mode = s.mode;
            row.client = s.client;
        }
        // Quantity and total become text here through generalNumber; perEach stays a number until
        // line() formats it.
        row.qty = generalNumber(s.qty);
        row.total = generalNumber(s.total);
        row.perEach = perEach(s.total, s.qty);
        out.append(std::move(row));
    }
    return out;
}

SalesExports::Result SalesExports::writeXlExtract(const QDate &from, const QDate &to, const QString &dept) const
{
    Result result;
    try {
        const QString folder = exportFolder(result);
        if (folder.isEmpty())
            return result;
        result.path = QDir(folder).filePath(xlFileName(from, to));
        ExportFile file(result.path);
        if (!file.open()) {
            result.message = CannotCreate;
            return result;
        }
        const QVector<XlExtractRow> rows = xlRows(from, to, dept);
        static const QStringList columns = {QStringLiteral("XDate"),    QStringLiteral("XSource"), QStringLiteral("XDept"),   QStringLiteral("XDocNo"),
                                            QStringLiteral("XDocType"), QStringLiteral("XMode"),   QStringLiteral("XClient"), QStringLiteral("XQty"),
                                            QStringLiteral("XTotal"),   QStringLiteral("XPerEach"), QStringLiteral("XSeq")};
        // The table is emptied and refilled within one transaction, and the file is written from
        // what is read back inside it.
        Transaction transaction(m_db);
        m_db.exec(QStringLiteral("DELETE FROM TTExtract"));
        constexpr int Batch = 2000;
        QVector<QVariantList> batch;
        batch.reserve(Batch);
        for (int i = 0; i < rows.size(); ++i) {
            const XlExtractRow &r = rows[i];
            // XSeq numbers the rows from 1 in sorted order, and the read-back orders by it to
            // recover that order from the table.
            batch.append({r.date, r.source, r.dept, r.docNo, r.docType, r.mode, r.client, r.qty, r.total, r.perEach, i + 1});
            // A batch goes out when full or at the last row, so 4500 rows insert 2000, 2000, then
            // 500; with no rows nothing is inserted.
            if (batch.size() == Batch || i + 1 == rows.size()) {
                m_db.insertRows(QStringLiteral("TTExtract"), columns, batch);
                batch.clear();
            }
        }
        QSqlQuery back = m_db.exec(QStringLiteral("SELECT XDate, XSource, XDept, XDocNo, XDocType, XMode, XClient, XQty, XTotal, XPerEach"
                                                  " FROM TTExtract ORDER BY XSeq"));
        while (back.next()) {
            XlExtractRow r;
            r.date = back.value(0).toString();
            r.source = back.value(1).toString();
            r.dept = back.value(2).toString();
            r.docNo = back.value(3).toString();
            r.docType = back.value(4).toString();
            r.mode = back.value(5).toString();
            r.client = back.value(6).toString();
            r.qty = back.value(7).toString();
            r.total = back.value(8).toString();
            // The line is built from the stored values, so each field shows as the table gave it
            // back.
            r.perEach = back.value(9).toDouble();
            file.writeLine(r.line());
            ++result.lines;
        }
        // The database commit comes before the file commit. A failed file commit leaves TTExtract
        // filled and reports the file's error.
        transaction.commit();
        if (!file.commit()) {
            result.message = QStringLiteral("Cannot write the extract file %1\r%2").arg(QDir::toNativeSeparators(result.path), file.error());
            return result;
        }
        result.ok = true;
    } catch (const DbError &e) {
        result.message = e.message();
    }
    return result;
}
