/*
 * Runs one backup of the shared rotation through BackupRotation and turns its notices into the
 * mailer's terms. A failed backup becomes an exception carrying the reason, and each copy error
 * becomes a log entry.
 */
#include "MailerBackup.h"

#include "backoffice/foundation/BackupRotation.h"
#include "backoffice/foundation/DModule.h"

#include <stdexcept>

namespace MailerBackup {

void run(TDM &dm)
{
    QString reason;
    QStringList copyErrors;
    BackupNotifier tell;
    // The callbacks fill reason and copyErrors while run() works, so a false result means reason
    // already holds the failure text.
    tell.failed = [&reason](BackupFailure, const QString &why) { reason = why; };
    tell.finished = [&copyErrors](const BackupOutcome &outcome) { copyErrors = outcome.copyErrors; };
    BackupRotation backup(dm.DBConnect, BackupNaming::Mailer, [&dm] { return dm.Now(); }, tell);
    if (!backup.run())
        throw std::runtime_error(reason.toLocal8Bit().toStdString());
    for (const QString &copyError : copyErrors) {
        try {
            dm.AddLogEntry(5, QStringLiteral("AutoSend: ") + copyError, QStringLiteral("System"), QStringLiteral("System"),
                           QStringLiteral("Backup"));
        } catch (const std::exception &) {
            // The backup stands; a log that cannot be written has nobody else to tell.
        }
    }
}

} // namespace MailerBackup
