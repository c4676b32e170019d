#pragma once
// "Restore Data": the page "RestoreDB" lists the backup files ("*.bak") of a folder, the first backup
// folder to begin with, and restores the database from the chosen one after a warning.
//
// DatabaseRestore is the restore itself. The file must be a backup of this engine, its content what its
// digest says, sound, and holding a Marqueta database (a file without a digest only after the manager
// accepts a warning); the engine's restore checks it as it reads it, once. On a shared PostgreSQL server the restore is refused while other stations
// are connected and keeps new ones out until it is done, and on the embedded database while any other
// program has it open, naming them. This station's report mailer is closed for the swap and started again
// after it by the auto-send setting. A failed restore leaves the database as it was; a restored one gets
// the start-up's column migration, and the program-wide copies of its settings row.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;
class TDM;
class TfrmMain;

class DatabaseRestore
{
public:
    explicit DatabaseRestore(TDM &dm);

    // Asks this station's mailer to close and waits until it has; true when it was running. Default:
    // the mailer rule's close channel.
    std::function<bool()> closeMailer;
    // After the restore: starts or closes the mailer by the restored settings. Default: MailerRule.
    std::function<void(bool autoSend)> applyMailerRule;

    // The stations (PostgreSQL's application names) connected besides this one; none on an embedded database.
    QStringList otherStations() const;
    // Why file cannot restore this database; empty when it can. withoutDigest: see restore.
    QString check(const QString &file, bool withoutDigest = false) const;
    // Restores the database from file. Empty on success, else the reason. withoutDigest: the manager has
    // accepted that no digest lies beside file; one that is there must still match.
    QString restore(const QString &file, bool withoutDigest = false);

private:
    void afterRestore();
    TDM &m_dm;
};

class RestorePage : public QWidget
{
    Q_OBJECT
public:
    RestorePage(TfrmMain &main, QWidget *parent = nullptr);

    DatabaseRestore restorer;

    // RestoreData1Click: both lists on the first backup folder (the file system's root when it cannot be shown).
    void RestoreData1Click();
    // The folder whose backups are listed.
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }
    QListWidget *FileListBox1 = nullptr;
    QPushButton *btnRestoreDB = nullptr;
    QPushButton *btnExit = nullptr;

    void btnRestoreDBClick();

signals:
    void exitRequested();

private:
    void listFiles();

    TfrmMain &m_main;
    QString m_folder;
    QFileSystemModel *m_folders = nullptr;
    QTreeView *DirectoryListBox1 = nullptr;
    QLabel *m_folderLabel = nullptr;
};

void registerRestorePage(TfrmMain &main);
