/*
 * Registers a factory for the "Specials" page that gives each page a clock reading the data
 * module's Now and closes the page on exitRequested. The menu command opens that page and runs
 * showPage each time, so the page starts fresh.
 */
#include "SpecialsPages.h"

#include "SpecialsPage.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"

#include <QAction>

void registerSpecialsPages(TfrmMain &main)
{
    TDM &dm = main.dm();
    TfrmMain *window = &main;
    main.registerPage(QStringLiteral("Specials"), [window, &dm](QWidget *parent) {
        auto *page = new SpecialsPage(dm.DBConnect, [&dm] { return dm.Now(); }, parent);
        QObject::connect(page, &SpecialsPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    if (QAction *a = window->menuCommand(QStringLiteral("Master File/Inventory/Promotions Setup")))
        QObject::connect(a, &QAction::triggered, window, [window] {
            if (auto *page = qobject_cast<SpecialsPage *>(window->openPage(QStringLiteral("Specials"))))
                page->showPage();
        });
}
