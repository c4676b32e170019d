#pragma once
// Reading what the report engine wrote: the text of a PDF through pdftotext, the cells of an .xlsx
// sheet through unzip. Both tools are run with an argument list, never a shell.

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

inline QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The PDF's text, page by page (pdftotext ends each page with a form feed).
inline QStringList pdfPages(const QString &path)
{
    const QString text = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/pdftotext"),
                                                   {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

inline QString xmlText(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The first sheet's cells by reference ("B3"): a double for a number cell, a QString for a text cell.
inline QMap<QString, QVariant> xlsxCells(const QString &path)
{
    const QString strings = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/unzip"),
                                                      {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")}));
    QStringList shared;
    const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto match = si.globalMatch(strings); match.hasNext();)
        shared << xmlText(match.next().captured(1));
    const QString sheet = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/unzip"),
                                                    {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")}));
    QMap<QString, QVariant> cells;
    const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<v>([^<]*)</v>)?</c>"));
    for (auto match = cell.globalMatch(sheet); match.hasNext();) {
        const auto m = match.next();
        if (m.captured(2).contains(QStringLiteral("t=\"s\"")))
            cells.insert(m.captured(1), shared.value(m.captured(3).toInt()));
        else
            cells.insert(m.captured(1), m.captured(3).toDouble());
    }
    return cells;
}
