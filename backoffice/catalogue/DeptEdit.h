#pragma once
// TfrmDeptEdit: the "New Department" / "Edit Department" dialog. It takes the name being edited (empty for
// a new department), the starting code as text and the department's ID (-1 for a new one), and leaves the
// saved name and starting code for the caller.

#include "Departments.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmDeptEdit : public QDialog
{
    Q_OBJECT
public:
    TfrmDeptEdit(Database &db, QWidget *parent = nullptr);

    void setDepartment(const QString &name, const QString &startText, qint64 id);
    QString departmentName() const { return m_savedName; }
    QString startingPlu() const { return m_savedStart; }

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *startEdit() const { return m_start; }
    // "Digits only", shown once a key typed into the starting code was refused.
    QLabel *startHint() const { return m_startHint; }

public slots:
    void BtnOKClick();

private:
    Departments m_departments;
    QString m_editingName, m_savedName, m_savedStart;
    qint64 m_id = -1;
    QLineEdit *m_name;
    QLineEdit *m_start;
    QLabel *m_startHint;
};
