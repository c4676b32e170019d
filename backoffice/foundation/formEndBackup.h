#pragma once
// TfrmEndBackup: "Database Backup Reminder", shown on quit when the settings ask for it.
// "Yes" closes it with Yes, "No" with No.

#include <QDialog>

class QPushButton;

class TfrmEndBackup : public QDialog
{
    Q_OBJECT
public:
    enum Answer { No = 0, Yes = 1 };
    explicit TfrmEndBackup(QWidget *parent = nullptr);
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
};
