#pragma once
// The Users and Profiles pages and their menu commands (Setup > Users > Logins, Profiles).

class TfrmMain;

void registerUsersPages(TfrmMain &main);
