/*
 * Makes one rotating database backup. run reads the plan, checks the folder and calls make,
 * reporting each stage through the notifier's optional callbacks. plan reads the System row and
 * derives the next number with nextNumber. make writes the backup off the calling thread, copies
 * it into the other folders and only then stores its number and records the time from the clock. A
 * DbError anywhere in run becomes a Failed report, and run returns false.
 */
#include "BackupRotation.h"

#include "DModule.h"
#include "platform/BackgroundWork.h"
#include "platform/BackupDigest.h"
#include "platform/Database.h"

#include <QDir>
#include <QSqlQuery>

// An empty clock falls back to TDM::programNow.
BackupRotation::BackupRotation(Database &db, BackupNaming naming, Clock now, BackupNotifier notifier)
    : m_db(db), m_naming(naming), m_now(now ? std::move(now) : Clock([] { return TDM::programNow(); })),
      m_notifier(std::move(notifier))
{
}

// For example: null → 1, 3 → 4, 7 → 1, and "x", 0 or -5 → 1. A value that does not convert counts
// as 0 because ok stays false.
int BackupRotation::nextNumber(const QVariant &lastIndex)
{
    bool ok = false;
    const int last = lastIndex.isNull() ? 0 : lastIndex.toInt(&ok);
    const int next = (ok ? last : 0) + 1;
    return next > 7 || next < 1 ? 1 : next;
}

BackupPlan BackupRotation::plan() const
{
    BackupPlan plan;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT BackupFolder, BackupFolder2, BackupFolder3, SysPrefix, BackupIdx FROM System") +
                            m_db.dialect().limitClause(1));
    // run reports this as Failed.
    if (!q.next())
        throw DbError(QStringLiteral("The settings row is missing"));
    plan.folder = q.value(0).toString().trimmed();
    plan.folder2 = q.value(1).toString().trimmed();
    plan.folder3 = q.value(2).toString().trimmed();
    plan.prefix = q.value(3).toString().trimmed();
    plan.number = nextNumber(q.value(4));
    return plan;
}

bool BackupRotation::run()
{
    // Calls the failure callback only when one is set and returns false, so each failure path is a
    // single return.
    const auto fail = [this](BackupFailure why, const QString &reason) {
        if (m_notifier.failed)
            m_notifier.failed(why, reason);
        return false;
    };
    BackupPlan settings;
    try {
        settings = plan();
    } catch (const DbError &e) {
        return fail(BackupFailure::Failed, e.message());
    }
    // Checked after the read, so a read error reports Failed rather than NoFolder; started is not
    // called in either case.
    if (settings.folder.isEmpty())
        return fail(BackupFailure::NoFolder, QStringLiteral("The backup path has not been set"));
    if (m_notifier.started)
        m_notifier.started(settings);
    BackupOutcome outcome;
    try {
        outcome = make(settings);
    } catch (const DbError &e) {
        return fail(BackupFailure::Failed, e.message());
    }
    if (m_notifier.finished)
        m_notifier.finished(outcome);
    return true;
}

BackupOutcome BackupRotation::make(const BackupPlan &plan)
{
    BackupOutcome outcome;
    const QString fileName = plan.fileName(m_naming);
    outcome.file = QDir(plan.folder).filePath(fileName);
    outcome.number = plan.number;
    const ConnectionParams params = m_db.params();
    const SqlDialect &dialect = m_db.dialect();
    // The lambda fills outcome by reference, so the copy errors it records are part of the result.
    // A DbError from backupDatabase leaves make before the counter update.
    runInBackground([&] {
        dialect.backupDatabase(params, outcome.file);
        // The old system's copy script, done here: the new file into the other two folders.
        for (const QString &other : {plan.folder2, plan.folder3}) {
            // An unset folder is skipped. A failed copy is only recorded and stops neither the
            // other copy nor the counter update.
            if (other.isEmpty())
                continue;
            // The copy clears first what a killed copy into that folder left.
            QString error;
            if (!BackupDigest::copyWith(outcome.file, QDir(other).filePath(fileName), &error))
                outcome.copyErrors << error;
        }
    });
    // If this update throws, run reports Failed and the counter stays unchanged, so the next run
    // writes the same number again.
    m_db.exec(QStringLiteral("UPDATE System SET BackupIdx = ?"), {plan.number});
    outcome.madeAt = m_now();
    return outcome;
}
