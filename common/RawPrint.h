#pragma once
// TRawPrint: slips straight to a receipt printer as raw jobs. Callers write lines with short markup tokens
// ("<JCentre>", "<CutPaper>", ...); each token becomes its ESC/POS command bytes just before the line is
// written. A job is BeginDoc, any number of PrintLine (and NewPage), EndDoc; nothing is written before
// BeginDoc. Failures of the spooler come back as false and, with the spooler's own text, through OnError
// and lastError().
//
// Slip text goes out in Windows-1252: the bytes the stations always sent. Characters U+0000 to U+00FF
// are sent as the byte of the same value (so a line may carry raw command bytes as characters), the
// 1252 extras (the euro sign, curly quotes, dashes) as their 1252 bytes, anything else as "?".
//
// The program-wide line buffer (PrintLines, AddLine, ClearLines) collects a slip before it is printed
// and stored; it is shared by every instance.

#include "platform/RawPrinter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TRawPrint : public QObject
{
    Q_OBJECT
public:
    // Without a printer the station's CUPS server is used.
    explicit TRawPrint(QObject *owner = nullptr, std::shared_ptr<RawPrinter> printer = nullptr);
    ~TRawPrint() override;

    // The printer (CUPS destination) name; at creation the station's default printer.
    QString DeviceName;
    // The job's name in the spooler.
    QString JobName = QStringLiteral("RawPrint");
    // Called with the spooler's text whenever one of its calls fails.
    std::function<void(TRawPrint &sender, const QString &message)> OnError;

    bool BeginDoc();
    bool NewPage();
    bool PrintLine(bool Narrow, const QString &Line);
    bool EndDoc();

    void ClearLines();
    void AddLine(const QString &Line);
    // The collected lines, in the order they were added.
    static const QStringList &PrintLines();

    // The bytes PrintLine writes for one line: line end, paper cut and tokens applied, in Windows-1252.
    static QByteArray ExpandLine(bool Narrow, const QString &Line);
    static QByteArray toSlipBytes(const QString &text);

    // The spooler's text of the last failure (empty when none since creation).
    QString lastError() const { return m_lastError; }
    bool documentOpen() const { return m_documentOpen; }
    RawPrinter &printer() { return *m_printer; }

private:
    void report();

    std::shared_ptr<RawPrinter> m_printer;
    bool m_printerOpen = false;
    bool m_documentOpen = false;
    bool m_pageOpen = false;
    QString m_lastError;
};
