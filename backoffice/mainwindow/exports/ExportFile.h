#pragma once
// A text file for another system (the label scale, an accounting package): lines in Windows-1252 ending in
// CR LF, as the stations always wrote them. The file is written under a temporary name beside its own and
// put in place only when it is complete, so a failure leaves the previous file whole.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

class ExportFile
{
public:
    explicit ExportFile(const QString &path);
    ~ExportFile();

    // Creates the temporary file; false (with error()) when the folder cannot take it.
    bool open();
    void writeLine(const QString &line);
    // A line written a field at a time: the texts, then endLine().
    ExportFile &operator<<(const QString &text);
    ExportFile &operator<<(char ascii);
    void endLine();
    // Writes what is left and puts the file in place; false (with error()) when that failed.
    bool commit();
    QString error() const { return m_error; }
    QString path() const { return m_file.fileName(); }

private:
    bool flush();

    QSaveFile m_file;
    QByteArray m_buffer;
    QString m_error;
    bool m_failed = false;
};
