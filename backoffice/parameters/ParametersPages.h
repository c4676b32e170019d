#pragma once
// The parameters page and its menu command (System > Parameters).

class TfrmMain;

void registerParametersPages(TfrmMain &main);
