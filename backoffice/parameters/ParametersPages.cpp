/*
 * Registers the parameters page with the main window and opens it from the System/Parameters menu
 * command, which loads its values. After a save, the window takes up the new trading-date,
 * debtors, mail and logo settings before the page closes.
 */
#include "ParametersPages.h"

#include "ParamsPage.h"
#include "backoffice/frame/MainForm.h"

#include <QAction>

void registerParametersPages(TfrmMain &main)
{
    TfrmMain *window = &main;
    main.registerPage(QStringLiteral("ParamsPage"), [window](QWidget *parent) {
        auto *page = new ParamsPage(window->dm(), parent);
        QObject::connect(page, &ParamsPage::exitRequested, window, &TfrmMain::closePage);
        QObject::connect(page, &ParamsPage::saved, window, [window, page](const ParameterValues &values) {
            // The main window follows the saved settings at once.
            window->setTradingDateMenus(values.value(QStringLiteral("UseTradDate")).toBool());
            window->setDebtorsEnabled(values.value(QStringLiteral("UseDebtors")).toBool());
            // applyMailerRule is a public hook that may be cleared, so it is checked first.
            if (page->applyMailerRule)
                page->applyMailerRule(values.value(QStringLiteral("AutoSend")).toBool());
            window->LoadMainScrLogo(values.logo);
            window->closePage();
        });
        return page;
    });
    // Without that menu command, only the page is registered.
    if (QAction *action = main.menuCommand(QStringLiteral("System/Parameters")))
        QObject::connect(action, &QAction::triggered, window, [window] {
            if (auto *page = qobject_cast<ParamsPage *>(window->openPage(QStringLiteral("ParamsPage"))))
                page->ParametersClick();
        });
}
