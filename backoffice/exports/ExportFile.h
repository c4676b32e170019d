#pragma once
// A text file for another system (the label scale, an accounting package), lines ending in CR LF. It is
// written whole or not at all (WholeFile): a failure on the way, a full disk at the last write included,
// leaves the previous file whole and error() says why.
//
// The label-scale file is in Windows-1252, the code page the scales and the slip printers read (a character
// outside it becomes "?"). The sales exports are in UTF-8 led by a byte-order mark, which spreadsheet
// programs and accounting imports take without asking, so every name arrives as it was typed; their lines
// are comma-separated as RFC 4180 has it (writeCsvLine).
//
//     ExportFile file(path, ExportFile::Encoding::Utf8WithBom);
//     if (file.open()) {
//         file.writeCsvLine({u"Date", u"Item"});
//         file.writeCsvLine({day, QStringLiteral("M\u00FCller, Hans")}); // 2025-03-01,"Müller, Hans"
//     }
//     if (!file.commit()) show(file.error());

#include "common/CsvField.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <initializer_list>

class ExportFile
{
public:
    enum class Encoding {
        Windows1252,
        Utf8WithBom,
    };
    ExportFile(const QString &path, Encoding encoding);

    // Creates the temporary file (and writes the byte-order mark where the encoding has one); false (with
    // error()) when the folder cannot take it.
    bool open();
    void writeLine(const QString &line);
    // One comma-separated line: the fields joined by ",", each as csvField() has it.
    void writeCsvLine(std::initializer_list<QStringView> fields);
    // A line written a field at a time: the texts, then endLine().
    ExportFile &operator<<(QStringView text);
    ExportFile &operator<<(char ascii);
    void endLine();
    // Writes what is left and puts the file in place; false (with error()) when that failed.
    bool commit();
    // "Cannot write <path>: <reason>; the earlier file is kept".
    QString error() const { return m_file.error(); }
    // Why it failed, without the file's name.
    QString reason() const { return m_file.reason(); }
    QString path() const { return m_file.path(); }

private:
    bool flush();
    void writeCsvField(QStringView text);

    WholeFile m_file;
    Encoding m_encoding;
    QByteArray m_buffer;
};
