#pragma once
// The small dialog that names a group (a modifier group, a carcass template): one field preset with the
// current name, OK refusing a blank name with its message while the dialog stays open.

#include <QDialog>

class QLineEdit;

class GroupNameDialog : public QDialog
{
public:
    struct Texts {
        QString newCaption, editCaption, label, blankRefusal;
        int maxLength;
    };
    // name: the current name for a rename, empty for a new group.
    GroupNameDialog(const Texts &texts, const QString &name, QWidget *parent = nullptr);
    // The name entered (trimmed, at most maxLength characters) once OK closed the dialog.
    QString name() const { return m_name; }
    QLineEdit *nameEdit() const { return m_edit; }
    void okClick();

private:
    Texts m_texts;
    QString m_name;
    QLineEdit *m_edit;
};
