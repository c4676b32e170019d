#pragma once
// The upgrade itself, below the upgrader's forms: read "cctparams.txt", take the stored program for the
// target from Binaries, check it, end the running copies, put the new file in place and start it.
//
// Nothing taken from the database runs unless it is an executable for this computer signed by the
// publisher's key installed on this station. A program refused, or a file that could not be written,
// leaves the old program as it was, and the old program is started again.

#include <QByteArray>
#include <QString>
#include <functional>

class ProgramUpgrade
{
public:
    enum class Outcome {
        NoParameters,  // no "cctparams.txt": nothing touched
        DatabaseError, // "Database Initialise Error": the program ends
        Refused,       // the stored program was not installed; the old one started
        WriteFailed,   // the new file could not be put in place; the old one started
        Installed,     // the new program is in place and started
        NotStarted,    // the new program is in place but could not be started
    };

    struct Settings {
        QString programFolder; // the target must be a file in this folder
        QString workingFolder; // where "cctparams.txt" is, and the started program's current folder
        QString publicKeyFile; // the publisher's key
        int endTimeoutMs = 5000;
    };

    explicit ProgramUpgrade(Settings settings);

    // The standard error dialog ("Database Initialise Error", a write failure); ShowNotify when unset.
    std::function<void(const QString &)> errorBox;
    // The pause while the splash shows, before the work starts.
    std::function<void()> settle;

    QString UpgradeConnectionString;
    QString UpgradeTargetFile;

    bool ConnectToDB();
    Outcome FormShow();

    // The file the target names, when it is one in the program's folder; else empty and why.
    QString resolveTarget(QString *refusal) const;

private:
    struct StoredProgram {
        bool found = false;
        QByteArray data;
        QByteArray signature;
    };

    void showError(const QString &text);
    Outcome refuse(const QString &why, const QString &targetPath);
    bool writeBeside(const QString &targetPath, const QByteArray &data, QString *error);
    void startOld(const QString &targetPath);

    Settings m_settings;
    StoredProgram m_stored;
    bool m_databaseFailed = false;
};
