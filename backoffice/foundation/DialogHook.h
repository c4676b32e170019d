#pragma once
// How the small shared dialogs wait for their answer. A person answers through exec(); tests and
// unattended runs install a hook that gets the dialog, already shown, may fill it in and press its
// buttons, and returns the dialog's result. Nothing then ever waits on a person.

#include <QDialog>
#include <functional>

using DialogAnswerHook = std::function<int(QDialog &)>;
void setDialogAnswerHook(DialogAnswerHook hook);
bool hasDialogAnswerHook();

// Shows dialog modally (or hands it to the hook) and returns its result.
int runModal(QDialog &dialog);
