/*
 * Registers factories that create the Users and Profiles pages on demand, each wired so that its
 * Exit closes it through the main window, then hooks the Setup > Users menu commands to open and
 * load those pages. Opening alone does not fill a page: the menu handler calls Logins1Click or
 * Profiles1Click on what openPage returns.
 */
#include "UsersPages.h"

#include "ProfilesPage.h"
#include "UsersPage.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"

#include <QAction>

void registerUsersPages(TfrmMain &main)
{
    TfrmMain *window = &main;
    Database &db = main.dm().DBConnect;
    main.registerPage(QStringLiteral("Users"), [window, &db](QWidget *parent) {
        auto *page = new UsersPage(db, parent);
        QObject::connect(page, &UsersPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(QStringLiteral("Profiles"), [window, &db](QWidget *parent) {
        auto *page = new ProfilesPage(db, parent);
        QObject::connect(page, &ProfilesPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    // A missing menu command is skipped, and qobject_cast leaves out a null page or a page of
    // another kind.
    if (QAction *logins = main.menuCommand(QStringLiteral("Setup/Users/Logins")))
        QObject::connect(logins, &QAction::triggered, window, [window] {
            if (auto *page = qobject_cast<UsersPage *>(window->openPage(QStringLiteral("Users"))))
                page->Logins1Click();
        });
    if (QAction *profiles = main.menuCommand(QStringLiteral("Setup/Users/Profiles")))
        QObject::connect(profiles, &QAction::triggered, window, [window] {
            if (auto *page = qobject_cast<ProfilesPage *>(window->openPage(QStringLiteral("Profiles"))))
                page->Profiles1Click();
        });
}
