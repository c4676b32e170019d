#pragma once
// TfrmMain: the back office's one main window. A top bar of drop-down buttons, gated by the user's
// menu rights, over the page area whose pages hold every maintenance screen, and a six-panel status
// bar. The home page shows the company logo. While any other page is open the top bar is disabled;
// each page leaves through its exit command (closePage), which brings the home page back.
//
// Page authors register their page once and open it from their menu command:
//     frmMain->registerPage("Stock", [](QWidget *parent) { return new StockPage(parent); });
//     connect(frmMain->menuCommand("Master File/Inventory/Manage Inventory"), &QAction::triggered,
//             frmMain, [=] { frmMain->openPage("Stock"); });
// and call frmMain->closePage() from the page's own "Exit".

#include "common/GlobVars.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <QStyle>
#include <array>
#include <functional>

class TDM;
class TfrmEndBackup;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(TDM &dm, QWidget *parent = nullptr);
    ~TfrmMain() override;
    void setVisible(bool visible) override;

    // Pages.
    using PageFactory = std::function<QWidget *(QWidget *parent)>;
    using Right = bool GlobVars::Rights::*;
    // right: a user right the page needs besides its menu button's (nullptr: none).
    void registerPage(const QString &key, PageFactory factory, Right right = nullptr);
    // Shows the page (made on first use), disabling the top bar. nullptr when the key is unknown
    // or the user lacks the page's right.
    QWidget *openPage(const QString &key);
    // Lets another room add to a page it does not make (the Stock page's buttons that other rooms carry
    // out, a tab of the item edit page): hook gets the page once, when it is made, after its factory.
    using PageHook = std::function<void(QWidget *page)>;
    void extendPage(const QString &key, PageHook hook);
    // The exit command of every page: back to the home page with the top bar enabled by rights.
    void closePage();
    // Page 0 without touching the top bar (the start-up enables it later).
    void showHomePage();
    QWidget *page(const QString &key) const;
    QWidget *currentPage() const;
    QWidget *homePage() const { return HomeSheet; }
    bool onHomePage() const;

    // The top bar.
    void DisButtons();
    void EnButtons();
    QToolButton *topButton(const QString &objectName) const;
    // A drop-down command by its caption path, e.g. "System/Database/Backup Data".
    QAction *menuCommand(const QString &path) const;
    // The paths of every command (the items without a sub-menu, hidden ones too), in menu order.
    QStringList commandPaths() const;
    // True when something is connected to the command's triggered signal.
    bool isCommandWired(const QString &path) const;
    void setDebtorsEnabled(bool enabled);
    // "Day-End" and "Trading Date" follow the trading date, "Cashup Waitron" the reverse.
    void setTradingDateMenus(bool useTradingDate);

    // The status bar's six panels.
    QLabel *statusPanel(int index) const { return m_panels.at(size_t(index)); }

    // The home page's logo. False (and no logo) when data is not a picture this program can read.
    bool LoadMainScrLogo(const QByteArray &data);
    bool hasLogo() const;
    // This station's fingerprint folder from its AdmCfg row; empty when the station has none.
    QString GetFPPath(const QString &terminalName) const;

    // The quit: asks first, rolls back an open transaction, offers the backup reminder.
    // Returns true when the window may close.
    bool FormClose();
    // Ends the program without the quit question, for a routine that has told the user it shuts the
    // system down (the day end): an open transaction is rolled back, the backup reminder is offered as
    // on any quit, the window closes and programEnded tells the main routine, which leaves its event
    // loop with code. Nothing is thrown: the caller's handler returns as usual.
    void endProgram(int code);
    // The code endProgram was given; -1 while the program runs on.
    int programEndCode() const { return m_endCode; }
    void setEndBackupForm(TfrmEndBackup *form);
    // The database backup the reminder leads to. The backup command installs itself here; until
    // then the routine says plainly that no backup was made. True when a backup was made.
    using BackupCommand = std::function<bool()>;
    static void setBackupCommand(BackupCommand command);
    bool BackupDatabase();

    TDM &dm() { return m_dm; }

signals:
    void programEnded(int code);

public slots:
    void btnCloseAppClick();
    void btnAboutClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct PageEntry {
        PageFactory factory;
        Right right = nullptr;
        QVector<PageHook> hooks;
        QPointer<QWidget> widget;
        QPointer<QScrollArea> frame; // holds widget
    };
    void buildTopBar();
    void buildMenus();
    QMenu *addMenu(QToolButton *button, const QString &root);
    QAction *addCommand(QMenu *menu, const QString &path, const QString &caption);
    QMenu *addSubMenu(QMenu *menu, const QString &path, const QString &caption);
    void showDefaultPicture();

    TDM &m_dm;
    QWidget *menuGroup = nullptr;
    QToolButton *btnCloseApp = nullptr, *btnMASterFile = nullptr, *btnPurchases = nullptr, *btnReports = nullptr;
    QToolButton *btnSystem = nullptr, *btnAbout = nullptr, *btnSetup = nullptr, *btnGeneral = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QWidget *HomeSheet = nullptr;
    QLabel *Image1 = nullptr;
    std::array<QLabel *, 6> m_panels{};
    QHash<QString, PageEntry> m_pages;
    QHash<QString, QAction *> m_commands;
    QPointer<TfrmEndBackup> m_endBackup;
    void offerBackup();

    QStringList m_commandPaths;
    bool m_hasLogo = false;
    bool m_defaultPicturePending = false;
    QList<QPair<QToolButton *, QStyle::StandardPixmap>> m_topBarIcons;
    bool m_closing = false;
    int m_endCode = -1;
};
