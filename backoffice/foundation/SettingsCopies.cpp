/*
 * Copies the System row's columns into program-wide variables in GlobVars, RepVars and Utils, and
 * reloads the mail recipients part way through.
 */
#include "SettingsCopies.h"

#include "backoffice/foundation/DModule.h"
#include "common/GlobVars.h"
#include "common/RepVars.h"
#include "common/Utils.h"
#include "platform/InvertBits.h"

#include <QSqlRecord>

namespace SettingsCopies {

void apply(const QSqlRecord &system, TDM &dm)
{
    const auto text = [&](const QString &column) { return system.value(column).toString(); };
    GlobVars::AutoPLUEnabled = sqlFlag(system.value(QStringLiteral("AutoPLU")));
    RepVars::MailHost = InvertBits(text(QStringLiteral("SMTP")));
    RepVars::MailFrom = InvertBits(text(QStringLiteral("MailUser")));
    RepVars::MailPassword = InvertBits(text(QStringLiteral("MailPW")));
    // If this reload throws, the mail values above have already been copied and the values below
    // keep their old contents.
    dm.LoadMailArray();
    GlobVars::LoyaltyEnabled = sqlFlag(system.value(QStringLiteral("Loyalty")));
    GlobVars::ScaleExportFolder = text(QStringLiteral("ScaleDir"));
    Utils::SlipPrinterName = text(QStringLiteral("SlipPrinter")).left(30);
    for (int i = 0; i < 4; ++i)
        GlobVars::CompanyLines[size_t(i)] = text(QStringLiteral("CompLine%1").arg(i + 1)).left(40);
    for (int i = 0; i < 4; ++i)
        GlobVars::PTypeNames[size_t(i)] = text(QStringLiteral("PType%1").arg(i + 3));
    GlobVars::SlipFeedLines = system.value(QStringLiteral("SlipFeed")).toInt();
    GlobVars::VatPercent = system.value(QStringLiteral("VatRate")).toDouble();
    // VatFactor is the gross multiplier: a VatRate of 15 gives 15 / 100 + 1 = 1.15.
    GlobVars::VatFactor = GlobVars::VatPercent / 100.0 + 1.0;
    GlobVars::ExportDelimiterIndex = system.value(QStringLiteral("ExpDelim")).toInt();
}

} // namespace SettingsCopies
