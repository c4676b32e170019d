#pragma once
// The carcass dialogs: TfrmNewCarcHead names a template, TfrmCarcList picks the template to capture.

#include "CarcassBreakdown.h"
#include "backoffice/widgets/GroupNameDialog.h"

class QListWidget;

class TfrmNewCarcHead : public GroupNameDialog
{
public:
    explicit TfrmNewCarcHead(const QString &name, QWidget *parent = nullptr)
        : GroupNameDialog({QStringLiteral("New Carcass Group"), QStringLiteral("Edit Carcass Group"), QStringLiteral("Carcass Group"),
                           QStringLiteral("Please enter a Carcass group name"), 30},
                          name, parent)
    {
        setObjectName(QStringLiteral("frmNewCarcHead"));
    }
};

// "List of Carcass Templates": OK gives the focused template.
class TfrmCarcList : public QDialog
{
public:
    TfrmCarcList(const QVector<CarcassBreakdown::Template> &templates, QWidget *parent = nullptr);
    QListWidget *list() const { return m_list; }
    // The template chosen (id 0 when there was none to choose).
    CarcassBreakdown::Template chosen() const;

private:
    QVector<CarcassBreakdown::Template> m_templates;
    QListWidget *m_list;
};
