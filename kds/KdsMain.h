#pragma once
// TfrmMain: the kitchen display's order screen. It polls this station's orders, draws them into the
// grid of cells, colours them by age, sounds for new ones, and bumps, holds, recalls and pages.
// The rules it calls live in KdsOrders, KdsPoll, KdsText and KdsStation; the clock, the sound, the
// login and the restart come in through KdsEnvironment so that tests drive it without waiting.

#include "CPKeyBlockHook.h"
#include "KdsGeometry.h"
#include "KdsPoll.h"
#include "KdsSound.h"
#include "KdsStation.h"
#include "KdsText.h"
#include "KdsTypes.h"
#include "platform/Database.h"

#include <QDateTime>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace Kds {

class TfrmOptionsMenu;

struct KdsEnvironment {
    std::function<QDateTime()> clock;       // empty: the computer's clock
    std::shared_ptr<SoundPlayer> sound;     // empty: the WAV files
    std::function<bool()> login;            // empty: the PIN form; true when the user may go on
    std::function<void()> restart;          // empty: end this copy and ask main for a new one
    std::function<void(int)> quit;          // empty: leave the event loop with the code
    QString computerName;                   // empty: this computer's name
    QSize screen;                           // empty: the primary screen
    bool runTimer = true;                   // false: tests call OrderTimerTimer themselves
};

inline constexpr int PollInterval = 1500;

class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMain(KdsEnvironment environment = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Start-up: connects, claims the station's row, builds the grid and loads the current orders.
    // False when the program is to end (the user has been told why).
    bool FormShow();
    // Reads the connection from "\Software\Kelvoran" and connects; false after its message.
    bool ConnectToDB();
    bool CheckTerminalStatus();

    // Loads the orders of the view; redraws when they changed or force is set. Throws DbError.
    PollDecision LoadData(bool force = false, bool soundCheck = false);
    // The poll: clock, load, sound, ages. A failure is shown in the header bar and the next tick
    // connects again; polling never stops because of it.
    void OrderTimerTimer();

    void CompleteOrderClick();
    void HoldOrderClick();
    void RecallClick();
    void ViewOrdersClick();
    void NextPageClick();
    void PrevPageClick();
    void UpOrderClick();
    void DownOrderClick();
    void UpBtnClick(int cell);
    void DnBtnClick(int cell);
    // Selects cell (1-based) or, for 0 or the selected cell, clears the selection.
    void RichEditClick(int cell);
    void CancelOrderClick();
    // Disconnects for good: the poll stops and no dialog that closes afterwards reads again.
    void CloseOff();
    void EnableTasks() {}
    void DisableTasks() {}
    void Restart();
    // True once Restart asked for a new copy and no restart hook was given.
    bool restartRequested() const { return m_restartRequested; }
    void EndProgram(int code = 0);

    // The PIN login with the "KDS Setup" right; true when the user may go on.
    bool askLogin();
    SoundPlayer *soundPlayer() const { return m_env.sound.get(); }

    // After the configuration or settings dialog closed with OK.
    void applyWindowMode();
    void afterOptionsSaved();

    // State, for the dialogs and for tests.
    Database &database() { return m_db; }
    StationConfig &config() { return m_cfg; }
    AgeSettings &age() { return m_age; }
    const SystemSettings &systemSettings() const { return m_system; }
    void setSystemSettings(const SystemSettings &s) { m_system = s; m_age = s.age; }
    QString stationName() const { return m_stationName; }
    ViewMode viewMode() const { return m_viewMode; }
    int pageOffset() const { return m_pageOffset; }
    int cellCount() const { return int(m_cells.size()); }
    // How tall the cards' lines are drawn on this screen at this station's sizes.
    CardText cardText() const;
    // The header's lines as this screen draws them in a card's header.
    const HeaderType &headerType() const { return m_headerType; }
    int gridRows() const { return m_gridRows; }
    int gridCols() const { return m_gridCols; }
    int selectedCell() const { return m_selectedCell; }
    QString selectedOrderNo() const;
    // The order a cell holds (1-based), or nullptr for an empty cell.
    const Order *cellOrder(int cell) const;
    QString headerText(int cell) const;
    QString bodyText(int cell) const;
    QString timeText(int cell) const;
    QString instructionText(int cell) const;
    int headerColour(int cell) const;
    int bodyLineCount(int cell) const;
    bool cellVisible(int cell) const;
    QString errorText() const;
    QString heading() const;
    QString viewCaption() const;
    bool timerEnabled() const { return m_timerEnabled; }
    QDateTime now() const;
    const ScreenGeometry &geometryUsed() const { return m_geometry; }
    QPushButton *button(const QString &objectName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Cell {
        QTextEdit *header = nullptr;
        QTextEdit *body = nullptr;
        QToolButton *up = nullptr;
        QToolButton *down = nullptr;
        QLabel *time = nullptr;
        QLabel *inst = nullptr;
        std::optional<Order> order;
        int headerColour = Colour::White;
        int bodyColour = Colour::White;
        int lineCount = 0;
        CellGeometry geometry;
    };

    // The cell numbered from 1; nullptr outside the grid.
    const Cell *cellAt(int cell) const;
    void buildForm();
    void buildGrid();
    void ClearLines();
    void drawOrders(const QVector<Order> &orders);
    void fillCell(Cell &cell, const Order &order);
    void paintAge(Cell &cell);
    void paintAges();
    void setTimerEnabled(bool on);
    void clearSelection() { RichEditClick(0); }
    void reselect(qint64 kdsId);
    void showPollError(const QString &text);
    // A failed read shows on the screen; the next poll reads again (the connection makes itself again
    // when the server had ended it).
    void ordersUnreadable(const QString &reason);
    // LoadData, with a failure shown as above.
    bool readOrders(bool force);
    // The selected order; nullptr, after saying so, when no order is selected.
    const Order *selectedOrderOrSay() const;
    void showFailure(const QString &text);
    void scrollBody(QTextEdit *body, int lines);
    int perPage() const { return m_gridRows * m_gridCols; }
    void setHeaderColour(Cell &cell, int colour);
    void setTimeBackground(Cell &cell, int colour);
    void FormResize();

    KdsEnvironment m_env;
    bool m_restartRequested = false;
    bool m_closed = false; // CloseOff ran: the copy is ending
    Database m_db;
    QString m_connectionString;
    QString m_stationName;
    StationConfig m_cfg;
    SystemSettings m_system;
    AgeSettings m_age;
    ScreenGeometry m_geometry;
    int m_gridRows = 0;
    int m_gridCols = 0;

    ViewMode m_viewMode = ViewMode::Completed;
    int m_pageOffset = 0;
    int m_total = 0;
    int m_selectedCell = 0;
    bool m_force = false;
    bool m_timerEnabled = false;
    PollState m_poll;
    HeaderType m_headerType;

    QTimer m_timer;
    QWidget *HeaderPanel = nullptr;
    QWidget *OrderPanel = nullptr;
    QWidget *ButtonPanel = nullptr;
    QWidget *pnlButtons = nullptr;
    QLabel *MainHeading = nullptr;
    QLabel *lblTimeNow = nullptr;
    QLabel *lblView = nullptr;
    QLabel *lblError = nullptr;
    QPushButton *btnScrollUp = nullptr, *btnScrollDown = nullptr, *btnPrev = nullptr, *btnNext = nullptr, *btnBump = nullptr,
                *btnHold = nullptr, *btnView = nullptr, *btnRecall = nullptr, *btnOptions = nullptr;
    QVector<Cell> m_cells;
    TCPKeyBlockHook *KeyBlockHook = nullptr;
    TfrmOptionsMenu *m_options = nullptr;
};

} // namespace Kds
