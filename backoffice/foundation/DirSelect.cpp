/*
 * Lets the user choose a folder from a drive list and a folder tree, and make a new sub-folder
 * inside the chosen one. Every way of choosing ends in m_folder: moving the tree's current item,
 * picking a drive, or creating a folder. FolderRule holds the naming checks and their messages
 * without any window. SelectDirectory runs the dialog and writes the chosen folder back.
 */
#include "DirSelect.h"

#include "DialogHook.h"
#include "common/formNotify.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace FolderRule {

Result createSubFolder(const QString &parent, const QString &name)
{
    if (name.isEmpty())
        return Result::EmptyName;
    // Rejects any name that contains a path separator or "..", so "a..b" is refused too, and "."
    // on its own, so the folder is made directly under parent.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")) || name == QLatin1String("."))
        return Result::BadName;
    const QDir dir(parent);
    if (QFileInfo::exists(dir.filePath(name)))
        return Result::Exists;
    // An existing file or folder of that name counts as Exists before mkdir is tried; any other
    // mkdir failure counts as Failed.
    return dir.mkdir(name) ? Result::Created : Result::Failed;
}

QString message(Result result)
{
    switch (result) {
    case Result::Created:
        return QString();
    case Result::EmptyName:
        return QStringLiteral("Please enter a folder name");
    case Result::BadName:
        return QStringLiteral("A folder name may not contain \"/\" or \"..\"");
    case Result::Exists:
        return QStringLiteral("This folder already exists");
    case Result::Failed:
        return QStringLiteral("Error creating this folder");
    }
    return QString();
}

} // namespace FolderRule

TfrmDirectory::TfrmDirectory(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDirectory"));
    setWindowTitle(QStringLiteral("Select Folder"));
    resize(460, 520);
    auto *layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    lblCaption->setWordWrap(true);
    QFont font = lblCaption->font();
    font.setBold(true);
    lblCaption->setFont(font);
    layout->addWidget(lblCaption);

    auto *form = new QFormLayout;
    DriveList = new QComboBox(this);
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            DriveList->addItem(volume.rootPath());
    // The file-system root is always offered, in first place, even when no mounted volume reports
    // it.
    if (DriveList->findText(QDir::rootPath()) < 0)
        DriveList->insertItem(0, QDir::rootPath());
    form->addRow(QStringLiteral("Drive"), DriveList);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("Folder"), this));
    m_model = new QFileSystemModel(this);
    // Only folders are listed, without the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QDir::rootPath());
    DirectoryList = new QTreeView(this);
    DirectoryList->setModel(m_model);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        DirectoryList->hideColumn(column);
    DirectoryList->header()->hide();
    layout->addWidget(DirectoryList, 1);
    // Moving the tree's current item is what sets the chosen folder.
    connect(DirectoryList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { m_folder = m_model->filePath(current); });

    layout->addWidget(new QLabel(QStringLiteral("Make this sub-folder"), this));
    auto *create = new QHBoxLayout;
    edtFolder = new QLineEdit(this);
    edtFolder->setObjectName(QStringLiteral("edtFolder"));
    create->addWidget(edtFolder, 1);
    auto *btnCreate = new QPushButton(QStringLiteral("Create folder"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    connect(btnCreate, &QPushButton::clicked, this, &TfrmDirectory::btnCreateClick);
    create->addWidget(btnCreate);
    layout->addLayout(create);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(DriveList, &QComboBox::activated, this, &TfrmDirectory::driveChanged);
}

QString TfrmDirectory::currentFolder() const
{
    return m_folder;
}

bool TfrmDirectory::setCurrentFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        return false;
    m_folder = info.absoluteFilePath();
    const QModelIndex index = m_model->index(m_folder);
    DirectoryList->setCurrentIndex(index);
    DirectoryList->scrollTo(index);
    return true;
}

void TfrmDirectory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The drive of the tree's folder: the longest mount point above it.
    int best = 0;
    // Picks the longest drive path that starts m_folder. With items "/" and "/home", the folder
    // "/home/x" selects "/home"; with no match, index 0 stays.
    for (int i = 0; i < DriveList->count(); ++i)
        if (m_folder.startsWith(DriveList->itemText(i)) && DriveList->itemText(i).size() > DriveList->itemText(best).size())
            best = i;
    DriveList->setCurrentIndex(best);
}

void TfrmDirectory::driveChanged(int index)
{
    // A drive that cannot be opened leaves the chosen folder where it was.
    if (!setCurrentFolder(DriveList->itemText(index)))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Error Opening Drive"));
}

void TfrmDirectory::btnCreateClick()
{
    const QString name = edtFolder->text();
    const FolderRule::Result result = FolderRule::createSubFolder(m_folder, name);
    // On any refusal the message is shown, and the chosen folder and the typed name are kept.
    if (result != FolderRule::Result::Created) {
        ShowNotify(FolderRule::message(result), 1, 1, true);
        return;
    }
    // The new folder becomes the chosen one, and the name box is cleared.
    setCurrentFolder(QDir(m_folder).filePath(name));
    edtFolder->clear();
}

bool SelectDirectory(const QString &caption, QString &folder)
{
    TfrmDirectory form;
    // A folder that cannot be shown falls back to the file-system root.
    if (!form.setCurrentFolder(folder))
        form.setCurrentFolder(QDir::rootPath());
    form.lblCaption->setText(caption);
    const bool ok = runModal(form) == QDialog::Accepted;
    // folder is overwritten even on Cancel, with whatever folder the tree held; only the return
    // value tells OK from Cancel.
    folder = form.currentFolder();
    return ok;
}
