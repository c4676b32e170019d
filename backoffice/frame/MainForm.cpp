/*
 * Builds the back office's main window: a top bar of buttons, most of which open drop-down menus
 * parsed from indented text, a stack of pages with the home page first, and a six-panel status
 * bar. Every menu command is stored by its path, such as "Reports/Sales/Credits/Voids". Other code
 * looks a command up with menuCommand to connect it, and isCommandWired reports whether that has
 * happened. Pages are registered by key with a factory and an optional right; each is made on its
 * first open inside a scroll frame and then kept. Opening a page disables the top bar, and
 * closePage returns home and enables it by the user's rights. Quitting asks first, rolls back an
 * open transaction and may offer a backup.
 */
#include "MainForm.h"

#include "backoffice/foundation/Artwork.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/foundation/formAbout.h"
#include "backoffice/foundation/formEndBackup.h"
#include "common/formNotify.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One backup command serves the whole program, shared by every main window: setBackupCommand
// replaces it, and BackupDatabase runs it when it is set.
TfrmMain::BackupCommand backupCommand;

// The drop-down menus, one item a line, two blanks of indent per level; "-" is a separator,
// "(hidden)" marks an item that exists but is not shown and "(no command)" one that the system gives
// no action, shown disabled.
const char *MasterFileMenu = R"(Debtors
  Manage
  Batch Payment
  Opening Balance
Creditors
  Manage
  Batch Payment
  Balance Status
Inventory
  Department Setup
  Manage Inventory
  Combos/Groupings (hidden)
  Recipe
    Setup
    Produce
    Re-Cost
  Quantity Adjustment
  Promotions Setup
  Stock Count
    Stock Take List
    Capture New
    View History
  Quick Edit
    Inventory Info
    Prices
    Modifiers
  Carcass Management
    Carcass Setup
    Carcass Capture
    Carcass History
Delivery Area
Import (hidden))";

const char *PurchasesMenu = R"(GRV/Purchases
Returns/Credit Note (no command))";

const char *ReportsMenu = R"(Client List
Sales
  Analysis
    by Invoice
      by Date Range
      Specific
    by Cashier
      Detail
      Summary
    by Dept
    by Till Point
    by Order Type
    by Payment Type
      Detail
      Summary
  Item Turnover
    Detail by Invoice
    List by Date
  Credits
    Discounts
    Voids
    Price Overrides
  Grouped Items (hidden)
  Raw Material Usage
    from Sales
    from Production
  Royalty Declaration
  Tip Status
  Exports
    Raw Data
    XL Export
Purchases
  by Invoice (no command)
  by Department (no command)
VAT Return
  Sales VAT
    by Department
    by Invoice
    Summary
  Purchases VAT
  VAT Summary
Management
  Comparatives
  Daily Breakdown
  Weekly Stats
  Monthly Stats
  14 Day Item Turnover
  Time Sales
  Consolidated
  Dashboard
-
Petty Cash Payouts
Sales Commissions
-
Laybyes
  Summary
  Paid/Collected
  Cancelled
  Overdue
-
Stock
  Movement
  Re-Order
  Top Sales Items
  Dormant Items
  Stock Take List (hidden)
  Qty Adjustment History
-
End of Day
  Reprint Cashup
  Day End
  Shift Close (hidden) (no command)
  Cashup Audit
  Cancelled Orders)";

const char *SystemMenu = R"(Parameters
SMS
  Send SMS
  View SMS Log
Note Pad
Trading Date
Cashup Waitron
Day-End
View Log File
View POS Config
  Registered Stations
  Active Stations
  Clear POS Logins
Database
  Backup Data
  Restore Data)";

const char *SetupMenu = R"(Instructions
  for Items
  Global
QuickTouch
  Department
  Items
Users
  Profiles
  Logins)";

const char *GeneralMenu = R"(GRV Capture
Carcass Capture)";

// One parsed menu line: level is the indent divided by two, and hidden and inactive come from the
// marks at the line's end.
struct MenuLine {
    int level;
    QString caption;
    bool hidden;
    bool inactive;
};

// A drop-down command. It can tell whether anything was connected to it, which QAction keeps to
// itself: a command that answers nothing is a fault the menu walk finds.
class MenuCommand : public QAction
{
public:
    using QAction::QAction;
    // The menu a command sits in connects to it too; call once the command is in its menu.
    void markUnwired() { m_menuReceivers = receivers(SIGNAL(triggered(bool))); }
    // The menu's own connection is counted in m_menuReceivers, so only a receiver added after
    // markUnwired makes this true.
    bool isWired() const { return receivers(SIGNAL(triggered(bool))) > m_menuReceivers; }

private:
    // The number of triggered receivers when the command was put in its menu.
    int m_menuReceivers = 0;
};

// Removes mark from the end of caption and returns whether it was there.
bool takeMark(QString &caption, QLatin1String mark)
{
    if (!caption.endsWith(mark))
        return false;
    caption.chop(mark.size());
    return true;
}

QList<MenuLine> parseMenu(const char *text)
{
    QList<MenuLine> lines;
    for (const QString &raw : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        int indent = 0;
        while (indent < raw.size() && raw[indent] == QLatin1Char(' '))
            ++indent;
        QString caption = raw.mid(indent);
        // The marks are taken from the end in this order, so "Shift Close (hidden) (no command)"
        // yields both marks. Written the other way round, " (no command)" would stay in the
        // caption.
        const bool inactive = takeMark(caption, QLatin1String(" (no command)"));
        const bool hidden = takeMark(caption, QLatin1String(" (hidden)"));
        // An odd indent rounds down: three blanks count as level 1.
        lines.append({indent / 2, caption, hidden, inactive});
    }
    return lines;
}

// The home page: a quiet background with the product mark in its corner, the company logo centred.
class HomePage : public QWidget
{
public:
    explicit HomePage(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Drawn at the first paint: the page shows only after the login.
        if (m_mark.isNull())
            m_mark = Artwork::productMark(QSize(300, 86));
        QPainter p(this);
        QLinearGradient background(0, 0, 0, height());
        background.setColorAt(0, QColor(250, 251, 253));
        background.setColorAt(1, QColor(226, 232, 240));
        p.fillRect(rect(), background);
        // The mark is drawn at 55% opacity in the bottom-right corner, 24 pixels from the right
        // edge and 18 from the bottom.
        p.setOpacity(0.55);
        p.drawPixmap(width() - m_mark.width() - 24, height() - m_mark.height() - 18, m_mark);
    }

private:
    QPixmap m_mark;
};

} // namespace

TfrmMain::TfrmMain(TDM &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Marqueta - Point of Sale System"));
    setWindowIcon(QIcon(Artwork::productMark(QSize(64, 64))));
    resize(1280, 800);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildTopBar creates menuGroup, so it must run before the layout adds it.
    buildTopBar();
    layout->addWidget(menuGroup);

    PageControl1 = new QStackedWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    HomeSheet = new HomePage(PageControl1);
    HomeSheet->setObjectName(QStringLiteral("HomeSheet"));
    auto *homeLayout = new QVBoxLayout(HomeSheet);
    Image1 = new QLabel(HomeSheet);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    homeLayout->addWidget(Image1);
    PageControl1->addWidget(HomeSheet);
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);
    // Any change of page disables the top bar; the way home enables it again by rights.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] { DisButtons(); });

    static const int widths[] = {100, 150, 120, 200, 110};
    // Six panels share five fixed widths: panels 0 to 4 get them, and panel 5 gets stretch 1 and
    // takes the rest of the bar.
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setContentsMargins(6, 0, 6, 0);
        if (i < 5)
            panel->setFixedWidth(widths[i]);
        statusBar()->addWidget(panel, i < 5 ? 0 : 1);
        m_panels[size_t(i)] = panel;
    }
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar { background: #ececec; border-top: 1px solid #c4c4c4; }"
                                              "QStatusBar::item { border: none; }"
                                              "QStatusBar QLabel { border-right: 1px solid #c4c4c4; color: #2a3444; }"));

    // FormCreate: the home page first, with the program's own picture until the logo is loaded.
    showDefaultPicture();
    PageControl1->setCurrentWidget(HomeSheet);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildTopBar()
{
    menuGroup = new QWidget(this);
    menuGroup->setObjectName(QStringLiteral("menuGroup"));
    menuGroup->setFixedHeight(37);
    menuGroup->setAutoFillBackground(true);
    menuGroup->setStyleSheet(QStringLiteral(
        "#menuGroup { background: #e0e0e0; border-bottom: 1px solid #b8b8b8; }"
        "#menuGroup QToolButton { padding: 3px 6px; border: 1px solid transparent; border-radius: 3px; color: #1d2a3a; }"
        "#menuGroup QToolButton[popupMode=\"InstantPopup\"] { padding-right: 18px; }"
        "#menuGroup QToolButton:hover { background: #f4f4f4; border-color: #a9b6c6; }"
        "#menuGroup QToolButton:pressed { background: #cfd9e6; }"
        "#menuGroup QToolButton:disabled { color: #8c8c8c; }"
        "#menuGroup QToolButton[popupMode=\"InstantPopup\"]::menu-indicator { subcontrol-position: right center; subcontrol-origin: padding; right: 4px; }"));
    auto *bar = new QHBoxLayout(menuGroup);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    const auto add = [&](const QString &name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *button = new QToolButton(menuGroup);
        button->setObjectName(name);
        button->setText(caption);
        // Each icon is recorded with its button and set by setVisible on the first show, not here.
        m_topBarIcons.append({button, icon});
        button->setIconSize(QSize(18, 18));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(button);
        return button;
    };
    btnCloseApp = add(QStringLiteral("btnCloseApp"), QStringLiteral("Close"), QStyle::SP_DialogCloseButton);
    btnMASterFile = add(QStringLiteral("btnMASterFile"), QStringLiteral("Master File"), QStyle::SP_DirIcon);
    btnPurchases = add(QStringLiteral("btnPurchases"), QStringLiteral("Purchases"), QStyle::SP_FileDialogNewFolder);
    btnReports = add(QStringLiteral("btnReports"), QStringLiteral("Reports"), QStyle::SP_FileDialogDetailedView);
    btnSystem = add(QStringLiteral("btnSystem"), QStringLiteral("System"), QStyle::SP_ComputerIcon);
    btnAbout = add(QStringLiteral("btnAbout"), QStringLiteral("About"), QStyle::SP_MessageBoxInformation);
    btnSetup = add(QStringLiteral("btnSetup"), QStringLiteral("Setup"), QStyle::SP_FileDialogContentsView);
    btnGeneral = add(QStringLiteral("btnGeneral"), QStringLiteral("General"), QStyle::SP_DesktopIcon);
    bar->addStretch();
    // Buttons without a menu take their text's width: the style sheet would keep room for an arrow.
    for (QToolButton *plain : {btnCloseApp, btnAbout})
        plain->setFixedWidth(plain->fontMetrics().horizontalAdvance(plain->text()) + plain->iconSize().width() + 24);
    connect(btnCloseApp, &QToolButton::clicked, this, &TfrmMain::btnCloseAppClick);
    connect(btnAbout, &QToolButton::clicked, this, &TfrmMain::btnAboutClick);
    // buildMenus needs the buttons, so it runs after all of them exist.
    buildMenus();
}

QMenu *TfrmMain::addMenu(QToolButton *button, const QString &root)
{
    // Owned by the window, not the button: a button's enabling would otherwise re-enable every
    // item of its menu, undoing the settings that switch single items off.
    auto *menu = new QMenu(this);
    menu->setObjectName(root);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

QAction *TfrmMain::addCommand(QMenu *menu, const QString &path, const QString &caption)
{
    auto *action = new MenuCommand(caption, menu);
    menu->addAction(action);
    // markUnwired runs after addAction, so the menu's own connection becomes the baseline and only
    // a later connection counts as wiring.
    action->markUnwired();
    action->setObjectName(path);
    // Only leaf commands go into m_commandPaths; submenus are stored in m_commands alone, so
    // isCommandWired is false for them.
    m_commands.insert(path, action);
    m_commandPaths << path;
    return action;
}

QMenu *TfrmMain::addSubMenu(QMenu *menu, const QString &path, const QString &caption)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(path);
    // The path names the submenu and its action and maps to that action, so menuCommand can hide
    // or disable a whole branch.
    sub->menuAction()->setObjectName(path);
    m_commands.insert(path, sub->menuAction());
    return sub;
}

void TfrmMain::buildMenus()
{
    const struct {
        QToolButton *button;
        const char *root;
        const char *items;
    } menus[] = {
        {btnMASterFile, "Master File", MasterFileMenu}, {btnPurchases, "Purchases", PurchasesMenu}, {btnReports, "Reports", ReportsMenu},
        {btnSystem, "System", SystemMenu},              {btnSetup, "Setup", SetupMenu},             {btnGeneral, "General", GeneralMenu},
    };
    for (const auto &m : menus) {
        const QString root = QLatin1String(m.root);
        const QList<MenuLine> lines = parseMenu(m.items);
        // stack holds the open menu at each level and paths holds the path at each level; index 0
        // is the button's menu and the root name.
        QList<QMenu *> stack{addMenu(m.button, root)};
        QStringList paths{root};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const MenuLine &line = lines[i];
            // Cutting both lists to level + 1 steps back out when the indent shrinks. After
            // "Recipe/Re-Cost" at level 2, "Quantity Adjustment" at level 1 cuts them to two
            // entries, so it lands in Inventory with the path "Master File/Inventory/Quantity
            // Adjustment".
            stack.resize(line.level + 1);
            paths.resize(line.level + 1);
            if (line.caption == QLatin1String("-")) {
                // A separator gets no path and no command.
                stack.last()->addSeparator();
                continue;
            }
            const QString path = paths.last() + QLatin1Char('/') + line.caption;
            // A line is a submenu only when the next line is deeper, so a heading with no children
            // becomes a command.
            const bool hasChildren = i + 1 < lines.size() && lines[i + 1].level > line.level;
            if (hasChildren) {
                QMenu *sub = addSubMenu(stack.last(), path, line.caption);
                // Only the hidden mark is applied to a submenu line, and hiding the action hides
                // the whole branch.
                sub->menuAction()->setVisible(!line.hidden);
                stack.append(sub);
                paths.append(path);
            } else {
                QAction *command = addCommand(stack.last(), path, line.caption);
                command->setVisible(!line.hidden);
                // A "(no command)" leaf is disabled but still has its path, so menuCommand can
                // reach it.
                command->setEnabled(!line.inactive);
            }
        }
    }
}

QToolButton *TfrmMain::topButton(const QString &objectName) const
{
    return menuGroup->findChild<QToolButton *>(objectName);
}

QAction *TfrmMain::menuCommand(const QString &path) const
{
    return m_commands.value(path);
}

QStringList TfrmMain::commandPaths() const
{
    return m_commandPaths;
}

bool TfrmMain::isCommandWired(const QString &path) const
{
    if (!m_commandPaths.contains(path))
        return false;
    // The cast holds because only addCommand adds to m_commandPaths, and addCommand always makes a
    // MenuCommand.
    return static_cast<const MenuCommand *>(m_commands.value(path))->isWired();
}

void TfrmMain::DisButtons()
{
    // Close and About are left enabled, so the user can quit or open About while a page is open.
    for (QToolButton *b : {btnMASterFile, btnSetup, btnSystem, btnReports, btnPurchases, btnGeneral})
        b->setEnabled(false);
}

void TfrmMain::EnButtons()
{
    // General is always enabled; the other menu buttons follow the logged-in user's rights.
    const GlobVars::Rights &rights = GlobVars::UserRights;
    btnMASterFile->setEnabled(rights.MMasterFl);
    btnSetup->setEnabled(rights.MSetup);
    btnPurchases->setEnabled(rights.MPurchases);
    btnReports->setEnabled(rights.MReports);
    btnSystem->setEnabled(rights.MSystem);
    btnGeneral->setEnabled(true);
}

void TfrmMain::setDebtorsEnabled(bool enabled)
{
    // The paths in these setters must match the menu texts above, since commands are looked up by
    // path.
    menuCommand(QStringLiteral("Master File/Debtors"))->setEnabled(enabled);
}

void TfrmMain::setTradingDateMenus(bool useTradingDate)
{
    // With a trading date, Day-End and Trading Date are on and Cashup Waitron is off; without one,
    // it is the reverse.
    menuCommand(QStringLiteral("System/Day-End"))->setEnabled(useTradingDate);
    menuCommand(QStringLiteral("System/Trading Date"))->setEnabled(useTradingDate);
    menuCommand(QStringLiteral("System/Cashup Waitron"))->setEnabled(!useTradingDate);
}

void TfrmMain::registerPage(const QString &key, PageFactory factory, Right right)
{
    // Registering a key again replaces its factory and right but keeps its hooks and any page
    // already made.
    PageEntry &entry = m_pages[key];
    entry.factory = std::move(factory);
    entry.right = right;
}

void TfrmMain::extendPage(const QString &key, PageHook hook)
{
    // A hook may come before or after registerPage. Hooks run once, in the order they were added,
    // when the page is first made, so a hook added after that never runs.
    m_pages[key].hooks.append(std::move(hook));
}

QWidget *TfrmMain::openPage(const QString &key)
{
    const auto it = m_pages.find(key);
    if (it == m_pages.end() || !it->factory)
        return nullptr;
    // right points to a member of GlobVars::Rights, and a null right means none is needed. It is
    // checked on every open, not only the first.
    if (it->right && !(GlobVars::UserRights.*(it->right))) {
        ShowNotify(QStringLiteral("You are not authorised to open this page"), 1, 0, false);
        return nullptr;
    }
    if (!it->widget) {
        QWidget *widget = it->factory(PageControl1);
        // A factory that returns null leaves nothing stored, so the next open tries again.
        if (!widget)
            return nullptr;
        widget->setObjectName(key);
        for (const PageHook &hook : it->hooks)
            hook(widget);
        // Each page sits in a frame of its own that scrolls when the page is taller or wider than the
        // window: a page never stretches the window, so the status bar stays in view and the next page
        // (or home) gets the window at its own size.
        auto *frame = new QScrollArea(PageControl1);
        frame->setObjectName(key + QStringLiteral("Frame"));
        frame->setFrameShape(QFrame::NoFrame);
        frame->setWidgetResizable(true);
        frame->setWidget(widget);
        PageControl1->addWidget(frame);
        it->widget = widget;
        it->frame = frame;
    }
    // A page already made is shown as it was left, not rebuilt.
    PageControl1->setCurrentWidget(it->frame);
    // Reopening the page that is already current emits no currentChanged, so the top bar is
    // disabled here as well.
    DisButtons();
    return it->widget;
}

void TfrmMain::closePage()
{
    showHomePage();
    EnButtons();
}

void TfrmMain::showHomePage()
{
    PageControl1->setCurrentWidget(HomeSheet);
}

QWidget *TfrmMain::page(const QString &key) const
{
    const auto it = m_pages.find(key);
    // Null for an unknown key and for a page not yet opened.
    return it == m_pages.end() ? nullptr : it->widget.data();
}

QWidget *TfrmMain::currentPage() const
{
    QWidget *current = PageControl1->currentWidget();
    // Opened pages sit inside their scroll frame, so the frame is unwrapped to return the page;
    // home is returned as it is.
    if (auto *frame = qobject_cast<QScrollArea *>(current))
        return frame->widget();
    return current;
}

bool TfrmMain::onHomePage() const
{
    return PageControl1->currentWidget() == HomeSheet;
}

void TfrmMain::showDefaultPicture()
{
    // The pixmap is cleared now, and the default picture is drawn on the next show unless a logo
    // loads first.
    Image1->clear();
    m_defaultPicturePending = true;
    m_hasLogo = false;
}

void TfrmMain::setVisible(bool visible)
{
    // The top bar's icons (the style reads three pictures for each) and the default picture are made
    // when the window first shows, after the login, rather than at the start, before it.
    if (visible) {
        for (const auto &[button, icon] : std::as_const(m_topBarIcons))
            button->setIcon(style()->standardIcon(icon));
        // The icons are set once; emptying the list makes later shows skip this step.
        m_topBarIcons.clear();
        if (m_defaultPicturePending)
            Image1->setPixmap(Artwork::productMark(QSize(560, 160)));
        m_defaultPicturePending = false;
    }
    QMainWindow::setVisible(visible);
}

bool TfrmMain::LoadMainScrLogo(const QByteArray &data)
{
    // Any load, whether it succeeds or fails, cancels the pending default picture, so an empty or
    // unreadable logo leaves the home page blank.
    m_defaultPicturePending = false;
    // Empty data means no logo, which still counts as success.
    if (data.isEmpty()) {
        Image1->clear();
        m_hasLogo = false;
        return true;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer); // the format comes from the data itself
    const QImage image = reader.read();
    // Unreadable data returns false with the picture cleared, and GlobVars::CompanyLogo keeps what
    // it held.
    if (image.isNull()) {
        Image1->clear();
        m_hasLogo = false;
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    // A readable logo is also kept in GlobVars::CompanyLogo, where other code can reach it.
    GlobVars::CompanyLogo = image;
    m_hasLogo = true;
    return true;
}

bool TfrmMain::hasLogo() const
{
    return m_hasLogo;
}

QString TfrmMain::GetFPPath(const QString &terminalName) const
{
    // The dialect builds a case-ignoring comparison with one placeholder, which terminalName
    // fills.
    return m_dm.DBConnect.scalar(QStringLiteral("SELECT AdmFpPath FROM AdmCfg WHERE ") + m_dm.DBConnect.dialect().equalsIgnoringCase(QStringLiteral("AdmName")),
                                 {terminalName})
        .toString();
}

void TfrmMain::btnCloseAppClick()
{
    close();
}

void TfrmMain::btnAboutClick()
{
    TfrmAbout about(m_dm.DBConnect, this);
    // A fresh box is made on each click, so its show reads the settings as they are now.
    runModal(about);
}

void TfrmMain::setEndBackupForm(TfrmEndBackup *form)
{
    m_endBackup = form;
}

void TfrmMain::setBackupCommand(BackupCommand command)
{
    backupCommand = std::move(command);
}

bool TfrmMain::BackupDatabase()
{
    if (backupCommand)
        return backupCommand();
    // With no command set, the user is told that no backup was made, and false is returned.
    ShowNotify(QStringLiteral("No backup was made.\rThe database backup is not available in this version of the program."), 1, 1, true);
    return false;
}

bool TfrmMain::FormClose()
{
    // Returning false keeps the window open, because closeEvent then ignores the event.
    if (!ShowNotify(QStringLiteral("Are you sure you want to quit?"), 3, 0, true))
        return false;
    Database &db = m_dm.DBConnect;
    // An open transaction is rolled back before quitting, so no half-done change is kept.
    if (db.isOpen() && db.inTransaction())
        db.rollback();
    offerBackup();
    return true;
}

void TfrmMain::offerBackup()
{
    Database &db = m_dm.DBConnect;
    bool confirmBackup = false;
    try {
        // The reminder appears only when the database is open and the settings row's ConfDBback
        // flag is set; a read error counts as not set.
        if (db.isOpen())
            confirmBackup = sqlFlag(db.scalar(QStringLiteral("SELECT ConfDBback FROM System") + db.dialect().limitClause(1)));
    } catch (const DbError &) {
        // Without the settings row there is nothing to remind of.
    }
    if (confirmBackup) {
        std::unique_ptr<TfrmEndBackup> own;
        // A reminder given through setEndBackupForm is used; otherwise one is made for this call
        // and freed when it returns.
        TfrmEndBackup *reminder = m_endBackup;
        if (!reminder) {
            own = std::make_unique<TfrmEndBackup>(this);
            reminder = own.get();
        }
        // Only Yes (1) starts the backup; No or any other way of closing skips it.
        if (runModal(*reminder) == TfrmEndBackup::Yes)
            BackupDatabase();
    }
}

void TfrmMain::endProgram(int code)
{
    // Once a code is set, later calls return at once, so the rollback, the backup offer and
    // programEnded happen once.
    if (m_endCode >= 0)
        return;
    m_endCode = code;
    Database &db = m_dm.DBConnect;
    if (db.isOpen() && db.inTransaction())
        db.rollback();
    offerBackup();
    // m_closing is set before close, so closeEvent accepts without the quit question; the rollback
    // and the backup offer are already done above.
    m_closing = true;
    close();
    // programEnded is emitted after the window has been asked to close, and it carries the code.
    emit programEnded(code);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A close with m_closing already set passes straight through; otherwise FormClose asks and may
    // refuse. Setting m_closing after a confirmed close means a repeated close event does not ask
    // again.
    if (m_closing || FormClose()) {
        m_closing = true;
        event->accept();
    } else {
        event->ignore();
    }
}
