#pragma once
// Reading what the report engine wrote: the text of a PDF through pdftotext, the cells of an .xlsx
// sheet (with their number formats) through unzip. Both tools are run with an argument list, never a shell.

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

// A cell of the first sheet: a double for a number cell, a QString for a text cell, and the number
// format it shows in ("General" when it has none).
struct XlsxCell {
    QVariant value;
    QString format;
    bool isNumber() const { return value.typeId() == QMetaType::Double; }
    bool isDate() const { return isNumber() && (format.contains(QLatin1String("yy")) || format.contains(QLatin1Char('h'))); }
};

// The first sheet's cells by reference ("B3") with their number formats, read from the styles.
inline QMap<QString, XlsxCell> xlsxSheet(const QString &path)
{
    // The formats Excel knows by number, which a workbook names without writing them out.
    QMap<int, QString> formats{{0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                               {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("m/d/yy")},
                               {20, QStringLiteral("h:mm")}, {21, QStringLiteral("h:mm:ss")}, {22, QStringLiteral("m/d/yy h:mm")}};
    const QString styles = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/unzip"),
                                                     {QStringLiteral("-p"), path, QStringLiteral("xl/styles.xml")}));
    const QRegularExpression numFmt(QStringLiteral("<numFmt numFmtId=\"([0-9]+)\" formatCode=\"([^\"]*)\"/>"));
    for (auto match = numFmt.globalMatch(styles); match.hasNext();) {
        const auto m = match.next();
        formats.insert(m.captured(1).toInt(), xmlText(m.captured(2)));
    }
    QStringList xfFormats;
    const QString cellXfs = styles.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"([0-9]+)\""));
    for (auto match = xf.globalMatch(cellXfs); match.hasNext();)
        xfFormats << formats.value(match.next().captured(1).toInt(), QStringLiteral("General"));

    const QString strings = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/unzip"),
                                                      {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")}));
    QStringList shared;
    const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto match = si.globalMatch(strings); match.hasNext();)
        shared << xmlText(match.next().captured(1));
    const QString sheet = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/unzip"),
                                                    {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")}));
    QMap<QString, XlsxCell> cells;
    const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<v>([^<]*)</v>)?</c>"));
    const QRegularExpression style(QStringLiteral("s=\"([0-9]+)\""));
    for (auto match = cell.globalMatch(sheet); match.hasNext();) {
        const auto m = match.next();
        XlsxCell c;
        const auto s = style.match(m.captured(2));
        c.format = xfFormats.value(s.hasMatch() ? s.captured(1).toInt() : 0, QStringLiteral("General"));
        if (m.captured(2).contains(QStringLiteral("t=\"s\"")))
            c.value = shared.value(m.captured(3).toInt());
        else
            c.value = m.captured(3).toDouble();
        cells.insert(m.captured(1), c);
    }
    return cells;
}

// The first sheet's cells by reference ("B3"): a double for a number cell, a QString for a text cell.
inline QMap<QString, QVariant> xlsxCells(const QString &path)
{
    QMap<QString, QVariant> values;
    const QMap<QString, XlsxCell> cells = xlsxSheet(path);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        values.insert(it.key(), it.value().value);
    return values;
}
