#pragma once
// Puts the touch-screen layout pages into the main window: Setup > QuickTouch > "Department" and "Items".

class TfrmMain;
void registerTouchscreenPages(TfrmMain &main);
