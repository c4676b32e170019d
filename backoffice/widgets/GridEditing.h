#pragma once
// A grid's Save reads what its rows hold, so the cell still being typed in must hand over its text
// first: a Save reached by a shortcut, a default button or a click() leaves the focus in the editor,
// and what was typed would otherwise be lost.

class QAbstractItemView;

// Stores the cell being typed in and closes its editor, as leaving the cell would; nothing when no
// editor of the view has the focus.
void commitOpenEdit(QAbstractItemView *view);
