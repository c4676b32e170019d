#pragma once
// The print spooler as the raw slip printers see it: a list of printers by name, and raw jobs whose bytes
// go to the printer untouched. CupsRawPrinter talks to the CUPS server (CUPS_SERVER, or the machine's
// own); FakeRawPrinter keeps every job in memory for the tests of the pages that print.
//
// One object runs one job at a time: openPrinter, startDocument, any number of write, endDocument,
// closePrinter. Every call that fails returns false and leaves the server's own text in lastError().

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class RawPrinter
{
public:
    virtual ~RawPrinter() = default;

    // The names of the printers (CUPS destinations) of this station, in the server's order.
    virtual QStringList printerNames() = 0;
    // The station's default printer, or empty when it has none.
    virtual QString defaultPrinterName() = 0;

    // Finds the printer; false when there is none of that name.
    virtual bool openPrinter(const QString &name) = 0;
    // Creates the job on the open printer and opens its one raw document.
    virtual bool startDocument(const QString &jobName) = 0;
    virtual bool write(const QByteArray &bytes) = 0;
    // Closes the document; the job is then queued for the printer as one piece.
    virtual bool endDocument() = 0;
    virtual bool closePrinter() = 0;

    virtual QString lastError() const = 0;
};

class CupsRawPrinter : public RawPrinter
{
public:
    CupsRawPrinter();
    ~CupsRawPrinter() override;

    QStringList printerNames() override;
    QString defaultPrinterName() override;
    bool openPrinter(const QString &name) override;
    bool startDocument(const QString &jobName) override;
    bool write(const QByteArray &bytes) override;
    bool endDocument() override;
    bool closePrinter() override;
    QString lastError() const override { return m_lastError; }

    // The id of the last job created (0 before the first).
    int lastJobId() const { return m_jobId; }

private:
    bool fail(const QString &fallback);
    void dropConnection();

    QString m_printer;
    void *m_http = nullptr; // http_t of the job's own connection
    int m_jobId = 0;
    bool m_documentOpen = false;
    bool m_withdrawn = false; // a write failed and the job was cancelled
    QString m_lastError;
};

// Records jobs instead of printing them. A printer fails when its name is not in printers, or on the call
// named by failAt ("open", "start", "write", "end", "close"), with failText as the server's text.
class FakeRawPrinter : public RawPrinter
{
public:
    struct Job {
        QString printer;
        QString name;
        QByteArray data;
        bool finished = false;
    };

    QStringList printers{QStringLiteral("Invoices")};
    QString defaultPrinter = QStringLiteral("Invoices");
    QString failAt;
    QString failText = QStringLiteral("The printer is not responding.");
    QVector<Job> jobs;

    QStringList printerNames() override { return printers; }
    QString defaultPrinterName() override { return defaultPrinter; }
    bool openPrinter(const QString &name) override;
    bool startDocument(const QString &jobName) override;
    bool write(const QByteArray &bytes) override;
    bool endDocument() override;
    bool closePrinter() override;
    QString lastError() const override { return m_lastError; }

    // Everything the finished jobs sent, one after the other.
    QByteArray finishedBytes() const;

private:
    bool failsOn(const char *call);

    QString m_open;
    bool m_documentOpen = false;
    QString m_lastError;
};
