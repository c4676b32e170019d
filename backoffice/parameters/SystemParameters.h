#pragma once
// The rules of the parameters page: the settings row read into plain values, the checks of a save in
// their order, and the save itself: the logo, the 146 columns of the settings row and this station's
// fingerprint folder in one transaction, every value bound.
//
//     SystemParameters parameters(db);
//     ParameterValues values = parameters.load(Utils::TerminalName);
//     values.set("VatRate", 14.0);
//     if (const auto refusal = SystemParameters::validate(values); refusal.message.isEmpty())
//         parameters.save(values, Utils::TerminalName, &error);
//
// Values are kept by column: flags as bool, indexes and whole numbers as int, amounts as double, texts
// as QString. The five credentials are held in plain text here; the save complements them (InvertBits)
// as the tills and the mailer read them. That scramble is not encryption: it only keeps the values from
// being read at a glance.

#include "platform/Database.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

struct ParameterValues {
    QHash<QString, QVariant> columns; // by the System column's name
    QString fpPath;                   // AdmCfg.AdmFpPath of this station
    QByteArray logo;                  // CompImage: a BMP stream, empty for no logo

    QVariant value(const QString &column) const { return columns.value(column); }
    void set(const QString &column, const QVariant &v) { columns.insert(column, v); }
};

class SystemParameters
{
public:
    explicit SystemParameters(Database &db) : m_db(db) {}

    // The 146 columns of the save, in the order of the statement.
    static const QStringList &saveColumns();
    // Besides them the save keeps "Purchases updates Back Stock" (UpdBStock), a setting of the tills.
    static QStringList storedColumns();
    // The columns kept through InvertBits, with the names their fields carry on the page.
    static bool isCredential(const QString &column);
    static QString credentialName(const QString &column);

    // Reads the settings row and this station's folder. Throws DbError.
    ParameterValues load(const QString &terminalName) const;

    // The first check a save fails, with the column whose field takes the focus; empty when all pass.
    struct Refusal {
        QString message;
        QString column;
        bool refused() const { return !message.isEmpty(); }
    };
    static Refusal validate(const ParameterValues &values);

    // Stores the logo, the settings row and the station's folder together or not at all. A station
    // without an AdmCfg row gets one. False with the server's text in error when it was refused.
    bool save(const ParameterValues &values, const QString &terminalName, QString *error) const;

private:
    Database &m_db;
};
