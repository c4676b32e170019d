/*
 * Carries out one upgrade. ConnectToDB reads the parameters file and fetches the newest stored
 * program and its signature into m_stored; FormShow calls it, then resolves the target inside the
 * program folder, checks the stored bytes and signature, ends the running copies, writes the new
 * file and starts it. Each failing step maps to one Outcome. Every refusal goes through refuse,
 * which starts the old program again when its file exists, so the station keeps running what it
 * had.
 */
#include "ProgramUpgrade.h"

#include "ProgramSignature.h"
#include "UpgradeParams.h"
#include "common/formNotify.h"
#include "platform/Database.h"
#include "platform/ProcessInfo.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <sys/stat.h>

namespace {

const char *const ParamsFile = "cctparams.txt";

} // namespace

ProgramUpgrade::ProgramUpgrade(Settings settings) : m_settings(std::move(settings)) {}

void ProgramUpgrade::showError(const QString &text)
{
    if (errorBox)
        errorBox(text);
    else
        ShowNotify(text, 1, 1, true);
}

bool ProgramUpgrade::ConnectToDB()
{
    // Cleared first, so a second call never keeps a program or a failure from an earlier one.
    m_stored = StoredProgram{};
    m_databaseFailed = false;
    UpgradeParamsError why = UpgradeParamsError::Missing;
    const auto params = readUpgradeParams(QDir(m_settings.workingFolder).filePath(QLatin1String(ParamsFile)), &why);
    // A missing file is the only case reported without the error dialog; a file that exists but
    // cannot be read is thrown into the database branch and ends as DatabaseError.
    if (!params && why == UpgradeParamsError::Missing) {
        UpgradeConnectionString.clear();
        ShowNotify(QStringLiteral("Database connection parameters not found"), 1, 0, false);
        return false;
    }
    try {
        if (!params)
            throw DbError(QStringLiteral("unreadable parameters"));
        UpgradeConnectionString = params->connectionString;
        UpgradeTargetFile = params->targetFile;
        Database db;
        db.open(UpgradeConnectionString, QStringLiteral("Marqueta Upgrade"));
        // The newest row stored under the target's name: a publisher adds a row for each release.
        QSqlQuery row = db.exec(QStringLiteral("SELECT BinData, BinSig FROM Binaries WHERE ") +
                                    db.dialect().equalsIgnoringCase(QStringLiteral("BinName")) + QStringLiteral(" ORDER BY BinID DESC") +
                                    db.dialect().limitClause(1),
                                {QFileInfo(UpgradeTargetFile).fileName()});
        // Only the first row is read, matched by the file-name part of the target alone; no row
        // leaves found false, which FormShow refuses as not stored.
        if (row.next()) {
            m_stored.found = true;
            m_stored.data = row.value(0).toByteArray();
            m_stored.signature = row.value(1).toByteArray();
        }
        // Releases the query's result before the connection is closed.
        row.finish();
        db.close();
    } catch (const DbError &) {
        // Any DbError, from the open or the query, sets m_databaseFailed, which FormShow tests
        // before the return value.
        m_databaseFailed = true;
        showError(QStringLiteral("Database Initialise Error"));
        return false;
    }
    return true;
}

QString ProgramUpgrade::resolveTarget(QString *refusal) const
{
    // Both folders are canonical, so links and ".." are resolved before the comparison: a target
    // "bin/pos" has folder programFolder/bin and "../pos" the parent folder, and both are refused.
    // A folder that does not exist canonicalises to empty and never matches.
    const QString folder = QFileInfo(m_settings.programFolder).canonicalFilePath();
    const QString name = UpgradeTargetFile.trimmed();
    QFileInfo target(QDir(folder).filePath(name));
    const QString targetFolder = QFileInfo(target.absolutePath()).canonicalFilePath();
    const QString fileName = target.fileName();
    // A file name of "." or ".." names a folder, not a program.
    bool ok = !folder.isEmpty() && !fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..") &&
              targetFolder == folder;
    // A link that leads out of the folder is not a program of this folder either.
    if (ok && target.exists())
        ok = target.isFile() && QFileInfo(target.canonicalFilePath()).absolutePath() == folder;
    if (!ok) {
        *refusal = QStringLiteral("Upgrade refused: \"%1\" is not a program in %2").arg(UpgradeTargetFile, QDir::toNativeSeparators(folder));
        return QString();
    }
    // Replaced and started again, the upgrader would read the same parameters and never stop.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()) {
        *refusal = QStringLiteral("Upgrade refused: \"%1\" is the upgrader itself").arg(UpgradeTargetFile);
        return QString();
    }
    // Built from the canonical folder and the bare file name, so the returned path has no link or
    // ".." in its folder part.
    return QDir(folder).filePath(fileName);
}

ProgramUpgrade::Outcome ProgramUpgrade::refuse(const QString &why, const QString &targetPath)
{
    // With no file at the path (the target was refused, or never installed) nothing is started and
    // the notice leaves out the restart line.
    const bool haveOld = !targetPath.isEmpty() && QFileInfo(targetPath).isFile();
    ShowNotify(why + (haveOld ? QStringLiteral("\rThe current program is started unchanged.") : QString()), 1, 0, false);
    if (haveOld)
        startOld(targetPath);
    return Outcome::Refused;
}

void ProgramUpgrade::startOld(const QString &targetPath)
{
    // A copy still running is the old program already up: a second one is not started beside it.
    if (!ProcessInfo::runningCopies(targetPath).isEmpty())
        return;
    QString error;
    if (!ProcessInfo::startDetached(targetPath, m_settings.workingFolder, &error))
        ShowNotify(QStringLiteral("%1 could not be started.\r%2").arg(QFileInfo(targetPath).fileName(), error), 1, 0, false);
}

bool ProgramUpgrade::writeBeside(const QString &targetPath, const QByteArray &data, QString *error)
{
    // Complete on disk, with its run bit, before it takes the old one's name.
    mode_t mode = 0755;
    // A file already there keeps its permission bits with the owner's execute bit added; a new
    // file gets 0755. An old 0644 file, for example, is written as 0744.
    struct stat old;
    if (stat(QFile::encodeName(targetPath).constData(), &old) == 0)
        mode = (old.st_mode & 0777) | S_IXUSR;
    WholeFile file(targetPath);
    file.setMode(mode);
    if (file.open() && file.write(data) && file.commit())
        return true;
    *error = file.reason();
    // Capitalised because the reason follows a full stop in the dialog text FormShow builds.
    if (!error->isEmpty())
        (*error)[0] = error->at(0).toUpper();
    return false;
}

ProgramUpgrade::Outcome ProgramUpgrade::FormShow()
{
    // ConnectToDB returns false both for missing parameters and for a database failure;
    // m_databaseFailed tells them apart, and the failure returns before settle, so the pause runs
    // in every other case.
    const bool connected = ConnectToDB();
    if (m_databaseFailed)
        return Outcome::DatabaseError;
    if (settle)
        settle();
    if (!connected)
        return Outcome::NoParameters;

    // The checks run from the target's place to the signature, and each refusal names the first
    // that fails; no process is ended and no file written until all have passed.
    QString refusal;
    const QString targetPath = resolveTarget(&refusal);
    if (targetPath.isEmpty())
        return refuse(refusal, QString());
    const QString name = QFileInfo(targetPath).fileName();
    if (!m_stored.found)
        return refuse(QStringLiteral("Upgrade refused: no program named \"%1\" is stored in the database").arg(name), targetPath);
    if (m_stored.data.isEmpty())
        return refuse(QStringLiteral("Upgrade refused: the stored program \"%1\" is empty").arg(name), targetPath);
    if (!isExecutableForThisPlatform(m_stored.data))
        return refuse(QStringLiteral("Upgrade refused: the stored program \"%1\" is not a program for this computer").arg(name), targetPath);
    switch (verifyProgramSignature(m_stored.data, m_stored.signature, m_settings.publicKeyFile)) {
    case SignatureCheck::Valid:
        break;
    case SignatureCheck::NoKey:
    case SignatureCheck::BadKey:
        return refuse(QStringLiteral("Upgrade refused: no valid upgrade key is installed on this station (%1)")
                          .arg(QDir::toNativeSeparators(m_settings.publicKeyFile)),
                      targetPath);
    case SignatureCheck::Missing:
        return refuse(QStringLiteral("Upgrade refused: the stored program \"%1\" is not signed").arg(name), targetPath);
    case SignatureCheck::Invalid:
        return refuse(QStringLiteral("Upgrade refused: the signature of the stored program \"%1\" is not valid").arg(name), targetPath);
    }

    // Its result is not tested: the write below follows whether or not every copy ended.
    ProcessInfo::endCopies(targetPath, m_settings.endTimeoutMs);

    QString error;
    if (!writeBeside(targetPath, m_stored.data, &error)) {
        showError(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(targetPath), error));
        // The old program is started again only when a file is still at the path after the failed
        // write.
        if (QFileInfo(targetPath).isFile())
            startOld(targetPath);
        return Outcome::WriteFailed;
    }
    // Releases the stored program and signature once the file is in place.
    m_stored = StoredProgram{};

    // A failed start leaves the new file in place and gives NotStarted; the old program is not
    // brought back.
    if (!ProcessInfo::startDetached(targetPath, m_settings.workingFolder, &error)) {
        ShowNotify(QStringLiteral("%1 could not be started.\r%2").arg(name, error), 1, 0, false);
        return Outcome::NotStarted;
    }
    return Outcome::Installed;
}
