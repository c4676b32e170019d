#pragma once
// The item file "4CUSTA.PRN" that a price-computing label scale loads ("Scale export" on the Stock page):
// one line per retail item sold by weight (StkRetail and StkWeigh set), in code order, its fields led by
// the scale's own markers and joined by the separator chosen in the parameters (System.ExpDelim picks one
// of GlobVars::ExportDelimiters), written into the export folder (System.ScaleDir). The file is in
// Windows-1252, as the scales read it; the names it cannot hold exactly are listed in the message.
//
//     ScaleExport scale(db);
//     const ScaleExport::Result result = scale.run();   // result.message is what the user is shown

#include <QString>
#include <QStringList>

class Database;

struct ScaleItem {
    QString code;
    double price = 0; // StkPrice1
    qint64 id = 0;    // Stock.ID
    int scaleMode = 0; // StkScaleMode: 0 weighed, anything else by unit
    QString desc;
    QString dept;
};

class ScaleExport
{
public:
    static inline const QString FileName = QStringLiteral("4CUSTA.PRN");

    explicit ScaleExport(const Database &db) : m_db(db) {}

    // The item's line without its line end.
    static QString line(const ScaleItem &item, QChar separator);

    struct Result {
        bool ok = false;
        bool nothingMarked = false; // no item is marked for the scale: no file was written
        int items = 0;
        QString path;
        QString message; // "Scale export file created in folder: \r<folder>" or "Scale Export Error\r<reason>"
        // The codes, descriptions and departments written with "?" for letters the scale's code page lacks;
        // the message then lists them after the folder.
        QStringList notExact;
    };
    // Reads the folder and separator from the settings row and writes the file. With no item marked for
    // the scale nothing is written: the scale keeps the items of the file it has.
    Result run() const;

private:
    const Database &m_db;
};

// The Stock page's "Scale export": runs the export and shows its message.
void btnScaleExpClick(const Database &db);
