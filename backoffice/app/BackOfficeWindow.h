#pragma once
// The back office's main window: the frame with every capability's pages and menu commands registered
// into it. This is the one list of the capabilities: a new one registers here and nowhere else.
//     BackOfficeWindow window(dm);
//     window.menuCommand("Master File/Inventory/Manage Inventory")->trigger();

#include "backoffice/frame/MainForm.h"

class BackOfficeWindow : public TfrmMain
{
    Q_OBJECT
public:
    explicit BackOfficeWindow(TDM &dm, QWidget *parent = nullptr);
};
