#pragma once
// TfrmNewModHead: the name of a modifier group, new ("New Modifier Group") or renamed ("Edit Modifier Group").

#include "backoffice/widgets/GroupNameDialog.h"

class TfrmNewModHead : public GroupNameDialog
{
public:
    explicit TfrmNewModHead(const QString &name, QWidget *parent = nullptr)
        : GroupNameDialog({QStringLiteral("New Modifier Group"), QStringLiteral("Edit Modifier Group"), QStringLiteral("Modifier Group"),
                           QStringLiteral("Please enter a Modifier group name"), 20},
                          name, parent)
    {
        setObjectName(QStringLiteral("frmNewModHead"));
    }
};
