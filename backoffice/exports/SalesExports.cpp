#include "SalesExports.h"

#include "ExportFile.h"
#include "common/NumberFormat.h"
#include "platform/Database.h"
#include "schema/SchemaTables.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

const QString Source = QStringLiteral("VELTRA DB");
const QString CashText = QStringLiteral("CASH");
const QString CashSource = QStringLiteral("VELTRA DB CASH");

// Texts read many times over (modes, departments, client names) kept once.
class TextPool
{
public:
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

// The texts of numbers and days that repeat from line to line (a tender's amount on every line of its
// invoice, quantities of 1 and 2, the day), each worked out once.
class NumberTexts
{
public:
    explicit NumberTexts(QString mask) : m_mask(std::move(mask)) {}
    const QString &operator()(double value)
    {
        quint64 key;
        std::memcpy(&key, &value, sizeof key);
        auto found = m_texts.constFind(key);
        if (found == m_texts.constEnd()) {
            if (m_texts.size() > 100000)
                m_texts.clear();
            found = m_texts.insert(key, m_mask.isEmpty() ? generalNumber(value) : FormatFloat(m_mask, value));
        }
        return *found;
    }

private:
    QString m_mask; // empty: the general form
    QHash<quint64, QString> m_texts;
};

class DayTexts
{
public:
    // The stored date-time's day; the same stored value as the last gives the same day at once.
    const QDate &day(const QVariant &stored)
    {
        if (stored != m_last) {
            m_last = stored;
            m_day = SqlDates::toDate(stored);
        }
        return m_day;
    }
    // Its text, made again only when the day changes (every invoice has a time of its own).
    const QString &text(const QVariant &stored)
    {
        day(stored);
        if (!m_hasText || m_textDay != m_day) {
            m_textDay = m_day;
            m_text = DateText::sqlDayText(m_day);
            m_hasText = true;
        }
        return m_text;
    }

private:
    QVariant m_last;
    QDate m_day;
    QDate m_textDay;
    QString m_text;
    bool m_hasText = false;
};

struct StagedRow {
    QDate day;
    QString mode; // empty for a cash total
    QString dept;
    QString client;
    int invNo = 0;
    int lineNo = 0;
    qint64 lineId = 0;
    qint64 payId = 0;
    double qty = 0;
    double total = 0;
    bool cash = false;
};

// Invoice, line and tender order: the order of lines with equal keys, and the order cash lines are added in.
bool beforeInLineOrder(const StagedRow &a, const StagedRow &b)
{
    return std::tie(a.invNo, a.lineNo, a.lineId, a.payId) < std::tie(b.invNo, b.lineNo, b.lineId, b.payId);
}

double perEach(double total, double qty)
{
    return qty == 0.0 ? 0.0 : total / qty;
}

} // namespace

QString generalNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0");
    const int wholeDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    const int decimals = std::clamp(15 - wholeDigits, 0, 40);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

QString XlExtractRow::line() const
{
    const QChar c(QLatin1Char(','));
    return c + csvField(date) + c + csvField(source) + c + csvField(dept) + c + csvField(docNo) + c + csvField(docType) + c + csvField(mode) + c
           + csvField(client) + c + csvField(qty) + c + csvField(total) + QStringLiteral(",,,,,") + generalNumber(perEach);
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
    const QString folder = m_db.scalar(QStringLiteral("SELECT ScaleDir FROM System") + m_db.dialect().limitClause(1)).toString().trimmed();
    if (folder.isEmpty())
        result.message = QStringLiteral("No export folder is set in the parameters (Exports)");
    return folder;
}

SalesExports::Result SalesExports::writeExtract(const QString &fileName, const std::function<void(ExportFile &, Result &)> &fill) const
{
    Result result;
    try {
        const QString folder = exportFolder(result);
        if (folder.isEmpty())
            return result;
        result.path = QDir(folder).filePath(fileName);
        ExportFile file(result.path, ExportFile::Encoding::Utf8WithBom);
        if (!file.open()) {
            result.message = CannotCreate;
            return result;
        }
        fill(file, result);
        if (!file.commit()) {
            result.message = file.error();
            return result;
        }
        result.ok = true;
    } catch (const DbError &e) {
        result.message = e.message();
    }
    return result;
}

SalesExports::Result SalesExports::writeRawData(const QDate &from, const QDate &to) const
{
    return writeExtract(rawDataFileName(from, to), [&](ExportFile &file, Result &result) {
        // Every tender of an invoice with every line of it; ties by tender row, then line.
        QSqlQuery rows = m_db.exec(
            QStringLiteral("SELECT T.PayDate, T.PayInvNo, D.InvDetDesc, S.StkDept, D.InvDetQty, T.PayMode, T.PayAmount, C.CltPhone, C.CltName"
                           " FROM InvTender T JOIN InvDetails D ON T.PayInvNo = D.InvDetInvNo JOIN InvHead H ON H.InvNo = D.InvDetInvNo"
                           " LEFT JOIN Clients C ON H.InvCltLink = C.CltPhone JOIN Stock S ON ") +
                m_db.dialect().sameIgnoringCase(QStringLiteral("S.StkCode"), QStringLiteral("D.InvDetPLU")) +
                QStringLiteral(" WHERE T.PayDate >= ? AND T.PayDate < ? ORDER BY T.PayInvNo, T.PayId, D.InvLineNo, D.InvDetID, C.CltID"),
            {from.startOfDay(), to.addDays(1).startOfDay()});
        file.writeLine(RawDataHeader);
        NumberTexts qty(QStringLiteral("####0.000")), total(QStringLiteral("######0.00"));
        DayTexts days;
        while (rows.next()) {
            file.writeCsvLine({days.text(rows.value(0)), rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(),
                               qty(rows.value(4).toDouble()), rows.value(5).toString(), total(rows.value(6).toDouble()), rows.value(7).toString(),
                               rows.value(8).toString()});
            ++result.lines;
        }
        m_db.throwIfReadFailed(rows);
    });
}

QVector<XlExtractRow> SalesExports::xlRows(const QDate &from, const QDate &to, const QString &dept) const
{
    const SqlDialect &dialect = m_db.dialect();
    const QString tables = QStringLiteral(" FROM InvDetails D JOIN InvHead H ON H.InvNo = D.InvDetInvNo JOIN Stock S ON ") +
                           dialect.sameIgnoringCase(QStringLiteral("S.StkCode"), QStringLiteral("D.InvDetPLU")) +
                           QStringLiteral(" JOIN InvTender T ON T.PayInvNo = D.InvDetInvNo");
    const QString period = QStringLiteral(" WHERE D.InvDateTimeStamp >= ? AND D.InvDateTimeStamp < ?");
    QVariantList values = {from.startOfDay(), to.addDays(1).startOfDay(), QStringLiteral("Cash")};
    QString deptCondition;
    if (!dept.isEmpty()) {
        deptCondition = QStringLiteral(" AND ") + dialect.equalsIgnoringCase(QStringLiteral("S.StkDept"));
        values << dept;
    }
    const QString cash = dialect.equalsIgnoringCase(QStringLiteral("T.PayMode"));
    const QString day = dialect.dayOf(QStringLiteral("D.InvDateTimeStamp"));
    // The rows come in the engine's own order and are put in order here, the same on every engine.

    TextPool pool;
    DayTexts days;
    QVector<StagedRow> staged;
    {
        // The client's name joined from the names per phone: a look-up per line makes PostgreSQL's planner
        // think the statement dear enough to compile it first, which takes longer than running it.
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT ") + day + QStringLiteral(", S.StkDept, D.InvDetInvNo, T.PayMode, C.CltName,"
                                                  " D.InvDetQty, D.InvDetTotal, D.InvLineNo, D.InvDetID, T.PayId")
                                       + tables + QStringLiteral(" LEFT JOIN (SELECT CltPhone, MIN(CltName) AS CltName FROM Clients GROUP BY CltPhone) C")
                                       + QStringLiteral(" ON C.CltPhone = H.InvCltLink") + period + QStringLiteral(" AND NOT (") + cash + QLatin1Char(')')
                                       + deptCondition,
                                   values);
        while (rows.next()) {
            StagedRow row;
            row.day = days.day(rows.value(0));
            row.dept = pool(rows.value(1));
            row.invNo = rows.value(2).toInt();
            row.mode = pool(rows.value(3));
            row.client = pool(rows.value(4));
            row.qty = rows.value(5).toDouble();
            row.total = rows.value(6).toDouble();
            row.lineNo = rows.value(7).toInt();
            row.lineId = rows.value(8).toLongLong();
            row.payId = rows.value(9).toLongLong();
            staged.append(std::move(row));
        }
        m_db.throwIfReadFailed(rows);
    }
    std::sort(staged.begin(), staged.end(), beforeInLineOrder);
    {
        // The cash lines, summed per day and department here in invoice, line and tender order: a sum's last
        // bits depend on the order it is added in, and this order is the same on every engine.
        QVector<StagedRow> lines;
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT ") + day + QStringLiteral(", S.StkDept, D.InvDetQty, D.InvDetTotal, D.InvDetInvNo, D.InvLineNo,"
                                                  " D.InvDetID, T.PayId")
                                       + tables + period + QStringLiteral(" AND ") + cash + deptCondition,
                                   values);
        while (rows.next()) {
            StagedRow line;
            line.day = days.day(rows.value(0));
            line.dept = pool(rows.value(1));
            line.qty = rows.value(2).toDouble();
            line.total = rows.value(3).toDouble();
            line.invNo = rows.value(4).toInt();
            line.lineNo = rows.value(5).toInt();
            line.lineId = rows.value(6).toLongLong();
            line.payId = rows.value(7).toLongLong();
            lines.append(std::move(line));
        }
        m_db.throwIfReadFailed(rows);
        std::sort(lines.begin(), lines.end(), beforeInLineOrder);
        QHash<std::pair<QDate, QString>, qsizetype> sums;
        for (const StagedRow &line : lines) {
            const std::pair<QDate, QString> key{line.day, line.dept};
            auto found = sums.find(key);
            if (found == sums.end()) {
                StagedRow row;
                row.day = key.first;
                row.dept = key.second;
                row.cash = true;
                staged.append(row);
                found = sums.insert(key, staged.size() - 1);
            }
            StagedRow &sum = staged[*found];
            sum.qty += line.qty;
            sum.total += line.total;
        }
    }
    // "XDate, XMode Desc", modes compared without regard to case as the old server did; equal keys keep the
    // invoice and line order, cash totals of a day go by department.
    std::stable_sort(staged.begin(), staged.end(), [](const StagedRow &a, const StagedRow &b) {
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
            return byDept != 0 ? byDept < 0 : a.dept < b.dept;
        }
        return false;
    });

    QVector<XlExtractRow> out;
    out.reserve(staged.size());
    NumberTexts numbers{QString()};
    QDate lastDay;
    QString lastDayText;
    for (const StagedRow &s : staged) {
        XlExtractRow row;
        if (s.day != lastDay) {
            lastDay = s.day;
            lastDayText = DateText::sqlDayText(s.day);
        }
        row.date = lastDayText;
        row.dept = s.dept;
        if (s.cash) {
            row.docNo = CashText;
            row.docType = CashSource;
            row.mode = CashText;
            row.client = CashSource;
        } else {
            row.docNo = QString::number(s.invNo);
            row.docType = Source + QLatin1Char(' ') + row.docNo;
            row.mode = s.mode;
            row.client = s.client;
        }
        row.qty = numbers(s.qty);
        row.total = numbers(s.total);
        row.perEach = perEach(s.total, s.qty);
        out.append(std::move(row));
    }
    return out;
}

SalesExports::Result SalesExports::writeXlExtract(const QDate &from, const QDate &to, const QString &dept) const
{
    return writeExtract(xlFileName(from, to), [&](ExportFile &file, Result &result) {
        const QVector<XlExtractRow> rows = xlRows(from, to, dept);
        static const QStringList columns = {QStringLiteral("XDate"),    QStringLiteral("XSource"), QStringLiteral("XDept"),   QStringLiteral("XDocNo"),
                                            QStringLiteral("XDocType"), QStringLiteral("XMode"),   QStringLiteral("XClient"), QStringLiteral("XQty"),
                                            QStringLiteral("XTotal"),   QStringLiteral("XPerEach"), QStringLiteral("XSeq")};
        Transaction transaction(m_db);
        // One extract at a time: another station's rows never join this one's file, nor this one's theirs.
        const QString lock = m_db.dialect().lockTableSql(QStringLiteral("TTExtract"));
        if (!lock.isEmpty())
            m_db.execDirect(lock);
        m_db.exec(QStringLiteral("DELETE FROM TTExtract"));
        // In pieces, so that the staged values are never all held twice.
        constexpr int Batch = 5000;
        QVector<QVariantList> batch;
        batch.reserve(Batch);
        for (int i = 0; i < rows.size(); ++i) {
            const XlExtractRow &r = rows[i];
            batch.append({r.date, r.source, r.dept, r.docNo, r.docType, r.mode, r.client, r.qty, r.total, r.perEach, i + 1});
            if (batch.size() == Batch || i + 1 == rows.size()) {
                m_db.insertBulk(QStringLiteral("TTExtract"), columns, batch);
                batch.clear();
            }
        }
        // The file holds the rows as TTExtract holds them, in XSeq order: each text cut to its column's width
        // as the insert cut it. Written from the rows here, not read back from the table again.
        const schema::TableDef *table = schema::findTable(u"TTExtract");
        int widths[9];
        for (int column = 0; column < 9; ++column) {
            const schema::ColumnDef *def = table ? table->column(columns[column]) : nullptr;
            widths[column] = def && def->width > 0 ? def->width : -1;
        }
        const auto stored = [&](const QString &text, int column) {
            return widths[column] >= 0 && text.size() > widths[column] ? QStringView(text).left(widths[column]) : QStringView(text);
        };
        NumberTexts perEachTexts{QString()};
        for (const XlExtractRow &r : rows) {
            // The line as XlExtractRow::line() has it.
            file.writeCsvLine({QStringView(), stored(r.date, 0), stored(r.source, 1), stored(r.dept, 2), stored(r.docNo, 3), stored(r.docType, 4),
                               stored(r.mode, 5), stored(r.client, 6), stored(r.qty, 7), stored(r.total, 8), QStringView(), QStringView(),
                               QStringView(), QStringView(), perEachTexts(r.perEach)});
            ++result.lines;
        }
        transaction.commit();
    });
}
