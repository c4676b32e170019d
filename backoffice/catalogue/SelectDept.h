#pragma once
// TfrmSelectDept ("Select Dept"): a list of the departments; "Ok" keeps the current one's name,
// "Cancel" empties it. Made at start-up; nothing in the system shows it.

#include "platform/Database.h"

#include <QDialog>

class QListWidget;

class TfrmSelectDept : public QDialog
{
    Q_OBJECT
public:
    TfrmSelectDept(Database &db, QWidget *parent = nullptr);

    // Re-reads the departments.
    void refresh();
    QString selectedDept() const { return m_selected; }
    QListWidget *list() const { return m_list; }

public slots:
    void OkClick();
    void CancelClick();

private:
    Database &m_db;
    QListWidget *m_list;
    QString m_selected;
};
