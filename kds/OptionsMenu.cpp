/*
 * Builds the options menu and its two dialogs for a touch screen, and moves values between their
 * widgets, the database and the main window's in-memory settings. Each dialog's FormShow fills the
 * widgets from System and the station's row and may throw DbError, which the menu catches before
 * exec. Each save writes the database first, and only on success updates TfrmMain's config and age
 * and accepts. A change the running grid cannot take in place (routing, lock-out, rows or columns)
 * ends in TfrmMain::Restart. The Exit button only sets a flag, which done acts on once the menu
 * has closed.
 */
#include "OptionsMenu.h"

#include "KdsMain.h"
#include "KdsStation.h"
#include "common/Utils.h"
#include "common/formNotify.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Kds {

namespace {

QColor toQColor(int windowsColour)
{
    return Utils::colorFromWindows(windowsColour);
}

int toWindows(const QColor &c)
{
    // Packs the colour as Windows stores it, red in the low byte and blue in the high one: red
    // 255, green 128, blue 0 gives 255 + 128*256 = 33023.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QPushButton *bigButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setMinimumSize(120, 52);
    QFont f = button->font();
    f.setBold(true);
    f.setPointSize(12);
    button->setFont(f);
    return button;
}

QSpinBox *spin(int low, int high, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setMinimumHeight(40);
    box->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    return box;
}

} // namespace

ColourBox::ColourBox(QWidget *parent) : QPushButton(parent)
{
    setMinimumSize(80, 40);
    // Each tap opens the colour chooser; setValue(0) paints the box and sets its tooltip before
    // any value is loaded.
    connect(this, &QPushButton::clicked, this, &ColourBox::choose);
    setValue(0);
}

void ColourBox::setValue(int windowsColour)
{
    // Only the low 24 bits are kept, so a high byte in a loaded value never reaches the box or the
    // next save; the tooltip shows the kept value in decimal.
    m_value = windowsColour & 0xFFFFFF;
    const QColor c = toQColor(m_value);
    setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
    setToolTip(QString::number(m_value));
}

void ColourBox::choose()
{
    // A cancelled chooser returns an invalid colour, which leaves the value as it was.
    const QColor chosen = QColorDialog::getColor(toQColor(m_value), this);
    if (chosen.isValid())
        setValue(toWindows(chosen));
}

TouchKeypad::TouchKeypad(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const char *keys[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "Tab", "0", "Enter"};
    int i = 0;
    // The twelve keys fill a grid at row i / 3, column i % 3: 7 8 9 along the top, and Tab 0 Enter
    // along the bottom.
    for (const char *key : keys) {
        auto *button = new QPushButton(QString::fromLatin1(key), this);
        // The keys never take the focus, so the field being edited stays the focus widget that
        // receives the key.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(56, 48);
        const QString caption = QString::fromLatin1(key);
        connect(button, &QPushButton::clicked, this, [caption] {
            QWidget *target = QApplication::focusWidget();
            if (!target)
                return;
            // Digits map onto Qt::Key_0 to Qt::Key_9, which are consecutive; "Tab" and "Enter"
            // read as 0 here and are replaced just below.
            int key = Qt::Key_0 + caption.toInt();
            QString text = caption;
            if (caption == QLatin1String("Tab")) {
                key = Qt::Key_Tab;
                text = QStringLiteral("\t");
            } else if (caption == QLatin1String("Enter")) {
                key = Qt::Key_Return;
                text = QStringLiteral("\r");
            }
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            // A press and a release are both sent, as a real key would give, straight to the
            // focused widget without going through the event queue.
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        });
        grid->addWidget(button, i / 3, i % 3);
        ++i;
    }
}

// ---- configuration

TfrmConfig::TfrmConfig(TfrmMain &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setWindowTitle(QStringLiteral("KDS Config"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Screen properties"), this);
    auto *form = new QFormLayout(group);
    cmbRouting = new QComboBox(group);
    cmbRouting->setObjectName(QStringLiteral("cmbRouting"));
    cmbRouting->setMinimumHeight(44);
    form->addRow(QStringLiteral("Order Routing"), cmbRouting);
    ckMaxScr = new QCheckBox(QStringLiteral("Maximise"), group);
    ckScrLock = new QCheckBox(QStringLiteral("Lock-out"), group);
    form->addRow(ckMaxScr);
    form->addRow(ckScrLock);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    QPushButton *save = bigButton(QStringLiteral(" Save"), this);
    QPushButton *cancel = bigButton(QStringLiteral(" Cancel"), this);
    connect(save, &QPushButton::clicked, this, &TfrmConfig::btnSaveClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmConfig::btnCancelClick);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void TfrmConfig::FormShow()
{
    const SystemSettings system = readSystemSettings(m_main.database());
    cmbRouting->clear();
    cmbRouting->addItems(system.routings);
    // findText gives -1 when the station's routing is no longer among System's printers. That
    // leaves nothing selected, so Save asks for a routing.
    cmbRouting->setCurrentIndex(cmbRouting->findText(m_main.config().routing));
    // Kept so that Save can tell whether the routing changed while the dialog was open.
    m_routingAtOpening = m_main.config().routing;
    // The check boxes come from the stored row, while the routing comes from the in-memory config.
    const StationConfig stored = loadStation(m_main.database(), m_main.stationName());
    ckMaxScr->setChecked(stored.maxScr);
    ckScrLock->setChecked(stored.lockScr);
}

void TfrmConfig::btnSaveClick()
{
    const QString routing = cmbRouting->currentText().trimmed();
    if (cmbRouting->currentIndex() < 0 || routing.isEmpty()) {
        ShowNotify(QStringLiteral("Please select a routing"), 1, 1, true);
        cmbRouting->setFocus();
        return;
    }
    // Nothing in memory changes unless the database write succeeds; a DbError leaves the dialog
    // open with the entered values.
    try {
        saveStationConfig(m_main.database(), m_main.stationName(), routing, ckMaxScr->isChecked(), ckScrLock->isChecked());
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, true);
        return;
    }
    StationConfig &cfg = m_main.config();
    cfg.maxScr = ckMaxScr->isChecked();
    cfg.routing = routing;
    // The lock-out is compared with the in-memory value before it is overwritten, so this test
    // must come before the assignment. A change of routing or lock-out restarts the program; a
    // change of Maximise alone is applied by the menu after accept.
    if (routing != m_routingAtOpening || ckScrLock->isChecked() != cfg.lockScr) {
        ShowNotify(QString::fromLatin1(RestartMessage), 2, 1, false);
        cfg.lockScr = ckScrLock->isChecked();
        accept();
        m_main.Restart();
        return;
    }
    cfg.lockScr = ckScrLock->isChecked();
    accept();
}

// ---- display settings

TfrmColours::TfrmColours(TfrmMain &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setWindowTitle(QStringLiteral("KDS Config"));
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;

    auto *panel = new QFormLayout;
    OBackCol = new ColourBox(this);
    panel->addRow(QStringLiteral("Order Panel Background"), OBackCol);
    left->addLayout(panel);

    auto *ageBox = new QGroupBox(QStringLiteral("Order age"), this);
    auto *ageGrid = new QGridLayout(ageBox);
    S1T = spin(0, 99, ageBox);
    S2T = spin(0, 99, ageBox);
    S3T = spin(0, 99, ageBox);
    S4T = spin(0, 99, ageBox);
    // The fourth slot stands for anything older than Slot 3: it is fixed at 99, read-only, and
    // never read back or saved.
    S4T->setValue(99);
    S4T->setReadOnly(true);
    Col1 = new ColourBox(ageBox);
    Col2 = new ColourBox(ageBox);
    Col3 = new ColourBox(ageBox);
    Col4 = new ColourBox(ageBox);
    const QStringList captions{QStringLiteral("Slot 1 up to"), QStringLiteral("Slot 2 up to"), QStringLiteral("Slot 3 up to"),
                               QStringLiteral("Slot 4 up to")};
    QSpinBox *slotBoxes[] = {S1T, S2T, S3T, S4T};
    ColourBox *colourBoxes[] = {Col1, Col2, Col3, Col4};
    for (int i = 0; i < 4; ++i) {
        ageGrid->addWidget(new QLabel(captions[i], ageBox), i, 0);
        ageGrid->addWidget(slotBoxes[i], i, 1);
        ageGrid->addWidget(colourBoxes[i], i, 2);
    }
    left->addWidget(ageBox);

    auto *grid = new QGroupBox(QStringLiteral("Orders to Display"), this);
    auto *gridForm = new QFormLayout(grid);
    Cols = spin(1, 15, grid);
    Rows = spin(1, 6, grid);
    gridForm->addRow(QStringLiteral("Columns"), Cols);
    gridForm->addRow(QStringLiteral("Rows"), Rows);
    left->addWidget(grid);

    auto *sound = new QHBoxLayout;
    ckPlaySound = new QCheckBox(QStringLiteral("Play 'New Order' sound"), this);
    cmbSound = new QComboBox(this);
    // SoundCount named sounds take indexes 0 to SoundCount - 1, then one empty entry takes index
    // SoundCount; the chosen index is stored as soundIdx as it stands.
    for (int i = 1; i <= SoundCount; ++i)
        cmbSound->addItem(QStringLiteral("Sound %1").arg(i));
    cmbSound->addItem(QString());
    cmbSound->setMinimumHeight(40);
    auto *play = new QPushButton(QStringLiteral("\u25B6"), this);
    play->setObjectName(QStringLiteral("SpeedButton1"));
    play->setMinimumSize(48, 40);
    connect(play, &QPushButton::clicked, this, &TfrmColours::SpeedButton1Click);
    sound->addWidget(ckPlaySound);
    sound->addWidget(new QLabel(QStringLiteral("Sound byte"), this));
    sound->addWidget(cmbSound);
    sound->addWidget(play);
    left->addLayout(sound);

    auto *fonts = new QGridLayout;
    ItmSize = spin(0, 99, this);
    ModSize = spin(0, 99, this);
    ItmColor = new ColourBox(this);
    ModColor = new ColourBox(this);
    fonts->addWidget(new QLabel(QStringLiteral("Ordered item"), this), 0, 0);
    fonts->addWidget(ItmSize, 0, 1);
    fonts->addWidget(ItmColor, 0, 2);
    fonts->addWidget(new QLabel(QStringLiteral("Modifiers"), this), 1, 0);
    fonts->addWidget(ModSize, 1, 1);
    fonts->addWidget(ModColor, 1, 2);
    left->addLayout(fonts);

    auto *buttons = new QHBoxLayout;
    QPushButton *save = bigButton(QStringLiteral(" Save"), this);
    QPushButton *cancel = bigButton(QStringLiteral(" Cancel"), this);
    connect(save, &QPushButton::clicked, this, &TfrmColours::btnSaveClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmColours::btnCancelClick);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    left->addLayout(buttons);

    outer->addLayout(left);
    // The keypad sits to the right of the fields, so every number can be typed without a keyboard.
    outer->addWidget(new TouchKeypad(this), 0, Qt::AlignTop);
}

void TfrmColours::FormShow()
{
    // The age limits and colours come from System and are shared by every display; everything else
    // comes from this station's row.
    const SystemSettings system = readSystemSettings(m_main.database());
    S1T->setValue(system.age.limits[0]);
    S2T->setValue(system.age.limits[1]);
    S3T->setValue(system.age.limits[2]);
    Col1->setValue(system.age.colours[0]);
    Col2->setValue(system.age.colours[1]);
    Col3->setValue(system.age.colours[2]);
    Col4->setValue(system.age.colours[3]);
    const StationConfig stored = loadStation(m_main.database(), m_main.stationName());
    OBackCol->setValue(stored.backColour);
    Cols->setValue(stored.cols);
    Rows->setValue(stored.rows);
    ckPlaySound->setChecked(stored.playSound);
    // A stored index outside 0 to SoundCount is clamped, so a bad value selects the first sound or
    // the empty entry.
    cmbSound->setCurrentIndex(std::clamp(stored.soundIdx, 0, SoundCount));
    ItmSize->setValue(stored.itmSize);
    ModSize->setValue(stored.modSize);
    ItmColor->setValue(stored.itmColour);
    ModColor->setValue(stored.modColour);
}

void TfrmColours::btnSaveClick()
{
    const SlotCheck check = checkSlots(S1T->value(), S2T->value(), S3T->value());
    if (!check.ok()) {
        ShowNotify(check.message, 1, 1, true);
        // checkSlots reports slot 1 to 3 when the check fails, so failedSlot - 1 picks the spin
        // box to focus.
        QSpinBox *failed[] = {S1T, S2T, S3T};
        failed[check.failedSlot - 1]->setFocus();
        return;
    }
    // Starting from a copy of the in-memory config keeps the fields this dialog does not edit,
    // such as the id, name and routing, in what is saved.
    StationConfig display = m_main.config();
    display.rows = Rows->value();
    display.cols = Cols->value();
    display.backColour = OBackCol->value();
    display.playSound = ckPlaySound->isChecked();
    display.soundIdx = cmbSound->currentIndex();
    display.itmSize = ItmSize->value();
    display.modSize = ModSize->value();
    display.itmColour = ItmColor->value();
    display.modColour = ModColor->value();
    AgeSettings age;
    age.limits = {S1T->value(), S2T->value(), S3T->value()};
    age.colours = {Col1->value(), Col2->value(), Col3->value(), Col4->value()};
    try {
        saveDisplaySettings(m_main.database(), m_main.stationName(), display, age);
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, true);
        return;
    }

    StationConfig &cfg = m_main.config();
    // This is measured against the grid currently built, not against the config. Only a change in
    // row or column count leads to the restart; the other values are just copied into config and
    // age.
    const bool gridChanged = display.rows != m_main.gridRows() || display.cols != m_main.gridCols();
    cfg.backColour = display.backColour;
    cfg.playSound = display.playSound;
    cfg.soundIdx = display.soundIdx;
    cfg.itmSize = display.itmSize;
    cfg.modSize = display.modSize;
    cfg.itmColour = display.itmColour;
    cfg.modColour = display.modColour;
    cfg.rows = display.rows;
    cfg.cols = display.cols;
    m_main.age() = age;
    accept();
    if (gridChanged) {
        ShowNotify(QString::fromLatin1(RestartMessage), 2, 1, false);
        m_main.Restart();
    }
}

void TfrmColours::SpeedButton1Click()
{
    // Plays the index chosen now, even before Save; nothing plays when there is no player.
    if (auto *player = m_main.soundPlayer())
        player->play(cmbSound->currentIndex());
}

// ---- the menu

TfrmOptionsMenu::TfrmOptionsMenu(TfrmMain &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Options"), this);
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSize(14);
    caption->setFont(f);
    auto *close = bigButton(QStringLiteral("X"), this);
    close->setMinimumSize(52, 52);
    title->addWidget(caption, 1);
    title->addWidget(close);
    layout->addLayout(title);
    QPushButton *config = bigButton(QStringLiteral(" Config"), this);
    QPushButton *settings = bigButton(QStringLiteral(" Settings"), this);
    QPushButton *exitButton = bigButton(QStringLiteral("Exit"), this);
    layout->addWidget(config);
    layout->addWidget(settings);
    layout->addWidget(exitButton);
    connect(config, &QPushButton::clicked, this, &TfrmOptionsMenu::btnSettingsClick);
    connect(settings, &QPushButton::clicked, this, &TfrmOptionsMenu::LbButton1Click);
    connect(exitButton, &QPushButton::clicked, this, &TfrmOptionsMenu::btnExitClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Both dialogs are built once here and reused; their FormShow reloads the values each time
    // they open.
    m_config = new TfrmConfig(main, this);
    m_colours = new TfrmColours(main, this);
}

void TfrmOptionsMenu::showEvent(QShowEvent *event)
{
    // Clears an Exit request left over from an earlier opening, so a later close does not exit.
    m_exitRequest = false;
    QDialog::showEvent(event);
}

void TfrmOptionsMenu::btnSettingsClick()
{
    m_exitRequest = false;
    // A failed askLogin, or a DbError while loading, leaves the dialog unopened.
    if (!m_main.askLogin())
        return;
    try {
        m_config->FormShow();
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, true);
        return;
    }
    if (m_config->exec() == QDialog::Accepted) {
        // This is where a Maximise change takes effect, since the dialog's save does not restart
        // for it.
        m_main.applyWindowMode();
        if (m_main.config().lockScr)
            m_main.DisableTasks();
        else
            m_main.EnableTasks();
        m_main.afterOptionsSaved();
    }
}

void TfrmOptionsMenu::LbButton1Click()
{
    // Unlike Config, the display settings open without askLogin.
    m_exitRequest = false;
    try {
        m_colours->FormShow();
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, true);
        return;
    }
    if (m_colours->exec() == QDialog::Accepted)
        m_main.afterOptionsSaved();
}

void TfrmOptionsMenu::btnExitClick()
{
    m_exitRequest = true;
    accept();
}

void TfrmOptionsMenu::done(int result)
{
    // done runs on every close, whether by X, Exit or Escape. The flag is copied and cleared
    // first, and the menu closes before the PIN check and the confirmation, so both appear with
    // the menu gone. Exiting needs both to succeed, and CloseOff runs before EndProgram(0).
    const bool exitAsked = m_exitRequest;
    m_exitRequest = false;
    QDialog::done(result);
    if (exitAsked && m_main.askLogin() && ShowNotify(QStringLiteral("Exit this application?"), 3, 2, true)) {
        m_main.CloseOff();
        m_main.EndProgram(0);
    }
}

} // namespace Kds
