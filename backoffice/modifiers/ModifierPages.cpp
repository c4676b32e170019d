/*
 * Wires the three modifier pages, and the Stock page's "Item Instructions" tab, into the main
 * window. addPage registers a factory that builds a page on the data module's connection and
 * closes it on exitRequested. It also hooks the page's menu command, so each opening calls
 * showPage and reloads the page. The Stock page extension adds the tab to every ItemPages it
 * builds.
 */
#include "ModifierPages.h"

#include "GlobalInstructionsPage.h"
#include "ModifierAssignPage.h"
#include "ModifiersPage.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"
#include "ModifierAssignPanel.h"
#include "backoffice/catalogue/CataloguePages.h"

#include <QAction>

namespace {

// Registers the page under key and opens it from the menu command, calling its showPage().
template <typename Page> void addPage(TfrmMain &main, const QString &key, const QString &command)
{
    Database &db = main.dm().DBConnect;
    TfrmMain *window = &main;
    // db is captured by reference, so the data module's connection must outlive this factory and
    // every page it makes.
    main.registerPage(key, [window, &db](QWidget *parent) {
        auto *page = new Page(db, parent);
        QObject::connect(page, &Page::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    // When the menu command is not found the page stays registered but has no menu entry.
    if (QAction *a = window->menuCommand(command))
        QObject::connect(a, &QAction::triggered, window, [window, key] {
            // qobject_cast gives null when openPage returns nothing or another widget type, and
            // showPage is then skipped.
            if (auto *page = qobject_cast<Page *>(window->openPage(key)))
                page->showPage();
        });
}

} // namespace

void registerModifierPages(TfrmMain &main)
{
    addPage<ModifiersPage>(main, QStringLiteral("Modifiers"), QStringLiteral("Setup/Instructions/for Items"));
    addPage<GlobalInstructionsPage>(main, QStringLiteral("GlobalInstructions"), QStringLiteral("Setup/Instructions/Global"));
    addPage<ModifierAssignPage>(main, QStringLiteral("ModifierAssign"), QStringLiteral("Master File/Inventory/Quick Edit/Modifiers"));
    Database &db = main.dm().DBConnect;
    main.extendPage(QStringLiteral("Stock"), [&db](QWidget *page) {
        // Only an ItemPages page gets the tab; any other widget under the "Stock" key is left
        // unchanged.
        if (auto *pages = qobject_cast<ItemPages *>(page))
            addInstructionsTab(*pages->edit(), db);
    });
}

ModifierAssignPanel *addInstructionsTab(ItemEditPage &page, Database &db)
{
    auto *tab = new ModifierAssignPanel(db, &page);
    page.addItemTab(tab, QStringLiteral("Item Instructions"));
    return tab;
}
