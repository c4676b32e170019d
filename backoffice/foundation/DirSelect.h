#pragma once
// TfrmDirectory: the folder picker. SelectDirectory opens it on Folder (or the file-system root when
// Folder cannot be shown), lets the user make a sub-folder, and leaves the tree's folder in Folder.

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QTreeView;

// Making a sub-folder, without a window. The name is one plain folder name: no "/", no "..".
namespace FolderRule {
enum class Result { Created, EmptyName, BadName, Exists, Failed };
Result createSubFolder(const QString &parent, const QString &name);
QString message(Result result); // empty for Created
} // namespace FolderRule

class TfrmDirectory : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDirectory(QWidget *parent = nullptr);

    QLabel *lblCaption = nullptr;
    QComboBox *DriveList = nullptr;
    QTreeView *DirectoryList = nullptr;
    QLineEdit *edtFolder = nullptr;

    QString currentFolder() const;
    // Shows folder in the tree; false when it cannot be shown.
    bool setCurrentFolder(const QString &folder);

public slots:
    void btnCreateClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void driveChanged(int index);
    QFileSystemModel *m_model = nullptr;
    QString m_folder;
};

bool SelectDirectory(const QString &caption, QString &folder);
