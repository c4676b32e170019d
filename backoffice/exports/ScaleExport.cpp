/*
 * Builds the item file a label scale loads. run reads the export folder and separator index from
 * the settings row, checks both, loads the retail items sold by weight, sorts them, and writes one
 * line per item built by line() into a Windows-1252 ExportFile. The Result it returns carries the
 * outcome flags, the file path, the user's message and the texts the code page cannot hold
 * exactly, and btnScaleExpClick shows that message. Any DbError from the queries becomes the
 * message rather than leaving run.
 */
#include "ScaleExport.h"

#include "ExportFile.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/formNotify.h"
#include "platform/Database.h"
#include "platform/TextRules.h"

#include <QDir>
#include <QSqlQuery>
#include <algorithm>

namespace {
// The trailing "\r" breaks the message, so the reason always starts on its own line below the
// title.
const QString ErrorTitle = QStringLiteral("Scale Export Error\r");
}

// The first marker has no separator before it, and each later field is the separator, a fixed
// marker, then the value. For example code "A1", price 2.5, id 7, mode 0, desc "Ham", dept "Deli"
// and ',' give "%*0,#A1,$2.50,%&7,%%0000,%#000,%#01,%(AHam,%[Deli".
QString ScaleExport::line(const ScaleItem &item, QChar d)
{
    QString text;
    // A capacity hint only: 64 covers the markers, separators, price and id, and the text still
    // grows if they need more.
    text.reserve(64 + item.code.size() + item.desc.size() + item.dept.size());
    text += QStringLiteral("%*0") + d + QLatin1Char('#') + item.code;
    text += d + QStringLiteral("$") + FormatFloat(QStringLiteral("######0.00"), item.price);
    text += d + QStringLiteral("%&") + QString::number(item.id);
    text += d + QStringLiteral("%%0000");
    text += d + QStringLiteral("%#000");
    // Mode 0 (weighed) takes "%#01"; any other value, negative included, takes "%$01".
    text += d + (item.scaleMode != 0 ? QStringLiteral("%$01") : QStringLiteral("%#01"));
    text += d + QStringLiteral("%(A") + item.desc;
    text += d + QStringLiteral("%[") + item.dept;
    return text;
}

ScaleExport::Result ScaleExport::run() const
{
    Result result;
    try {
        QSqlQuery settings = m_db.exec(QStringLiteral("SELECT ScaleDir, ExpDelim FROM System") + m_db.dialect().limitClause(1));
        if (!settings.next()) {
            result.message = ErrorTitle + QStringLiteral("The settings row is missing");
            return result;
        }
        const QString folder = settings.value(0).toString().trimmed();
        const int index = settings.value(1).toInt();
        // The index is checked before it is used at the separator lookup below, so an out-of-range
        // setting becomes a message rather than a bad access.
        if (index < 0 || index >= int(GlobVars::ExportDelimiters.size())) {
            result.message = ErrorTitle + QStringLiteral("The export separator chosen in the parameters (%1) is not one of the five offered").arg(index);
            return result;
        }
        if (folder.isEmpty()) {
            result.message = ErrorTitle + QStringLiteral("No export folder is set in the parameters");
            return result;
        }
        // Only the first character of the chosen delimiter entry is used.
        const QChar separator = GlobVars::ExportDelimiters[size_t(index)].at(0);

        QVector<ScaleItem> items;
        // A NULL flag also leaves the item out, since NULL <> 0 is not true in SQL.
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT StkCode, StkPrice1, ID, StkScaleMode, StkDesc, StkDept FROM Stock"
                                                  " WHERE StkRetail <> 0 AND StkWeigh <> 0"));
        while (rows.next())
            items.append({rows.value(0).toString(), rows.value(1).toDouble(), rows.value(2).toLongLong(), rows.value(3).toInt(),
                          rows.value(4).toString(), rows.value(5).toString()});
        // A false next() can also mean a failed read, so this check throws DbError, which the
        // catch below turns into the message.
        m_db.throwIfReadFailed(rows);
        // Code order by the characters themselves, the same on every engine and server collation.
        std::sort(items.begin(), items.end(), [](const ScaleItem &a, const ScaleItem &b) {
            // A case-sensitive compare by UTF-16 code units, so "B" (66) sorts before "a" (97).
            // Equal codes fall back to id, so the order is the same on every run.
            const int byCode = a.code.compare(b.code);
            return byCode != 0 ? byCode < 0 : a.id < b.id;
        });

        // The path is set before the empty check, so a result with nothing marked still names the
        // file that was kept.
        result.path = QDir(folder).filePath(FileName);
        if (items.isEmpty()) {
            // An empty file would clear the scale's whole item list: the one it has stays.
            result.nothingMarked = true;
            result.message = QStringLiteral("No item is marked for the scale: tick \"Retail Item?\" and \"Send to Scale?\" on the items "
                                            "the scale sells.\rThe scale file in folder: \r%1\rwas left as it was.")
                                 .arg(folder);
            return result;
        }
        ExportFile file(result.path, ExportFile::Encoding::Windows1252);
        if (!file.open()) {
            result.message = ErrorTitle + QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(result.path), file.reason());
            return result;
        }
        for (const ScaleItem &item : items) {
            file.writeLine(line(item, separator));
            // Each field is checked on its own, so a text is listed once for every field and item
            // that holds it.
            for (const QString *name : {&item.code, &item.desc, &item.dept})
                if (!TextRules::fitsWindows1252(*name))
                    result.notExact << *name;
        }
        if (!file.commit()) {
            result.message = ErrorTitle + file.error();
            // The list is cleared so a failed write shows only its error, and the caller's flag
            // for a waiting list stays off.
            result.notExact.clear();
            return result;
        }
        result.ok = true;
        result.items = int(items.size());
        result.message = QStringLiteral("Scale export file created in folder: \r") + folder;
        if (!result.notExact.isEmpty())
            result.message += QStringLiteral("\r\r") + TextRules::notWrittenExactly(FileName, result.notExact);
    } catch (const DbError &e) {
        // The path may already be set here while ok stays false.
        result.message = ErrorTitle + e.message();
    }
    return result;
}

void btnScaleExpClick(const Database &db)
{
    const ScaleExport::Result result = ScaleExport(db).run();
    // A list of names written inexactly waits to be read.
    ShowNotify(result.message, result.ok || result.nothingMarked ? 2 : 1, 1, !result.notExact.isEmpty());
}
