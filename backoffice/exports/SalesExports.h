#pragma once
// The two sales exports of Reports > Sales > Exports, written into the export folder (System.ScaleDir):
//  - "Raw Data": "RawData-<from> to <to>.csv", a header and one line per paid invoice line and tender of the
//    period (every tender of an invoice with every line of it), by invoice, then tender, then line;
//  - "XL Export": "XL_Extract <from> to <to>.csv" for an accounting package, staged in TTExtract: one row per
//    invoice line and tender not paid in cash, and the cash sales summed per day and department.
// Both read the period's whole days; "Cash" is matched whatever its case. Numbers in the XL extract take one
// general form on every engine (generalNumber), so the file is byte for byte the same on each.
// Both files are UTF-8 with a byte-order mark, and a text holding a comma, a double quote or a line end is
// quoted (csvField), so "Müller, Hans" stays one field for a spreadsheet or an accounting import.
//
//     SalesExports exports(db);
//     const SalesExports::Result result = exports.writeRawData(QDate(2025, 3, 1), QDate(2025, 3, 31));
//     if (!result.ok) ShowNotify(result.message, 1, 1, false);

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

class Database;
class ExportFile;

// Up to 15 significant digits, no exponent and no trailing zeros: 12.5, 0.333333333333333, 1234567.89, 0.
QString generalNumber(double value);

// One row of TTExtract, in the columns' order.
struct XlExtractRow {
    QString date; // "yyyy-MM-dd"
    QString source = QStringLiteral("VELTRA DB");
    QString dept;
    QString docNo;
    QString docType;
    QString mode;
    QString client;
    QString qty;
    QString total;
    double perEach = 0;

    // The file line: 15 fields, the first and the 11th to 14th empty, each as csvField() has it.
    QString line() const;
};

class SalesExports
{
public:
    explicit SalesExports(Database &db) : m_db(db) {}

    static QString rawDataFileName(const QDate &from, const QDate &to);
    static QString xlFileName(const QDate &from, const QDate &to);
    static inline const QString RawDataHeader = QStringLiteral("Date,Invoice,Item,Department,Qty,PayMode,Total,Phone,Client");
    static inline const QString CannotCreate = QStringLiteral("Cannot create extract file - its in use");

    struct Result {
        bool ok = false;
        int lines = 0;
        QString path;
        QString message; // the error shown when not ok
    };
    Result writeRawData(const QDate &from, const QDate &to) const;
    // dept: one department, or empty for all.
    Result writeXlExtract(const QDate &from, const QDate &to, const QString &dept) const;

    // The staging rows of the XL extract in file order, as they are written to TTExtract.
    QVector<XlExtractRow> xlRows(const QDate &from, const QDate &to, const QString &dept) const;

private:
    // Creates the file in the export folder, lets fill write it and puts it in place; any failure is the
    // result's message and leaves an earlier file of that name whole.
    Result writeExtract(const QString &fileName, const std::function<void(ExportFile &, Result &)> &fill) const;
    // The export folder of the parameters; empty (with the message set) when none is set.
    QString exportFolder(Result &result) const;

    Database &m_db;
};
