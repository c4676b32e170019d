#pragma once
// A text file for another system (the label scale, an accounting package): lines in Windows-1252 ending in
// CR LF, as the stations always wrote them. It is written whole or not at all (WholeFile): a failure on
// the way, a full disk at the last write included, leaves the previous file whole and error() says why.

#include "platform/WholeFile.h"

#include <QByteArray>
#include <QString>

class ExportFile
{
public:
    explicit ExportFile(const QString &path);

    // Creates the temporary file; false (with error()) when the folder cannot take it.
    bool open();
    void writeLine(const QString &line);
    // A line written a field at a time: the texts, then endLine().
    ExportFile &operator<<(const QString &text);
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

    WholeFile m_file;
    QByteArray m_buffer;
};
