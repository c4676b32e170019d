#pragma once
// A workbook of one sheet, written straight into the bytes of an .xlsx file: the sheet's XML is built in
// memory cell by cell and deflated (zlib) into the zip that Excel and LibreOffice open. It knows only what
// the report export writes: column widths, bold or plain cells in a number format, numbers and texts.
//
//     XlsxWorkbook book(QStringLiteral("Sales"));
//     book.setColumnWidth(0, 20);
//     const int bold = book.format(QString(), true), money = book.format(QStringLiteral("#,##0.00"), false);
//     book.writeString(0, 0, QStringLiteral("Total"), bold);
//     book.writeNumber(0, 1, 1234.5, money);
//     const QByteArray bytes = book.close(); // empty, with error() saying why, when it cannot be written
//
// Cells go row by row (any order of columns within a row; a cell written twice keeps the last). Texts
// are stored once each in the shared strings, as Excel does; characters XML cannot hold are dropped, and
// a text past Excel's 32,767 characters is cut there.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

class XlsxWorkbook
{
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxTextLength = 32767;

    explicit XlsxWorkbook(const QString &sheetName);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // A column's width in characters of the default font.
    void setColumnWidth(int column, double characters);
    // The cell format of an Excel number format code ("#,##0.00", "dd/mm/yyyy"; empty or "General" for
    // none), bold or not: the same code and weight give the same format. 0 is the plain one.
    int format(const QString &numberFormat, bool bold);

    // False, with error() saying why, for a cell outside the sheet or before the row being written.
    bool writeNumber(int row, int column, double value, int format = 0);
    bool writeString(int row, int column, const QString &text, int format = 0);

    // The .xlsx file's bytes; empty when the workbook cannot be made (error() says why).
    QByteArray close();
    QString error() const { return m_error; }

private:
    struct Cell {
        int column;
        int format;
        bool isString;
        bool isFinite;
        double number;
        int string;
    };
    struct Format {
        QString code;
        int numberFormatId;
        bool bold;
    };
    // Bytes appended through a pointer, without a check per character.
    struct Bytes {
        QByteArray data;
        qsizetype size = 0;
        char *room(qsizetype count);
        void append(const char *text, qsizetype count);
        void append(QByteArrayView text) { append(text.data(), text.size()); }
        QByteArrayView view() const { return {data.constData(), size}; }
    };

    bool place(int row, int column, int format);
    void flushRow();
    static void appendText(Bytes &xml, QStringView text, bool attribute);
    static bool deflated(const std::vector<QByteArrayView> &pieces, Bytes &out, quint32 &crc);
    int sharedString(const QString &text);
    QByteArray workbookXml() const;
    QByteArray stylesXml() const;
    QByteArray sheetHead() const;
    // A column's letters (at most three, "XFD"), in four bytes that are copied whole.
    struct ColumnName {
        char letters[4];
        int size;
    };
    const ColumnName &columnName(int column);

    QString m_sheetName;
    QString m_error;
    std::vector<double> m_widths;
    std::vector<Format> m_formats;
    std::vector<QString> m_numberFormats; // the codes of ids 164 on
    std::vector<Cell> m_row;
    int m_rowIndex = -1;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    Bytes m_sheetData;
    Bytes m_strings;
    QHash<QString, int> m_stringIndex;
    qint64 m_stringCount = 0;
    std::vector<ColumnName> m_columnNames;
};
