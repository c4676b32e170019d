/*
 * Registers the two touch-screen layout pages with the main window and ties each to its menu
 * command. Each factory builds its page on the shared database connection and connects the page's
 * exitRequested signal to closePage. Each menu command opens its page by name and closes it again
 * when showPage returns false.
 */
#include "TouchscreenPages.h"

#include "DepartmentLayoutPage.h"
#include "ItemLayoutPage.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"

#include <QAction>

void registerTouchscreenPages(TfrmMain &main)
{
    // The factories capture this connection by reference, so the data module's connection must
    // outlive them.
    Database &db = main.dm().DBConnect;
    TfrmMain *window = &main;
    main.registerPage(QStringLiteral("QTDepartments"), [window, &db](QWidget *parent) {
        auto *page = new DepartmentLayoutPage(db, parent);
        QObject::connect(page, &DepartmentLayoutPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(QStringLiteral("QTItems"), [window, &db](QWidget *parent) {
        auto *page = new ItemLayoutPage(db, parent);
        QObject::connect(page, &ItemLayoutPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    if (QAction *a = window->menuCommand(QStringLiteral("Setup/QuickTouch/Department")))
        QObject::connect(a, &QAction::triggered, window, [window] {
            if (auto *page = qobject_cast<DepartmentLayoutPage *>(window->openPage(QStringLiteral("QTDepartments"))))
                if (!page->showPage())
                    window->closePage();
        });
    if (QAction *a = window->menuCommand(QStringLiteral("Setup/QuickTouch/Items")))
        QObject::connect(a, &QAction::triggered, window, [window] {
            if (auto *page = qobject_cast<ItemLayoutPage *>(window->openPage(QStringLiteral("QTItems"))))
                if (!page->showPage())
                    window->closePage();
        });
}
