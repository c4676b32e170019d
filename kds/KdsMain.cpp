/*
 * The kitchen display's main window builds a header bar, a grid of order cards and a button bar,
 * all sized to the screen. It polls the database on a timer and draws the current page of open or
 * completed orders for its routing section. FormShow must run first: it connects, claims the
 * station, reads settings, builds the grid and switches to the current view, which starts the
 * timer. Each tick runs OrderTimerTimer, which reads through LoadData and repaints the card ages.
 * LoadData, drawOrders, fillCell and paintAge share the cells, the page offset, the selected cell
 * and the view mode, and the button handlers change orders through KdsOrderStore before forcing a
 * redraw.
 */
#include "KdsMain.h"

#include "KdsLogin.h"
#include "KdsOrders.h"
#include "OptionsMenu.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTextFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>

namespace Kds {

namespace {

// Families tried in the order listed once passed to setFamilies; the first also names the QFont
// when it is built.
const QStringList BodyFontFamilies{QStringLiteral("Carlito"), QStringLiteral("Calibri")};
// Pixels left clear at each side of a card's text.
constexpr int TextSideInset = 2;

// Base, Window and Button all get the colour, so it shows whether the widget paints as a text
// viewport, a plain widget or a button. Auto-fill makes a plain QWidget or QLabel actually paint
// it.
void setBackground(QWidget *widget, int windowsColour)
{
    QPalette p = widget->palette();
    const QColor c = Utils::colorFromWindows(windowsColour);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

// Only the text colour changes; the background set by setBackground is kept.
void setForeground(QWidget *widget, int windowsColour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, Utils::colorFromWindows(windowsColour));
    widget->setPalette(p);
}

// The text's inset: a little at the sides, none above and below, so that a card's lines have its whole
// height. Set again after every clear, which gives the document a new root frame.
void setTextInset(QTextEdit *edit)
{
    QTextFrame *root = edit->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    // setMargin sets all four sides, so it must come before the side margins or it would overwrite
    // them.
    format.setMargin(0);
    format.setLeftMargin(TextSideInset);
    format.setRightMargin(TextSideInset);
    root->setFrameFormat(format);
}

// How tall a bold card line of the size is drawn on this screen: the font's own height, without the
// extra leading between lines that would take a card's last line.
int lineHeight(double pointSize)
{
    QFont font(BodyFontFamilies.first());
    font.setFamilies(BodyFontFamilies);
    font.setBold(true);
    // The floor of 1 point keeps a zero or negative size from settings or scaling from giving an
    // invalid font.
    font.setPointSizeF(std::max(1.0, pointSize));
    const QFontMetricsF metrics(font);
    // Rounded up so a line is never shorter than its glyphs: an ascent plus descent of 18.4 gives
    // 19 pixels.
    return int(std::ceil(metrics.ascent() + metrics.descent()));
}

// The lines at their sizes times scale: a header whose lines would not fit draws them all smaller.
void writeLines(QTextEdit *edit, const QVector<RichLine> &lines, double scale = 1.0)
{
    edit->clear();
    setTextInset(edit);
    QTextCursor cursor(edit->document());
    for (int i = 0; i < lines.size(); ++i) {
        // Blocks go only between lines, so the card has no empty trailing block.
        if (i > 0)
            cursor.insertBlock();
        // For example, a 16 pt line in a header scaled by 0.75 is drawn at 12 pt.
        const double points = std::max(1.0, lines[i].pointSize * scale);
        QTextBlockFormat block;
        // The fixed height comes from the same lineHeight that cardText uses for the grid, so the
        // drawn lines match the space the geometry allowed.
        block.setLineHeight(lineHeight(points), QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(block);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setFontPointSize(points);
        format.setForeground(Utils::colorFromWindows(lines[i].colour));
        format.setFontFamilies(BodyFontFamilies);
        cursor.insertText(lines[i].text, format);
    }
}

// Builds one hidden, read-only card editor named by its text plus the 1-based cell number, such as
// "RichEdit3", with the number also kept in the "tag" property. Its scroll bars are hidden because
// scrolling goes through scrollBody. It takes no focus, drops or context menu, so taps reach the
// event filter and nothing else.
QTextEdit *makeRichEdit(QWidget *parent, const QString &name, int cell)
{
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(name + QString::number(cell));
    edit->setProperty("tag", cell);
    edit->setReadOnly(true);
    // No caret and no selection: the cook taps the cell, nothing else.
    edit->setTextInteractionFlags(Qt::NoTextInteraction);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAcceptDrops(false);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    setTextInset(edit);
    edit->hide();
    return edit;
}

} // namespace

// Any environment piece left unset gets a default: the real clock, a WAV player, the terminal name
// and the primary screen's size, or a fixed size when there is no screen. The timer repeats at
// PollInterval but is not started here; FormShow starts it. The cell grid waits for FormShow
// because its size comes from the station settings.
TfrmMain::TfrmMain(KdsEnvironment environment, QWidget *parent) : QWidget(parent), m_env(std::move(environment))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Marqueta POS - Kitchen Display System"));
    if (!m_env.clock)
        m_env.clock = [] { return QDateTime::currentDateTime(); };
    if (!m_env.sound)
        m_env.sound = std::make_shared<WavSoundPlayer>();
    if (m_env.computerName.isEmpty())
        m_env.computerName = Utils::GetTerminalName();
    if (m_env.screen.isEmpty()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        m_env.screen = screen ? screen->geometry().size() : QSize(1024, 768);
    }
    m_stationName = Kds::stationName(m_env.computerName);
    m_timer.setInterval(PollInterval);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &TfrmMain::OrderTimerTimer);
    KeyBlockHook = new TCPKeyBlockHook(this);
    buildForm();
}

TfrmMain::~TfrmMain() = default;

// Every time read goes through the environment clock, so a clock given in the environment controls
// both card ages and bump times.
QDateTime TfrmMain::now() const
{
    return m_env.clock();
}

// For example, a screen 1080 pixels high gives a scale of about 1.41, so the 16 pt headings become
// about 22.5 pt.
void TfrmMain::buildForm()
{
    // Scaled by the screen height over the 768 pixels of the design.
    const double scale = m_env.screen.height() / 768.0;
    resize(m_env.screen);
    setBackground(this, 0);

    HeaderPanel = new QWidget(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    setBackground(HeaderPanel, 0x404040);
    auto *header = new QHBoxLayout(HeaderPanel);
    header->setContentsMargins(8, 0, 8, 0);
    QFont headFont = font();
    headFont.setPointSizeF(16 * scale);
    headFont.setBold(true);
    MainHeading = new QLabel(HeaderPanel);
    MainHeading->setObjectName(QStringLiteral("MainHeading"));
    lblTimeNow = new QLabel(QStringLiteral("00:00"), HeaderPanel);
    lblTimeNow->setObjectName(QStringLiteral("lblTimeNow"));
    lblTimeNow->setAlignment(Qt::AlignCenter);
    lblView = new QLabel(HeaderPanel);
    lblView->setObjectName(QStringLiteral("lblView"));
    lblView->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : {MainHeading, lblTimeNow, lblView}) {
        label->setFont(headFont);
        setForeground(label, Colour::White);
    }
    header->addWidget(MainHeading, 1);
    header->addWidget(lblTimeNow, 0);
    header->addWidget(lblView, 1);

    OrderPanel = new QWidget(this);
    OrderPanel->setObjectName(QStringLiteral("OrderPanel"));
    setBackground(OrderPanel, 0);

    // A failed poll is shown here, over the orders, never in a box that would stop the screen.
    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setAlignment(Qt::AlignCenter);
    lblError->setWordWrap(true);
    setBackground(lblError, 0x0000C0);
    setForeground(lblError, Colour::White);
    lblError->setFont(headFont);
    lblError->hide();

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    setBackground(ButtonPanel, 0x404040);
    pnlButtons = new QWidget(ButtonPanel);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 4, 0, 4);
    buttons->setSpacing(int(6 * scale));
    QFont buttonFont = font();
    buttonFont.setPointSizeF(12 * scale);
    buttonFont.setBold(true);
    // Makes a button, connects it to its slot and appends it to the bar, so the call order below
    // is the left-to-right order of the buttons.
    auto add = [&](QPushButton *&button, const QString &name, const QString &caption, void (TfrmMain::*slot)()) {
        button = new QPushButton(caption, pnlButtons);
        button->setObjectName(name);
        button->setFont(buttonFont);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(int(100 * scale), int(58 * scale));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    add(btnScrollUp, QStringLiteral("btnScrollUp"), QStringLiteral("Scroll Order \u25B2"), &TfrmMain::UpOrderClick);
    add(btnScrollDown, QStringLiteral("btnScrollDown"), QStringLiteral("Scroll Order \u25BC"), &TfrmMain::DownOrderClick);
    add(btnPrev, QStringLiteral("btnPrev"), QStringLiteral("Prev Page"), &TfrmMain::PrevPageClick);
    add(btnNext, QStringLiteral("btnNext"), QStringLiteral("Next Page"), &TfrmMain::NextPageClick);
    add(btnBump, QStringLiteral("btnBump"), QStringLiteral("  Bump"), &TfrmMain::CompleteOrderClick);
    add(btnHold, QStringLiteral("btnHold"), QStringLiteral(" Hold"), &TfrmMain::HoldOrderClick);
    add(btnView, QStringLiteral("btnView"), QStringLiteral("View Complete"), &TfrmMain::ViewOrdersClick);
    add(btnRecall, QStringLiteral("btnRecall"), QStringLiteral("Recall Selected"), &TfrmMain::RecallClick);
    // The Options button opens the options menu through CancelOrderClick.
    add(btnOptions, QStringLiteral("btnOptions"), QStringLiteral("  Options"), &TfrmMain::CancelOrderClick);
    // Recall shows only in the completed view; ViewOrdersClick toggles it.
    btnRecall->hide();
}

QPushButton *TfrmMain::button(const QString &objectName) const
{
    // Looks the button up among all children by object name, such as "btnBump", and returns null
    // when none matches.
    return findChild<QPushButton *>(objectName);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmMain::FormResize()
{
    // resize() in buildForm can deliver a resize before the panels exist.
    if (!HeaderPanel)
        return;
    // The grid is held to at least 1×1 so the geometry can be worked out before buildGrid has set
    // the real grid.
    const ScreenGeometry g = screenGeometry(m_env.screen, std::max(1, m_gridRows), std::max(1, m_gridCols), cardText());
    HeaderPanel->setGeometry(0, 0, width(), g.headerBar.height());
    // The button bar never starts above the header's bottom, even in a window shorter than both
    // bars. For example, a 768-pixel window with a 70-pixel bar puts the bar at 698.
    const int buttonTop = std::max(g.headerBar.height(), height() - g.buttonBar.height());
    OrderPanel->setGeometry(0, g.headerBar.height(), width(), buttonTop - g.headerBar.height());
    // The error strip covers two header heights just under the header, on top of the first cards.
    lblError->setGeometry(0, g.headerBar.height(), width(), g.headerBar.height() * 2);
    ButtonPanel->setGeometry(0, buttonTop, width(), g.buttonBar.height());
    pnlButtons->adjustSize();
    // Centres the buttons in their bar and never moves them past the left or top edge.
    pnlButtons->move(std::max(0, (width() - pnlButtons->width()) / 2), std::max(0, (ButtonPanel->height() - pnlButtons->height()) / 2));
}

// Reads the scrambled stored connection and decodes it with InvertBits. It returns false after a
// notice when the value is missing or blank, with the settings reader's reason when there is one,
// or when the database will not open.
bool TfrmMain::ConnectToDB()
{
    const MachineSettings::Reading stored = MachineSettings::readScrambledValue(MachineSettings::Hive::LocalMachine, QStringLiteral("\\Software\\Kelvoran"),
                                                                                QStringLiteral("Connection"));
    m_connectionString = stored.value ? QString::fromLatin1(InvertBits(*stored.value)) : QString();
    if (m_connectionString.trimmed().isEmpty()) {
        QString message = QStringLiteral("CFG Error: System not configured");
        if (!stored.problem.isEmpty())
            message += QStringLiteral("\r\rThe stored connection (Kelvoran\\Connection under [Software]) ") + stored.problem + QLatin1Char('.');
        ShowNotify(message, 1, 1, true);
        return false;
    }
    try {
        m_db.open(m_connectionString, m_stationName);
    } catch (const std::exception &e) {
        // A DbError gives its own message; any other exception falls back to what().
        const QString message = dynamic_cast<const DbError *>(&e) ? static_cast<const DbError &>(e).message() : QString::fromLocal8Bit(e.what());
        ShowNotify(QStringLiteral("Database Create/Initialise Error\r\r") + message, 1, 1, true);
        return false;
    }
    return true;
}

bool TfrmMain::CheckTerminalStatus()
{
    try {
        // Loads this station's configuration into m_cfg; a DbError stops start-up with a notice.
        m_cfg = claimStation(m_db, m_stationName);
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("CFG Error: ") + e.message(), 1, 1, true);
        return false;
    }
    return true;
}

// The steps run in order because each needs the one before it: a connection, then the station's
// config, then system settings, then a grid sized from m_cfg. Any failure returns false with the
// timer still stopped.
bool TfrmMain::FormShow()
{
    move(0, 0);
    if (!ConnectToDB())
        return false;
    if (!CheckTerminalStatus())
        return false;
    try {
        setSystemSettings(readSystemSettings(m_db));
    } catch (const DbError &e) {
        ShowNotify(QStringLiteral("CFG Error: ") + e.message(), 1, 1, true);
        return false;
    }
    setBackground(OrderPanel, m_cfg.backColour);
    MainHeading->setText(m_cfg.routing + QStringLiteral(" Section"));
    buildGrid();
    FormResize();
    m_pageOffset = 0;
    m_selectedCell = 0;
    if (m_cfg.lockScr)
        DisableTasks();
    // Set to Completed so that ViewOrdersClick toggles to Current, which also resets the page and
    // reads the first orders.
    m_viewMode = ViewMode::Completed;
    ViewOrdersClick();
    setTimerEnabled(true);
    return true;
}

void TfrmMain::applyWindowMode()
{
    // Changing window flags hides a visible widget, so it is shown again only when it already was
    // visible.
    if (m_cfg.maxScr) {
        setWindowFlag(Qt::FramelessWindowHint, true);
        if (isVisible())
            showFullScreen();
    } else {
        setWindowFlag(Qt::FramelessWindowHint, false);
        if (isVisible()) {
            showNormal();
            move(0, 0);
        }
    }
}

CardText TfrmMain::cardText() const
{
    CardText text;
    // The item line is measured at the larger of the item and modifier sizes, so the geometry fits
    // either kind of line.
    text.item = lineHeight(std::max(m_cfg.itmSize, m_cfg.modSize));
    text.spacer = lineHeight(9);
    return text;
}

void TfrmMain::buildGrid()
{
    // For example, a setting of 20 columns gives 15, and 0 rows gives 1.
    m_gridRows = std::clamp(m_cfg.rows, 1, 6);
    m_gridCols = std::clamp(m_cfg.cols, 1, 15);
    m_geometry = screenGeometry(m_env.screen, m_gridRows, m_gridCols, cardText());
    // Chooses the header style that fits the card's header height, measuring lines with the same
    // lineHeight used for drawing.
    m_headerType = fitHeaderType(m_geometry.cardHeaderHeight, lineHeight);
    m_cells.clear();
    for (int i = 0; i < m_geometry.cells.size(); ++i) {
        const int n = i + 1;
        Cell cell;
        cell.geometry = m_geometry.cells[i];
        cell.header = makeRichEdit(OrderPanel, QStringLiteral("OPanel"), n);
        cell.header->setLineWrapMode(QTextEdit::NoWrap);
        cell.header->setGeometry(cell.geometry.header);
        setBackground(cell.header->viewport(), Colour::White);
        cell.body = makeRichEdit(OrderPanel, QStringLiteral("RichEdit"), n);
        cell.body->setGeometry(cell.geometry.body);
        QFont bodyFont = cell.body->font();
        bodyFont.setFamilies(BodyFontFamilies);
        cell.body->setFont(bodyFont);
        setBackground(cell.body->viewport(), Colour::White);
        // A QTextEdit takes its mouse events on its viewport, so the filter and the cell number go
        // there. The "body" flag lets only body taps select a card.
        cell.header->viewport()->installEventFilter(this);
        cell.body->viewport()->installEventFilter(this);
        cell.header->viewport()->setProperty("tag", n);
        cell.body->viewport()->setProperty("tag", n);
        cell.body->viewport()->setProperty("body", true);

        cell.down = new QToolButton(OrderPanel);
        cell.down->setObjectName(QStringLiteral("DnBtn%1").arg(n));
        cell.down->setArrowType(Qt::DownArrow);
        cell.down->setAutoRaise(true);
        cell.down->setFocusPolicy(Qt::NoFocus);
        cell.down->setGeometry(cell.geometry.downButton);
        cell.down->hide();
        // Each lambda keeps its own cell number, so one slot serves every card.
        connect(cell.down, &QToolButton::clicked, this, [this, n] { DnBtnClick(n); });
        cell.up = new QToolButton(OrderPanel);
        cell.up->setObjectName(QStringLiteral("UpBtn%1").arg(n));
        cell.up->setArrowType(Qt::UpArrow);
        cell.up->setAutoRaise(true);
        cell.up->setFocusPolicy(Qt::NoFocus);
        cell.up->setGeometry(cell.geometry.upButton);
        cell.up->hide();
        connect(cell.up, &QToolButton::clicked, this, [this, n] { UpBtnClick(n); });

        cell.time = new QLabel(QStringLiteral("00:00"), OrderPanel);
        cell.time->setObjectName(QStringLiteral("lblTime%1").arg(n));
        cell.time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont timeFont = cell.time->font();
        timeFont.setBold(true);
        timeFont.setPointSize(10);
        cell.time->setFont(timeFont);
        setForeground(cell.time, 0);
        cell.time->setGeometry(cell.geometry.timeLabel);
        // The time and instruction labels sit over the card and let taps pass through to what lies
        // beneath them.
        cell.time->setAttribute(Qt::WA_TransparentForMouseEvents);
        cell.time->hide();

        cell.inst = new QLabel(OrderPanel);
        cell.inst->setObjectName(QStringLiteral("lblInst%1").arg(n));
        cell.inst->setWordWrap(true);
        cell.inst->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont instFont(BodyFontFamilies.first());
        instFont.setFamilies(BodyFontFamilies);
        instFont.setBold(true);
        instFont.setPointSize(14);
        cell.inst->setFont(instFont);
        setForeground(cell.inst, 0);
        setBackground(cell.inst, Colour::InstructionBack);
        cell.inst->setGeometry(cell.geometry.instruction);
        cell.inst->setAttribute(Qt::WA_TransparentForMouseEvents);
        cell.inst->hide();
        m_cells << cell;
    }
}

// Only body viewports select or bump. A header viewport has a tag but no body flag, so it only has
// drags and drops blocked. Returning true keeps the QTextEdit from seeing the event.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    const QVariant tag = watched->property("tag");
    if (tag.isValid() && watched->property("body").toBool()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The first click of the pair selected the cell; the second bumps it.
            if (m_selectedCell != tag.toInt())
                RichEditClick(tag.toInt());
            CompleteOrderClick();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            RichEditClick(tag.toInt());
            return true;
        }
    }
    if (tag.isValid() && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::ClearLines()
{
    // Every card is emptied and hidden and loses its order, so cards beyond the new page stay
    // blank. The selection is left to the caller.
    for (Cell &cell : m_cells) {
        cell.header->clear();
        cell.body->clear();
        cell.time->clear();
        cell.inst->clear();
        cell.header->hide();
        cell.body->hide();
        cell.time->hide();
        cell.inst->hide();
        cell.up->hide();
        cell.down->hide();
        cell.order.reset();
        cell.lineCount = 0;
    }
}

// The current view reads every open order for the routing and slices out the page, keeping all ids
// for the poll's new-order check. The completed view has the store page it. The redraw happens
// only when PollState::look says so, or when forced.
PollDecision TfrmMain::LoadData(bool force, bool soundCheck)
{
    const KdsOrderStore store(m_db);
    const QDateTime at = now();
    QVector<Order> page;
    QVector<qint64> allIds;
    if (m_viewMode == ViewMode::Current) {
        const QVector<Order> all = store.openOrders(m_cfg.routing, at);
        m_total = all.size();
        // Orders bumped elsewhere may leave this page empty: go back to the last page that has some.
        if (m_pageOffset > 0 && m_pageOffset >= m_total)
            m_pageOffset = m_total == 0 ? 0 : ((m_total - 1) / perPage()) * perPage();
        page = all.mid(m_pageOffset, perPage());
        for (const Order &o : all)
            allIds << o.kdsId;
    } else {
        OrderPage completed = store.completedOrders(m_cfg.routing, m_pageOffset, perPage());
        if (m_pageOffset > 0 && m_pageOffset >= completed.total) {
            m_pageOffset = completed.total == 0 ? 0 : ((completed.total - 1) / perPage()) * perPage();
            // Read again at the corrected offset, since the first read returned an empty page.
            completed = store.completedOrders(m_cfg.routing, m_pageOffset, perPage());
        }
        m_total = completed.total;
        page = completed.orders;
    }
    // The poll takes over what it saw only once the screen shows it: a read that fails before then leaves
    // the next poll to redraw, and to sound for the orders that are new.
    PollState seen = m_poll;
    // Sound is asked for only in the current view; a force from the caller or a pending m_force
    // both count.
    PollDecision decision = seen.look(page, m_total, allIds, force || m_force, soundCheck && m_viewMode == ViewMode::Current);
    if (decision.redraw) {
        // The selected order's id is kept, so after the redraw the selection follows that order to
        // its new cell, or clears if the order is gone.
        const qint64 selectedId = m_selectedCell > 0 && cellOrder(m_selectedCell) ? cellOrder(m_selectedCell)->kdsId : 0;
        store.loadLines(m_cfg.routing, page);
        // Cleared only after loadLines succeeds: if it throws, m_force and m_poll stay as they
        // were and the next poll redraws.
        m_force = false;
        drawOrders(page);
        reselect(selectedId);
    }
    m_poll = seen;
    return decision;
}

void TfrmMain::drawOrders(const QVector<Order> &orders)
{
    ClearLines();
    // Fills the first cards in page order, up to the number of cards.
    for (int i = 0; i < orders.size() && i < m_cells.size(); ++i)
        fillCell(m_cells[i], orders[i]);
}

void TfrmMain::fillCell(Cell &cell, const Order &order)
{
    cell.order = order;
    cell.up->hide();
    cell.down->hide();
    const CellContent content = composeCell(order, m_viewMode, m_cfg);
    // Header points are scaled from a 16 pt design: a titlePoints of 12 draws at 0.75 of each
    // line's size.
    writeLines(cell.header, content.header, m_headerType.titlePoints / 16);
    writeLines(cell.body, content.body);
    cell.lineCount = int(content.body.size());
    cell.header->show();
    cell.body->setLineWrapMode(QTextEdit::WidgetWidth);
    cell.bodyColour = Colour::White;
    setBackground(cell.body->viewport(), Colour::White);

    QFont timeFont = cell.time->font();
    // The time font shrinks as the columns grow: 5 columns gives 18 pt and 15 columns gives 8 pt,
    // never below 6.
    timeFont.setPointSize(std::max(6, 23 - m_gridCols));
    cell.time->setFont(timeFont);
    cell.time->setText(order.held ? QStringLiteral("HELD") : QString());
    if (m_viewMode == ViewMode::Completed)
        setHeaderColour(cell, Colour::CompletedHeader);
    paintAge(cell);
    if (m_viewMode == ViewMode::Completed)
        setHeaderColour(cell, Colour::CompletedHeader);

    if (!content.instruction.isEmpty()) {
        // The instruction box's geometry depends on how many lines it holds.
        cell.inst->setGeometry(cell.geometry.instructionFor(int(content.instruction.size())));
        // Joined with \r and then every \r turned into \n, so a \r inside a line also breaks it.
        cell.inst->setText(content.instruction.join(QLatin1Char('\r')).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        cell.inst->raise();
        cell.inst->show();
    }
    // The header holds its lines whole: it starts at its first line on every load, also after a bump.
    cell.header->verticalScrollBar()->setValue(0);
    cell.body->moveCursor(QTextCursor::Start);
    cell.body->verticalScrollBar()->setValue(0);
    cell.body->show();
    // The card's own scroll buttons show whenever its lines do not all fit. The body is laid out at the
    // card's width here, as it is once shown: the first load comes before the window shows.
    cell.body->document()->setTextWidth(cell.geometry.body.width());
    if (cell.body->document()->size().height() > cell.geometry.body.height()) {
        cell.up->show();
        cell.down->show();
        cell.up->raise();
        cell.down->raise();
    }
    cell.time->raise();
}

// The colour is stored so paintAge can match the time label and arrows to it, and headerColour()
// can report it.
void TfrmMain::setHeaderColour(Cell &cell, int colour)
{
    cell.headerColour = colour;
    setBackground(cell.header->viewport(), colour);
}

void TfrmMain::setTimeBackground(Cell &cell, int colour)
{
    setBackground(cell.time, colour);
}

// Colours one card by its state. Held orders get an aqua header and "HELD", with the time over the
// body colour. Completed orders get the poll colour. Current orders get their elapsed time and an
// age colour, except a selected card, which keeps its header colour. Empty cards just hide the
// time.
void TfrmMain::paintAge(Cell &cell)
{
    if (!cell.order) {
        cell.time->hide();
        return;
    }
    // The index is found from the card's place in m_cells, so the card must be one of its
    // elements.
    const int index = int(&cell - m_cells.data()) + 1;
    const bool selected = index == m_selectedCell;
    if (!cell.order->held) {
        if (m_viewMode == ViewMode::Completed) {
            setHeaderColour(cell, Colour::CompletedPoll);
        } else {
            const qint64 seconds = ageSeconds(cell.order->placed, now());
            cell.time->setText(FormatElapsed(seconds));
            if (!selected)
                setHeaderColour(cell, ageColour(seconds, m_age));
        }
        // The time label and the arrows take the header's colour so they blend into it.
        setTimeBackground(cell, cell.headerColour);
        setBackground(cell.up, cell.headerColour);
        setBackground(cell.down, cell.headerColour);
    } else {
        cell.time->setText(QStringLiteral("HELD"));
        setHeaderColour(cell, Colour::Aqua);
        setTimeBackground(cell, cell.bodyColour);
    }
    // The cell holds an order, so its body is (or is about to be) shown.
    cell.time->setVisible(m_viewMode == ViewMode::Current);
    cell.time->raise();
}

void TfrmMain::paintAges()
{
    for (Cell &cell : m_cells)
        paintAge(cell);
}

// m_timerEnabled is recorded even when runTimer is off, so the intended state is known without a
// running timer.
void TfrmMain::setTimerEnabled(bool on)
{
    // A copy that has disconnected to end polls no more, whatever dialog closes after it.
    if (m_closed)
        on = false;
    m_timerEnabled = on;
    if (!m_env.runTimer)
        return;
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void TfrmMain::showPollError(const QString &text)
{
    lblError->setText(text);
    lblError->show();
    // Raised so it stays above cards drawn after it.
    lblError->raise();
}

void TfrmMain::ordersUnreadable(const QString &reason)
{
    showPollError(QStringLiteral("Cannot read the orders: ") + reason);
}

// Returns false when a DbError stopped the read, after showing it on the error strip. Only DbError
// is caught here.
bool TfrmMain::readOrders(bool force)
{
    try {
        LoadData(force);
        return true;
    } catch (const DbError &e) {
        ordersUnreadable(e.message());
        return false;
    }
}

void TfrmMain::showFailure(const QString &text)
{
    ShowNotify(text, 1, 1, false);
}

void TfrmMain::OrderTimerTimer()
{
    if (m_closed)
        return;
    // The clock label updates first, even when the read below fails.
    lblTimeNow->setText(now().toString(QStringLiteral("HH:mm")));
    // The timer stops during the poll so a slow read cannot start another tick on top of it.
    setTimerEnabled(false);
    // Whatever happens below, the poll comes back.
    const auto again = qScopeGuard([this] { setTimerEnabled(true); });
    try {
        // A lost connection is made again by the database itself; this opens one that never was.
        if (!m_db.isOpen())
            m_db.open(m_connectionString, m_stationName);
        const PollDecision decision = LoadData(false, true);
        // The sound plays once per poll that found any new orders, and only when the station has
        // sound on.
        if (m_cfg.playSound && !decision.newOrders.isEmpty())
            m_env.sound->play(m_cfg.soundIdx);
        paintAges();
        // The error strip clears only after a read and repaint that succeeded.
        lblError->hide();
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const DbError *>(&e);
        ordersUnreadable(db ? db->message() : QString::fromLocal8Bit(e.what()));
    }
}

const Order *TfrmMain::cellOrder(int cell) const
{
    const Cell *c = cellAt(cell);
    // Null for a cell number out of range or for an empty card.
    return c && c->order ? &*c->order : nullptr;
}

const Order *TfrmMain::selectedOrderOrSay() const
{
    const Order *order = cellOrder(m_selectedCell);
    // An order with an empty number counts as no selection.
    if (order && !order->orderNo.isEmpty())
        return order;
    ShowNotify(QStringLiteral("No order selected"), 2, 1, false);
    return nullptr;
}

QString TfrmMain::selectedOrderNo() const
{
    const Order *o = cellOrder(m_selectedCell);
    return o ? o->orderNo : QString();
}

// Tapping the selected card again, tapping an empty card or passing 0 clears the selection. The
// card that was selected returns to its body colour and scrolls back to its top.
void TfrmMain::RichEditClick(int cell)
{
    if (m_selectedCell > 0 && m_selectedCell <= m_cells.size()) {
        Cell &old = m_cells[m_selectedCell - 1];
        setBackground(old.body->viewport(), old.bodyColour);
        old.body->verticalScrollBar()->setValue(0);
    }
    if (cell > 0 && cell != m_selectedCell && cellOrder(cell)) {
        Cell &c = m_cells[cell - 1];
        setBackground(c.body->viewport(), Colour::SelectedBody);
        m_selectedCell = cell;
        // The Hold button's caption follows the chosen order's held state.
        btnHold->setText(c.order->held ? QStringLiteral("Release") : QStringLiteral("Hold"));
    } else {
        m_selectedCell = 0;
    }
}

void TfrmMain::reselect(qint64 kdsId)
{
    // The selection is always cleared first; an id of 0 means nothing was selected.
    m_selectedCell = 0;
    if (kdsId == 0)
        return;
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].order && m_cells[i].order->kdsId == kdsId) {
            RichEditClick(i + 1);
            return;
        }
}

bool TfrmMain::askLogin()
{
    // An environment login hook replaces the PIN dialog.
    if (m_env.login)
        return m_env.login();
    TLogin login(m_db, this);
    return login.exec() == QDialog::Accepted;
}

void TfrmMain::CompleteOrderClick()
{
    // Bumping applies only to current orders.
    if (m_viewMode != ViewMode::Current)
        return;
    const Order *order = selectedOrderOrSay();
    if (!order)
        return;
    if (order->held) {
        ShowNotify(QStringLiteral("This order is on hold"), 2, 1, false);
        clearSelection();
        return;
    }
    // Copied before the confirmation, so the order bumped is the one asked about even if the
    // card's contents change meanwhile.
    const QString orderNo = order->orderNo;
    if (!ShowNotify(QStringLiteral("Confirm completing this order?"), 3, 2, true)) {
        clearSelection();
        return;
    }
    try {
        QDateTime at = now();
        // Milliseconds are dropped: 12:30:45.678 is stored as 12:30:45.
        at.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
        KdsOrderStore(m_db).bump(m_cfg.routing, orderNo, at);
        clearSelection();
        // A forced load redraws at once, so the bumped card disappears without waiting for the
        // timer.
        LoadData(true);
    } catch (const DbError &e) {
        showFailure(e.message());
    }
}

void TfrmMain::HoldOrderClick()
{
    const Order *order = selectedOrderOrSay();
    if (!order)
        return;
    // selectedOrderOrSay returned an order, so m_selectedCell is a valid card here.
    Cell &cell = m_cells[m_selectedCell - 1];
    const bool hold = !order->held;
    try {
        KdsOrderStore(m_db).setHeld(m_cfg.routing, order->orderNo, hold);
    } catch (const DbError &e) {
        showFailure(e.message());
        return;
    }
    // The card is updated in place, without a reload, and only after the database change
    // succeeded.
    cell.order->held = hold;
    if (hold) {
        cell.time->setText(QStringLiteral("HELD"));
        setTimeBackground(cell, Colour::Aqua);
    } else {
        cell.time->clear();
        setTimeBackground(cell, Colour::ReleasedTime);
    }
    clearSelection();
}

void TfrmMain::RecallClick()
{
    // The PIN comes before the selection check, so a cancelled login does nothing else.
    if (!askLogin())
        return;
    const Order *order = selectedOrderOrSay();
    if (!order)
        return;
    // The id is taken before the confirmation and is the one recalled.
    const qint64 id = order->kdsId;
    if (!ShowNotify(QStringLiteral("Recall this order?"), 3, 2, true)) {
        clearSelection();
        return;
    }
    try {
        KdsOrderStore(m_db).recall(id);
        clearSelection();
        LoadData(true);
    } catch (const DbError &e) {
        showFailure(e.message());
    }
}

void TfrmMain::ViewOrdersClick()
{
    clearSelection();
    // The buttons that act on current orders go with the current view; Recall with the completed one.
    const bool current = m_viewMode == ViewMode::Completed;
    m_viewMode = current ? ViewMode::Current : ViewMode::Completed;
    btnView->setText(current ? QStringLiteral("View Complete") : QStringLiteral("View Current"));
    lblView->setText(current ? QStringLiteral("Current Orders") : QStringLiteral("Completed Orders"));
    setForeground(lblView, current ? Colour::CurrentView : Colour::CompletedView);
    for (QPushButton *b : {btnHold, btnBump, btnScrollUp, btnScrollDown})
        b->setEnabled(current);
    btnHold->setVisible(current);
    // The timer runs only in the current view, since completed orders do not age.
    setTimerEnabled(current);
    btnRecall->setVisible(!current);
    m_pageOffset = 0;
    pnlButtons->adjustSize();
    FormResize();
    // A failed read leaves m_force set, so the next successful read redraws.
    if (readOrders(true))
        lblError->hide();
    else
        m_force = true;
}

void TfrmMain::NextPageClick()
{
    clearSelection();
    // Set even when the page does not move, so the next poll redraws. With 8 per page at offset 0,
    // 8 orders stay on page one and 9 move to offset 8.
    m_force = true;
    const int offset = m_pageOffset + perPage();
    if (m_total - 1 < offset)
        return;
    m_pageOffset = offset;
    readOrders(true);
}

void TfrmMain::PrevPageClick()
{
    clearSelection();
    m_force = true;
    const int offset = m_pageOffset - perPage();
    // Already on the first page: the offset stays at 0 and nothing is read.
    if (offset < 0) {
        m_pageOffset = 0;
        return;
    }
    m_pageOffset = offset;
    readOrders(true);
}

void TfrmMain::scrollBody(QTextEdit *body, int lines)
{
    QScrollBar *bar = body->verticalScrollBar();
    // One single step per line in the sign's direction; 0 steps only repaints.
    for (int i = 0; i < std::abs(lines); ++i)
        bar->triggerAction(lines > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    body->viewport()->update();
}

void TfrmMain::UpOrderClick()
{
    // The bar's scroll buttons move the selected card and do nothing without a selection.
    if (cellOrder(m_selectedCell))
        scrollBody(m_cells[m_selectedCell - 1].body, -1);
}

void TfrmMain::DownOrderClick()
{
    if (cellOrder(m_selectedCell))
        scrollBody(m_cells[m_selectedCell - 1].body, 1);
}

void TfrmMain::UpBtnClick(int cell)
{
    // A card's own arrows scroll that card, whether or not it is selected.
    if (const Cell *c = cellAt(cell))
        scrollBody(c->body, -1);
}

void TfrmMain::DnBtnClick(int cell)
{
    if (const Cell *c = cellAt(cell))
        scrollBody(c->body, 1);
}

// Opens the options menu just above the button bar, lined up with the Options button. The timer
// stays off while the menu is open, and the menu is created once and then kept.
void TfrmMain::CancelOrderClick()
{
    setTimerEnabled(false);
    if (!m_options)
        m_options = new TfrmOptionsMenu(*this, this);
    m_options->adjustSize();
    const QPoint buttonPos = btnOptions->mapTo(this, QPoint(0, 0));
    m_options->move(mapToGlobal(QPoint(buttonPos.x(), ButtonPanel->y() - m_options->height())));
    m_options->exec();
    // If the menu closed this copy down, m_closed keeps the timer off.
    setTimerEnabled(true);
}

void TfrmMain::afterOptionsSaved()
{
    // The dialog that saved may have restarted the program: this copy has disconnected and reads nothing.
    if (m_closed)
        return;
    // Reapplies the heading and colour from m_cfg and reads without forcing, so the cards redraw
    // only if something changed.
    MainHeading->setText(m_cfg.routing + QStringLiteral(" Section"));
    setBackground(OrderPanel, m_cfg.backColour);
    readOrders(false);
}

void TfrmMain::CloseOff()
{
    EnableTasks();
    // Set before the timer call so that the timer stays off from now on.
    m_closed = true;
    setTimerEnabled(false);
    m_db.close();
}

void TfrmMain::Restart()
{
    CloseOff();
    if (m_env.restart) {
        m_env.restart();
        return;
    }
    // The program's main starts the new copy once this one has closed and given up its one-copy lock;
    // started from here, the new copy could find the lock still held and end at once, leaving the
    // kitchen without a display.
    m_restartRequested = true;
    EndProgram(0);
}

void TfrmMain::EndProgram(int code)
{
    // Stopped directly, because setTimerEnabled does nothing to the timer when runTimer is off.
    m_timer.stop();
    if (m_env.quit)
        m_env.quit(code);
    else
        QCoreApplication::exit(code);
}

const TfrmMain::Cell *TfrmMain::cellAt(int cell) const
{
    // Cell numbers are 1-based; 0 or any number past the last card gives null.
    return cell >= 1 && cell <= m_cells.size() ? &m_cells[cell - 1] : nullptr;
}

QString TfrmMain::headerText(int cell) const
{
    const Cell *c = cellAt(cell);
    return c ? c->header->toPlainText() : QString();
}

QString TfrmMain::bodyText(int cell) const
{
    const Cell *c = cellAt(cell);
    return c ? c->body->toPlainText() : QString();
}

QString TfrmMain::timeText(int cell) const
{
    const Cell *c = cellAt(cell);
    return c ? c->time->text() : QString();
}

QString TfrmMain::instructionText(int cell) const
{
    const Cell *c = cellAt(cell);
    // Empty while the instruction box is hidden.
    return c && c->inst->isVisibleTo(OrderPanel) ? c->inst->text() : QString();
}

int TfrmMain::headerColour(int cell) const
{
    const Cell *c = cellAt(cell);
    return c ? c->headerColour : 0;
}

int TfrmMain::bodyLineCount(int cell) const
{
    const Cell *c = cellAt(cell);
    return c ? c->lineCount : 0;
}

bool TfrmMain::cellVisible(int cell) const
{
    const Cell *c = cellAt(cell);
    // Measured against OrderPanel, so the answer holds before the window itself is shown.
    return c && c->body->isVisibleTo(OrderPanel);
}

QString TfrmMain::errorText() const
{
    // Empty while the error strip is hidden, even though its last text is kept.
    return lblError->isVisibleTo(this) ? lblError->text() : QString();
}

QString TfrmMain::heading() const
{
    return MainHeading->text();
}

QString TfrmMain::viewCaption() const
{
    return lblView->text();
}

} // namespace Kds
