/*
 * Shows a frameless weighing dialog that, once shown, opens the station's serial scale, passes
 * whatever arrives to a ScaleFrameParser and displays each weight read, so "Ok" accepts the last
 * weight displayed. The port, speed and frame mode come from the machine settings under the
 * database's key. A port that cannot open, a frame that cannot be read, or no whole frame before
 * the time-out all go through fail, which stops the timer, closes the port, notifies and rejects.
 * GetScaleWeight runs the dialog modally and turns a rejection or a zero weight into -1.
 */
#include "GetWeight.h"

#include "backoffice/foundation/DialogHook.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"
#include "platform/MachineSettings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString settingsKey()
{
    // For a database named "Shop" the key is "\Software\Shop".
    return QStringLiteral("\\Software\\") + GlobVars::DBName;
}

QString readSetting(const QString &name)
{
    const auto value = MachineSettings::readValue(MachineSettings::Hive::LocalMachine, settingsKey(), name);
    // A value that is not set reads as an empty string, so load gives an empty port name.
    return value ? QString::fromUtf8(*value).trimmed() : QString();
}

const QString CheckScale = QStringLiteral("Please check the scale or settings");

} // namespace

ScaleSettings ScaleSettings::load()
{
    ScaleSettings s;
    s.portName = readSetting(QStringLiteral("ScalePort"));
    // An empty or non-numeric value gives 0, which effectiveBaudRate turns into 9600.
    s.baudRate = readSetting(QStringLiteral("ScaleBaud")).toInt();
    // Any value other than 1, including a missing one, gives mode 0.
    s.frameMode = readSetting(QStringLiteral("ScaleFrameMode")).toInt() == 1 ? 1 : 0;
    return s;
}

void ScaleSettings::store() const
{
    using MachineSettings::Hive;
    // The stored baud rate is written as it was set, not as effectiveBaudRate would use it, so
    // load gives the same value back.
    MachineSettings::writeValue(Hive::LocalMachine, settingsKey(), QStringLiteral("ScalePort"), portName.toUtf8());
    MachineSettings::writeValue(Hive::LocalMachine, settingsKey(), QStringLiteral("ScaleBaud"), QByteArray::number(baudRate));
    MachineSettings::writeValue(Hive::LocalMachine, settingsKey(), QStringLiteral("ScaleFrameMode"), QByteArray::number(frameMode));
}

TfrmGetWeight::TfrmGetWeight(const QString &description, const ScaleSettings &settings, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog), m_settings(settings), m_parser(settings.frameMode)
{
    setObjectName(QStringLiteral("frmGetWeight"));
    setWindowTitle(QStringLiteral("Get Scale Weight"));
    // Scaled to the screen as the dialog was laid out for a screen 768 pixels high.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // On a 1080-pixel-high screen the scale is 1080 / 768 = 1.40625, so the font grows by 1.40625
    // × 1.2 = 1.6875. Screens smaller than 768 pixels never shrink it below 1.2 times.
    const double scale = screen ? std::max(1.0, screen->geometry().height() / 768.0) : 1.0;
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * scale * 1.2);
    setFont(f);
    setStyleSheet(QStringLiteral("#frmGetWeight { background: #f4f6f9; border: 2px solid #2f5f82; }"));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Get Scale Weight"), this);
    QFont bold = f;
    bold.setBold(true);
    title->setFont(bold);
    auto *desc = new QLabel(description, this);
    desc->setObjectName(QStringLiteral("lblDescription"));
    desc->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(desc);
    layout->addWidget(new QLabel(QStringLiteral("Weight from scale (kg)"), this));
    m_weight = new QLabel(QStringLiteral("0.000"), this);
    m_weight->setObjectName(QStringLiteral("lblWeight"));
    QFont big = bold;
    big.setPointSizeF(bold.pointSizeF() * 2);
    m_weight->setFont(big);
    m_weight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_weight->setStyleSheet(QStringLiteral("background: white; border: 1px solid #999; padding: 4px 10px;"));
    layout->addWidget(m_weight);
    auto *buttons = new QHBoxLayout;
    m_sim = new QPushButton(QStringLiteral("Scale Sim"), this);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(m_sim);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_ok->setDefault(true);

    // The timer is started only in openPort, and only once the port is open.
    m_timeout.setSingleShot(true);
    connect(m_ok, &QPushButton::clicked, this, &TfrmGetWeight::btnOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmGetWeight::btnCancelClick);
    connect(m_sim, &QPushButton::clicked, this, &TfrmGetWeight::btnScaleSimClick);
    connect(&m_port, &QSerialPort::readyRead, this, &TfrmGetWeight::received);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_timeout.stop();
        fail(QStringLiteral("Data/Communication Error $03\rScale communication timeout"));
    });
}

QString TfrmGetWeight::weightText() const
{
    return m_weight->text();
}

double TfrmGetWeight::weight() const
{
    return m_weight->text().toDouble();
}

void TfrmGetWeight::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (screen())
        move(screen()->geometry().center() - rect().center());
    // A later show, for example after the dialog is hidden and shown again, re-centres the dialog
    // but neither clears the weight nor opens the port a second time.
    if (m_opened)
        return;
    m_opened = true;
    m_weight->setText(QStringLiteral("0.000"));
    m_parser.clear();
    // After the dialog is up, so that a failure can close it.
    QTimer::singleShot(0, this, &TfrmGetWeight::openPort);
}

void TfrmGetWeight::openPort()
{
    bool opened = false;
    // With no port name, opened stays false and the dialog fails with "$01" without touching the
    // port.
    if (!m_settings.portName.isEmpty()) {
        m_port.setPortName(m_settings.portName);
        m_port.setBaudRate(m_settings.effectiveBaudRate());
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(QSerialPort::OneStop);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
        opened = m_port.open(QIODevice::ReadWrite);
    }
    if (!opened) {
        fail(QStringLiteral("Weighing Scale\r\rData/Communication Error $01\r") + CheckScale);
        return;
    }
    // The lines are dropped where the port has them; a port without them (a pseudo-terminal, some
    // adapters) refuses, which is no fault of the scale.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);
    // This clears the error that a refused DTR or RTS change leaves on the port.
    m_port.clearError();
    // The time-out only covers the wait for the first whole frame, because showReadings stops it
    // once a reading arrives.
    m_timeout.start(TimeoutMs);
}

void TfrmGetWeight::received()
{
    // A frame still coming waits for the rest, or for the time-out.
    showReadings(m_parser.feed(m_port.readAll()));
}

void TfrmGetWeight::showReadings(const QVector<ScaleReading> &readings)
{
    // Readings are taken in order, so the label ends on the last good one. A failed reading closes
    // the port and rejects at once, and any readings after it in the same batch are dropped.
    for (const ScaleReading &r : readings) {
        if (r.kind == ScaleReading::Failed) {
            m_port.close();
            fail(QStringLiteral("Data/Communication Error $02\r") + CheckScale + QLatin1Char('\r') + r.error);
            return;
        }
        // The scale answers: it is no longer missing.
        m_timeout.stop();
        // The text is shown as the scale sent it, for example "0012.345", and weight() later reads
        // it as 12.345.
        m_weight->setText(r.shown);
    }
}

void TfrmGetWeight::fail(const QString &message)
{
    m_timeout.stop();
    if (m_port.isOpen())
        m_port.close();
    ShowNotify(message, 1, 1, false);
    reject();
}

void TfrmGetWeight::btnOkClick()
{
    m_timeout.stop();
    // The port is closed before accepting, so nothing more received can change the label that
    // weight() reads.
    m_port.close();
    accept();
}

void TfrmGetWeight::btnCancelClick()
{
    m_weight->setText(QStringLiteral("000.000"));
    m_timeout.stop();
    m_port.close();
    reject();
}

void TfrmGetWeight::btnScaleSimClick()
{
    // bounded(100.0) gives a value from 0 up to but not including 100. For example, 42.71893 ×
    // 1000 = 42718.93 is truncated to 42718, which is shown as "42.718".
    const double kg = std::trunc(QRandomGenerator::global()->bounded(100.0) * 1000.0) / 1000.0;
    m_weight->setText(QString::number(kg, 'f', 3));
}

void TfrmGetWeight::Button2Click()
{
    QString text = QStringLiteral("U 003.125 kg");
    // The loop strips the leading "U " and the chop removes " kg", which leaves "003.125", read as
    // 3.125.
    while (!text.isEmpty() && !text[0].isDigit() && text[0] != QLatin1Char('.'))
        text.remove(0, 1);
    text.chop(3); // " kg"
    m_weight->setText(text);
    btnOkClick();
}

double GetScaleWeight(const QString &Description, const ScaleSettings &settings, QWidget *parent)
{
    TfrmGetWeight dialog(Description, settings, parent);
    if (runModal(dialog) != QDialog::Accepted)
        return -1;
    const double kg = dialog.weight();
    // Because a weight of 0.000 also returns -1, callers cannot tell a zero reading from a cancel.
    return kg == 0 ? -1 : kg;
}

double GetScaleWeight(const QString &Description, QWidget *parent)
{
    // The settings are read again on every call, so a change made with store applies to the next
    // weighing.
    return GetScaleWeight(Description, ScaleSettings::load(), parent);
}
