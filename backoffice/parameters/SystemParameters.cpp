/*
 * Reads and writes the single settings row for the parameters page, plus this station's
 * fingerprint folder in AdmCfg. Each column's schema type decides how its value is converted.
 * Flags, whole numbers and amounts get their C++ type, and other columns are kept as text. The
 * five credential columns pass through InvertBits on the way in and on the way out, so callers
 * always see the typed text. `validate` runs independently of the database and should be called
 * before `save`, which writes the logo, the row and the folder inside one transaction.
 */
#include "SystemParameters.h"

#include "platform/InvertBits.h"
#include "schema/SchemaTables.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Each entry pairs a credential column with the caption its field carries. Both `credentialName`
// and `validate` walk this table, so a column added here is complemented on load and save and is
// also checked before storing.
const char *const Credentials[][2] = {
    {"SMTP", "SMTP Host"},           {"MailUser", "E-mail User Name"}, {"MailPW", "E-mail Password"},
    {"SMSUserName", "SMS User Name"}, {"SMSPassword", "SMS Password"},
};

// What the column holds, from the one schema definition.
schema::ColumnType typeOf(const QString &column)
{
    // A column the schema does not define falls back to Varchar, so it is read and written as
    // text.
    const schema::ColumnDef *def = schema::findTable(u"System")->column(column);
    return def ? def->type : schema::ColumnType::Varchar;
}

// Turns a fetched value into the plain form the page edits. A credential is complemented back, so
// applying InvertBits here and again in `storedValue` returns the text as it was typed.
QVariant plainValue(const QSqlRecord &row, const QString &column)
{
    const QVariant v = row.value(column);
    switch (typeOf(column)) {
    case schema::ColumnType::Bit:
        return sqlFlag(v);
    case schema::ColumnType::Int:
        return v.toInt();
    case schema::ColumnType::Float:
    case schema::ColumnType::Money:
    case schema::ColumnType::Numeric:
        return v.toDouble();
    default:
        return SystemParameters::isCredential(column) ? InvertBits(v.toString()) : v.toString();
    }
}

// The value as it is written: flags and numbers in their type, texts as typed, credentials complemented.
QVariant storedValue(const ParameterValues &values, const QString &column)
{
    // A column the page never set comes back as an invalid QVariant, which becomes false, 0, 0.0
    // or an empty string here.
    const QVariant v = values.value(column);
    switch (typeOf(column)) {
    case schema::ColumnType::Bit:
        return v.toBool();
    case schema::ColumnType::Int:
        return v.toInt();
    case schema::ColumnType::Float:
    case schema::ColumnType::Money:
    case schema::ColumnType::Numeric:
        return v.toDouble();
    default:
        return SystemParameters::isCredential(column) ? InvertBits(v.toString()) : v.toString();
    }
}

} // namespace

const QStringList &SystemParameters::saveColumns()
{
    // The lambda builds the list once, on first use, by splitting the names on single spaces;
    // later calls return the same list.
    static const QStringList columns = [] {
        QStringList c = QStringLiteral(
                            "CPMode BCType OrdLblDest DEAction PeBcCdS PeBcCdNum PeBcQtS PeBcQtNum VatRate Float Royalty UsePole AutoTip XtraTip "
                            "PT3Perc PT4Perc PT5Perc PT6Perc SPoint1 SPoint2 SPoint3 SPoint4 SPoint5 BackPoint PolePort PoleMsg1 PoleMsg2 "
                            "ConfDBback LevelWarn OpenStockList FullCashup SysPrefix PrintGrpItems RetailCPWarn PriceWarnMode PrintMods DeptReturn "
                            "CycleMods CoinEnter RoundOff NoOfSlips PeBcDecs SlipFeed UseMods DeptXTotal HoldMods OpenCardDraw TillKickPT2 "
                            "TillKickPT3 TillKickPT5 TillKickPT6 CheckCashup PType3 PType4 PType5 PType6 PrintLogo EnPt1 EnPt2 EnPt3 EnPt4 EnPt5 "
                            "EnPt6 PrtCompNm PrtKeyCode DeferTime KeyCode1 KeyCode2 ShowOrderPrice OrderTag ResetOrdNum PrintOrdLbls OrdODMins "
                            "OrdChkMins KitchenPrinter BarPrinter Printer3 Printer4 Printer5 Printer6 BtnTA BtnSI LoyalFooter BtnDel BtnPik "
                            "SaleMode DocFooter DocMessage SMTP MailUser MailPW SMSUserName SMSPassword CompLine1 CompLine2 CompLine3 CompLine4 "
                            "CompLine5 UseDebtors UseLayby UseOrders UseSalesReps CltTrack BCPrinter SlipPrinter BackupFolder BackupFolder2 "
                            "BackupFolder3 ScaleDir LBMaxDays LBCharge LBMinDep PrintLBLbls Disc1 Disc2 Disc3 Disc4 Disc5 Disc6 Disc7 Disc8 "
                            "AutoSend UseTradDate SysCpKBH TendBtnName PrintOrdNo ExpDelim QuotesOn QuoteValid UseKDS1 UseKDS2 UseKDS3 UseKDS4 "
                            "UseKDS5 UseKDS6 QtySummary UseTabs Loyalty PrintDelNote IdleTimeout LoyaltyRand ClockSys ClkAllowWtr ClkWtrOut "
                            "ClkOutAll AutoPLU")
                            .split(QLatin1Char(' '));
        return c;
    }();
    return columns;
}

QStringList SystemParameters::storedColumns()
{
    // UpdBStock is stored with the rest but is not part of `saveColumns`.
    return saveColumns() + QStringList{QStringLiteral("UpdBStock")};
}

bool SystemParameters::isCredential(const QString &column)
{
    return !credentialName(column).isEmpty();
}

QString SystemParameters::credentialName(const QString &column)
{
    // Matching ignores case, so "smtp" is recognised as the SMTP credential too.
    for (const auto &c : Credentials)
        if (column.compare(QLatin1String(c[0]), Qt::CaseInsensitive) == 0)
            return QLatin1String(c[1]);
    return QString();
}

ParameterValues SystemParameters::load(const QString &terminalName) const
{
    ParameterValues values;
    // Only the first row of System is read, through the dialect's limit clause. When the table is
    // empty, `columns` stays empty and `logo` stays null.
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT * FROM System") + m_db.dialect().limitClause(1));
    if (row.next()) {
        const QSqlRecord record = row.record();
        for (const QString &column : storedColumns())
            values.set(column, plainValue(record, column));
        values.logo = record.value(QStringLiteral("CompImage")).toByteArray();
    }
    // Finishing the query releases its result before the second query on the same connection runs.
    row.finish();
    // The station is matched by AdmName ignoring case. The folder is read even when there is no
    // settings row.
    values.fpPath = m_db.scalar(QStringLiteral("SELECT AdmFpPath FROM AdmCfg WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("AdmName")), {terminalName})
                        .toString();
    return values;
}

SystemParameters::Refusal SystemParameters::validate(const ParameterValues &values)
{
    bool anyEnabled = false;
    // Example: if EnPt1 to EnPt6 are all false or missing, the save is refused and the focus goes
    // to the EnPt1 field.
    for (int i = 1; i <= 6; ++i)
        anyEnabled = anyEnabled || values.value(QStringLiteral("EnPt%1").arg(i)).toBool();
    if (!anyEnabled)
        return {QStringLiteral("You have to enable AT LEAST 1 payment type"), QStringLiteral("EnPt1")};
    // Only payment types 4 to 6 need a description. A type that is enabled but whose PType holds
    // only spaces, such as PType5 = "  ", is refused on PType5.
    for (int i = 4; i <= 6; ++i) {
        const QString name = QStringLiteral("PType%1").arg(i);
        if (values.value(QStringLiteral("EnPt%1").arg(i)).toBool() && values.value(name).toString().trimmed().isEmpty())
            return {QStringLiteral("Please enter a description for Payment Type %1").arg(i), name};
    }
    // Each credential must come back unchanged after InvertBits. The first one that does not names
    // its own column for the focus.
    for (const auto &c : Credentials) {
        const QString column = QLatin1String(c[0]);
        if (!keepsThroughInvertBits(values.value(column).toString()))
            return {QStringLiteral("The %1 holds a character that cannot be stored.\rPlease type it without that character.").arg(QLatin1String(c[1])),
                    column};
    }
    return {};
}

bool SystemParameters::save(const ParameterValues &values, const QString &terminalName, QString *error) const
{
    try {
        // Any DbError thrown before `commit` leaves this scope without committing, so the catch
        // below reports a save in which nothing was kept.
        Transaction transaction(m_db);
        // A null logo is written as an empty, non-null byte array. `load` then reads it back as an
        // empty logo.
        m_db.update(QStringLiteral("System"), {{QStringLiteral("CompImage"), values.logo.isNull() ? QByteArray("") : values.logo}}, QString());
        SqlValues row;
        row.reserve(storedColumns().size());
        for (const QString &column : storedColumns())
            row.push_back({column, storedValue(values, column)});
        // Every stored column is bound as a value, using the same empty condition as the logo
        // update.
        m_db.update(QStringLiteral("System"), row, QString());
        // The folder is kept for this station; one that has no row yet gets its own.
        if (m_db.update(QStringLiteral("AdmCfg"), {{QStringLiteral("AdmFpPath"), values.fpPath}}, m_db.dialect().equalsIgnoringCase(QStringLiteral("AdmName")),
                        {terminalName}) == 0)
            m_db.insert(QStringLiteral("AdmCfg"), {{QStringLiteral("AdmName"), terminalName}, {QStringLiteral("AdmFpPath"), values.fpPath}});
        transaction.commit();
    } catch (const DbError &e) {
        // `error` may be null; the server's message is only copied when the caller asked for it.
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}
