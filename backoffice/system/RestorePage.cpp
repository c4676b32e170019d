/*
 * Restores the database from a chosen backup file, and hosts the page that picks that file.
 * RestorePage keeps a folder tree and a list of the folder's "*.bak" files in step through
 * setFolder, and its Restore button hands the chosen path to its DatabaseRestore member.
 * DatabaseRestore first refuses while other stations are connected. It then closes the mailer and
 * the connection, runs the engine's restore through runInBackground, reconnects, and on success
 * refreshes the program-wide copies of the settings row. Its two mailer hooks are std::function
 * members, so either can be replaced before restore is called.
 */
#include "RestorePage.h"

#include "SystemPage.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/MailerRule.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/foundation/SettingsCopies.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/BackgroundWork.h"
#include "platform/BackupDigest.h"
#include "platform/HostInfo.h"
#include "platform/InvertBits.h"
#include "platform/ProcessControl.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTreeView>

DatabaseRestore::DatabaseRestore(TDM &dm) : m_dm(dm)
{
    // The default close returns false at once when the mailer is not running. Otherwise it asks
    // through the rule's channel and polls every 50 ms for up to 10 seconds, and it returns true
    // even if the process outlives that deadline.
    closeMailer = [] {
        const MailerRule rule;
        if (!Utils::IsProcessRunning(rule.programName))
            return false;
        ProcessControl::requestClose(rule.channelName);
        // It answers before it ends; its connection goes with the process.
        for (QDeadlineTimer deadline(10000); Utils::IsProcessRunning(rule.programName) && !deadline.hasExpired();)
            QThread::msleep(50);
        return true;
    };
    // The default re-application builds a fresh MailerRule and applies the restored auto-send flag
    // to it.
    applyMailerRule = [](bool autoSend) { MailerRule().apply(autoSend); };
}

QStringList DatabaseRestore::otherStations() const
{
    const Database &db = m_dm.DBConnect;
    const QString sql = db.dialect().otherStationsSql();
    QStringList stations;
    // An empty query from the dialect means the engine has no notion of other stations, so the
    // list comes back empty without touching the database.
    if (sql.isEmpty())
        return stations;
    QSqlQuery q = db.exec(sql, {HostInfo::computerName()});
    while (q.next())
        stations << q.value(0).toString();
    // This is checked after the loop, so a read that fails part way throws DbError instead of
    // returning a short list.
    db.throwIfReadFailed(q);
    return stations;
}

QString DatabaseRestore::restore(const QString &file, bool withoutDigest)
{
    Database &db = m_dm.DBConnect;
    const SqlDialect &dialect = db.dialect();
    // The file's own checks are the restore's: it reads the file once and refuses what check() refuses,
    // leaving the database as it was.
    try {
        // Any station still connected stops the restore before the mailer or the connection is
        // touched. A failed station query is returned as the reason, also with nothing changed.
        const QStringList stations = otherStations();
        if (!stations.isEmpty())
            return QStringLiteral("These stations are still connected to the database:\r") + stations.join(QStringLiteral(", ")) +
                   QStringLiteral("\rClose the programs on them and try again.");
    } catch (const DbError &e) {
        return e.message();
    }

    // The flag is kept so the mailer can be brought back afterwards even when the restore fails. A
    // null hook counts as not closed.
    const bool mailerClosed = closeMailer && closeMailer();
    // The connection parameters are copied while the connection is still open, because the
    // engine's restore receives them after this program's connection is closed.
    const ConnectionParams params = db.params();
    QString error;
    db.close();
    // The connection stays closed for the whole restore, whether it succeeds or throws, and is
    // reopened below in both cases.
    try {
        runInBackground([&] { dialect.restoreDatabase(params, file, withoutDigest); });
    } catch (const DbError &e) {
        error = e.message();
    }
    try {
        // The program reconnects even after a failed restore, so a refused file still leaves it on
        // its database. afterRestore runs only when the restore itself reported no error.
        m_dm.Connect(HostInfo::computerName());
        if (error.isEmpty())
            afterRestore();
    } catch (const DbError &e) {
        // A failed reconnect is added to any restore error after a line break. It returns at once,
        // so the mailer stays closed because its setting cannot be read.
        error += (error.isEmpty() ? QString() : QStringLiteral("\r")) + QStringLiteral("The database could not be opened again: ") + e.message();
        return error;
    }
    // The mailer is reconsidered when it was closed here or when the restore succeeded. Example:
    // the mailer was running and the restore fails, so mailerClosed is true and the mailer is
    // started again by the unchanged database's setting.
    if (mailerClosed || error.isEmpty()) {
        try {
            // Only one System row's AutoSend is read; limitClause(1) adds the dialect's own way of
            // limiting the result to one row.
            const bool autoSend = sqlFlag(db.scalar(QStringLiteral("SELECT AutoSend FROM System") + dialect.limitClause(1)));
            if (applyMailerRule)
                applyMailerRule(autoSend);
        } catch (const DbError &) {
            // Without the setting the mailer stays as it is.
        }
    }
    return error;
}

QString DatabaseRestore::check(const QString &file, bool withoutDigest) const
{
    // It reads the whole file: the windows keep painting meanwhile.
    const SqlDialect &dialect = m_dm.DBConnect.dialect();
    QString refusal;
    // The background call writes the refusal and it is read once runInBackground returns; an empty
    // string means the file can be restored.
    runInBackground([&] { refusal = dialect.checkBackup(file, withoutDigest); });
    return refusal;
}

void DatabaseRestore::afterRestore()
{
    Database &db = m_dm.DBConnect;
    // A backup from an older version gets the columns this one added.
    m_dm.CreateModFields();
    // The row is read after the migration, so it carries any columns just added. With no System
    // row, the program-wide copies keep their earlier values.
    QSqlQuery system = db.exec(QStringLiteral("SELECT * FROM System") + db.dialect().limitClause(1));
    if (system.next()) {
        const QSqlRecord row = system.record();
        GlobVars::CompanyName = InvertBits(row.value(QStringLiteral("Company")).toString());
        GlobVars::TradingDate = SqlDates::toDateTime(row.value(QStringLiteral("TradeDate"))).date();
        SettingsCopies::apply(row, m_dm);
    }
}

RestorePage::RestorePage(TfrmMain &main, QWidget *parent) : QWidget(parent), restorer(main.dm()), m_main(main)
{
    auto *layout = new QVBoxLayout(this);
    QHBoxLayout *heading = addPageHeading(layout, this, QStringLiteral("Restore Database"), QStringLiteral("Restore database from a backup"));
    btnRestoreDB = new QPushButton(QStringLiteral("Restore"), this);
    btnRestoreDB->setObjectName(QStringLiteral("btnRestoreDB"));
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnRestoreExit"));
    for (QPushButton *b : {btnRestoreDB, btnExit}) {
        b->setMinimumSize(90, 32);
        heading->addWidget(b);
    }

    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Folder to look in for backup files"), this));
    // The tree shows directories only, without "." and "..", and the model is rooted at the file
    // system's root so any folder can be reached.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_folders);
    // Only the name column stays visible; the model's size, type and date columns are hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->setHeaderHidden(true);
    left->addWidget(DirectoryListBox1, 1);
    lists->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Backup files in the chosen folder  (Select the backup file required and click 'Restore')"), this));
    m_folderLabel = new QLabel(this);
    m_folderLabel->setObjectName(QStringLiteral("lblFolder"));
    right->addWidget(m_folderLabel);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    right->addWidget(FileListBox1, 1);
    lists->addLayout(right, 1);
    layout->addLayout(lists, 1);

    // A click in the tree goes through setFolder, so the label and the file list always follow the
    // tree.
    connect(DirectoryListBox1, &QTreeView::clicked, this, [this](const QModelIndex &index) { setFolder(m_folders->filePath(index)); });
    connect(btnRestoreDB, &QPushButton::clicked, this, &RestorePage::btnRestoreDBClick);
    connect(btnExit, &QPushButton::clicked, this, &RestorePage::exitRequested);
}

void RestorePage::RestoreData1Click()
{
    QString folder;
    // A settings row that cannot be read is shown; the lists then start at the root.
    showingDbErrors([&] {
        const Database &db = m_main.dm().DBConnect;
        folder = db.scalar(QStringLiteral("SELECT BackupFolder FROM System") + db.dialect().limitClause(1)).toString().trimmed();
    });
    // An empty setting, or a path that is no longer a directory, starts both lists at the root
    // instead.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::rootPath();
    setFolder(folder);
}

void RestorePage::setFolder(const QString &folder)
{
    // The path is made absolute so the model lookup, the label and the file paths built later all
    // use one form. A folder the model cannot index leaves the tree's selection as it was.
    m_folder = QDir(folder).absolutePath();
    const QModelIndex index = m_folders->index(m_folder);
    if (index.isValid()) {
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
    m_folderLabel->setText(QDir::toNativeSeparators(m_folder));
    listFiles();
}

void RestorePage::listFiles()
{
    FileListBox1->clear();
    // The list holds only readable regular files matching "*.bak", sorted by name without regard
    // to case, and it is rebuilt from scratch on every call.
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.bak")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    FileListBox1->addItems(files);
}

void RestorePage::btnRestoreDBClick()
{
    // The irreversible-restore warning comes first, even before the code checks that a file is
    // chosen.
    if (!ShowNotify(QStringLiteral("*** Warning***\rThis option will restore the database with teh backup file selected.\rThis process CANNOT be "
                                   "reversed.\r\rAre you sure?"),
                    3, 0, true))
        return;
    QListWidgetItem *item = FileListBox1->currentItem();
    // A current item that is not selected counts as no file chosen.
    if (!item || !item->isSelected()) {
        ShowNotify(QStringLiteral("The backup file has not been selected"), 1, 0, false);
        return;
    }
    const QString file = QDir(m_folder).filePath(item->text());
    // A backup copied without its digest, or made before digests, is not a damaged one: it is restored
    // when the database's own checks pass and the manager accepts that nothing vouches for its content.
    const bool withoutDigest = BackupDigest::isMissing(file);
    // Without a digest, the whole file is checked first, so a damaged file is refused before the
    // second warning is shown. With a digest, the checks happen inside restore itself.
    if (withoutDigest) {
        const QString refusal = restorer.check(file, true);
        if (!refusal.isEmpty()) {
            ShowNotify(QStringLiteral("Restore Failed.\r") + refusal, 1, 0, false);
            return;
        }
        if (!ShowNotify(QStringLiteral("*** Warning***\rNo digest vouches for this backup: %1 is missing beside it, so nothing shows that its "
                                       "content is still what was backed up. The file passed the database's own checks.\r\rRestore it anyway?")
                            .arg(QFileInfo(BackupDigest::fileOf(file)).fileName()),
                        3, 0, true))
            return;
    }
    ShowTimedNotice(QStringLiteral("Database restore in progress"));
    // The top bar stays disabled for the whole restore and is enabled again whatever the outcome,
    // since restore returns its failures as text.
    m_main.DisButtons();
    const QString error = restorer.restore(file, withoutDigest);
    CloseNotice();
    m_main.EnButtons();
    if (!error.isEmpty()) {
        ShowNotify(QStringLiteral("Restore Failed.\r") + error, 1, 0, false);
        return;
    }
    try {
        // A log entry that cannot be written is dropped silently, because the restore has already
        // happened.
        m_main.dm().AddLogEntry(1, QStringLiteral("Database restored from ") + QFileInfo(file).fileName(), GlobVars::CurrentUser, GlobVars::CurrentUser,
                                QStringLiteral("Restore"));
    } catch (const DbError &) {
    }
    ShowNotify(QStringLiteral("The database was restored from ") + QFileInfo(file).fileName(), 2, 0, false);
}

void registerRestorePage(TfrmMain &main)
{
    TfrmMain *window = &main;
    main.registerPage(QStringLiteral("RestoreDB"), [window](QWidget *parent) {
        auto *page = new RestorePage(*window, parent);
        // Each page the factory builds is tied to the window, so its Exit button closes the page.
        QObject::connect(page, &RestorePage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    if (QAction *action = main.menuCommand(QStringLiteral("System/Database/Restore Data")))
        QObject::connect(action, &QAction::triggered, window, [window] {
            // Opening the page from the menu resets both lists to the configured backup folder
            // every time.
            if (auto *page = qobject_cast<RestorePage *>(window->openPage(QStringLiteral("RestoreDB"))))
                page->RestoreData1Click();
        });
}
