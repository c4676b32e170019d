/*
 * Builds the "Stock" page as a stack holding the item list and the item edit page, and wires the
 * list's requests to the edit page, the price-increase dialog and the page's exit. It then
 * registers that page, the departments page, the groupings page and two quick-edit pages with the
 * main window under string keys, each with a factory lambda. Each menu command opens its page by
 * key, casts it to the type it expects and asks it to show itself. The database is captured by
 * reference, so the main window's data module must outlive every page built here.
 */
#include "CataloguePages.h"

#include "DepartmentsPage.h"
#include "GroupingsPage.h"
#include "ItemEditPage.h"
#include "ItemListPage.h"
#include "backoffice/frame/MainForm.h"
#include "PriceIncrease.h"
#include "QuickEditPage.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>

ItemPages::ItemPages(Database &db, QWidget *parent) : QStackedWidget(parent), m_db(db)
{
    m_list = new ItemListPage(db, this);
    m_edit = new ItemEditPage(db, this);
    addWidget(m_list);
    addWidget(m_edit);
    // The edit page is shown only when startNew succeeds; otherwise the list stays current.
    connect(m_list, &ItemListPage::addRequested, this, [this] {
        if (m_edit->startNew())
            setCurrentWidget(m_edit);
    });
    connect(m_list, &ItemListPage::editRequested, this, [this](qint64 id) {
        if (m_edit->startEdit(id))
            setCurrentWidget(m_edit);
    });
    connect(m_list, &ItemListPage::priceModifyRequested, this, [this] {
        // The dialog is modal on the stack; the list is rebuilt only when the dialog is accepted.
        TfrmPriceIncrease dialog(m_db, this);
        if (dialog.exec() == QDialog::Accepted)
            m_list->rebuild();
    });
    connect(m_list, &ItemListPage::exitRequested, this, &ItemPages::exitRequested);
    // The list is rebuilt before the item is selected, so a newly added or renamed item is already
    // among its rows; the second signal argument is ignored.
    connect(m_edit, &ItemEditPage::saved, this, [this](qint64 id, bool) {
        m_list->rebuild();
        m_list->selectItem(id);
    });
    // Closing the edit page goes through showList, so the list is rebuilt whether or not anything
    // was saved.
    connect(m_edit, &ItemEditPage::closed, this, &ItemPages::showList);
}

void ItemPages::showList()
{
    // Rebuilding before switching means changes made on the edit page or elsewhere show as soon as
    // the list is visible.
    m_list->rebuild();
    setCurrentWidget(m_list);
}

QString ItemPages::singleSelectedCode(const QString &multipleMessage) const
{
    // With no selection, value(0) yields an empty string and no message is shown; only several
    // codes bring up the message.
    const QStringList codes = m_list->selectedCodes();
    if (codes.size() > 1) {
        ShowNotify(multipleMessage, 1, 1, false);
        return QString();
    }
    return codes.value(0);
}

void registerCataloguePages(TfrmMain &main)
{
    Database &db = main.dm().DBConnect;
    // The window is captured as a pointer by value and the database by reference in every factory
    // and command below.
    TfrmMain *window = &main;
    main.registerPage(QStringLiteral("Stock"), [window, &db](QWidget *parent) {
        auto *pages = new ItemPages(db, parent);
        QObject::connect(pages, &ItemPages::exitRequested, window, &TfrmMain::closePage);
        return pages;
    });
    main.registerPage(QStringLiteral("Departments"), [window, &db](QWidget *parent) {
        auto *page = new DepartmentsPage(db, parent);
        QObject::connect(page, &DepartmentsPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(QStringLiteral("Groupings"), [window, &db](QWidget *parent) {
        auto *page = new GroupingsPage(db, parent);
        // An exit toward the item list first tries to open "Stock"; when openPage yields null the
        // page is closed instead.
        QObject::connect(page, &GroupingsPage::exitRequested, window, [window](bool toItemList) {
            if (toItemList && window->openPage(QStringLiteral("Stock")))
                return;
            window->closePage();
        });
        return page;
    });
    for (const auto &[key, kind] : {std::pair{"QuickEditInfo", QuickEditModel::Kind::InventoryInfo}, {"QuickEditPrices", QuickEditModel::Kind::Prices}}) {
        // The kind is copied into a plain variable so the factory lambda captures it by value.
        const QuickEditModel::Kind k = kind;
        main.registerPage(QLatin1String(key), [window, &db, k](QWidget *parent) {
            auto *page = new QuickEditPage(db, k, parent);
            QObject::connect(page, &QuickEditPage::exitRequested, window, &TfrmMain::closePage);
            return page;
        });
    }

    // A command that fails on the database says so and leaves the user on the home page.
    auto on = [window](const char *path, std::function<void()> run) {
        // A command whose menu action is not found is left unconnected.
        if (QAction *action = window->menuCommand(QLatin1String(path)))
            QObject::connect(action, &QAction::triggered, window, [window, run] {
                if (!showingDbErrors(run) && !window->onHomePage())
                    window->closePage();
            });
    };
    on("Master File/Inventory/Manage Inventory", [window] {
        // qobject_cast yields null when the page under the key is of another type or was not
        // opened, and then the command does nothing.
        if (auto *pages = qobject_cast<ItemPages *>(window->openPage(QStringLiteral("Stock")))) {
            // When the list refuses to show, the page just opened is closed and showList is never
            // reached.
            if (!pages->list()->showPage()) {
                window->closePage();
                return;
            }
            pages->showList();
        }
    });
    on("Master File/Inventory/Department Setup", [window] {
        if (auto *page = qobject_cast<DepartmentsPage *>(window->openPage(QStringLiteral("Departments"))))
            page->showPage();
    });
    on("Master File/Inventory/Combos/Groupings", [window] {
        if (auto *page = qobject_cast<GroupingsPage *>(window->openPage(QStringLiteral("Groupings"))))
            if (!page->showPage(false))
                window->closePage();
    });
    on("Master File/Inventory/Quick Edit/Inventory Info", [window] {
        if (auto *page = qobject_cast<QuickEditPage *>(window->openPage(QStringLiteral("QuickEditInfo"))))
            page->showPage();
    });
    on("Master File/Inventory/Quick Edit/Prices", [window] {
        if (auto *page = qobject_cast<QuickEditPage *>(window->openPage(QStringLiteral("QuickEditPrices"))))
            page->showPage();
    });
    on("Master File/Import", [window, &db] {
        QFileDialog chooser(window, QString(), QDir::homePath());
        chooser.setFileMode(QFileDialog::ExistingFile);
        chooser.setNameFilters({QStringLiteral("Comma Delimited (*.csv)"), QStringLiteral("Text Files (*.txt)")});
        // Cancelling, or a dialog with no selected file, returns before the database is touched.
        if (runModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
            return;
        // The catalogue settings are read again from the database for each import.
        ItemCatalogue catalogue(db, CatalogueSettings::load(db));
        catalogue.importFile(chooser.selectedFiles().constFirst());
    });
}
