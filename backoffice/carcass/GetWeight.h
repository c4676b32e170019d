#pragma once
// The weighing dialog TfrmGetWeight and GetScaleWeight, which shows it: the weight a serial scale sends
// while the dialog is open, accepted with "Ok". The scale's port, speed and frame mode are kept per
// station in the machine settings under the database's key (values ScalePort, ScaleBaud,
// ScaleFrameMode); a station without a port set cannot weigh ("$01").

#include "ScaleFrameParser.h"

#include <QDialog>
#include <QSerialPort>
#include <QTimer>

class QLabel;
class QPushButton;

struct ScaleSettings {
    QString portName;
    int baudRate = 0;  // 19200, or 9600 for any other value
    int frameMode = 0; // 0 "@B" frames, 1 "Net Weight" printouts
    int effectiveBaudRate() const { return baudRate == 19200 ? 19200 : 9600; }

    // This station's settings for the database in use.
    static ScaleSettings load();
    void store() const;
};

class TfrmGetWeight : public QDialog
{
    Q_OBJECT
public:
    // How long the dialog waits for a scale that sends no whole frame (60 s unless a test sets it).
    static inline int TimeoutMs = 60000;

    TfrmGetWeight(const QString &description, const ScaleSettings &settings, QWidget *parent = nullptr);

    // The weight shown, as the scale sent it, and as a number.
    QString weightText() const;
    double weight() const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *simButton() const { return m_sim; }
    QSerialPort &port() { return m_port; }

    void btnOkClick();
    void btnCancelClick();
    void btnScaleSimClick();
    // Reads the fixed frame "U 003.125 kg" as a weight and accepts it (reached by no control).
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openPort();
    void received();
    void showReadings(const QVector<ScaleReading> &readings);
    void fail(const QString &message);

    ScaleSettings m_settings;
    ScaleFrameParser m_parser;
    QSerialPort m_port;
    QTimer m_timeout;
    QLabel *m_weight;
    QPushButton *m_ok, *m_cancel, *m_sim;
    bool m_opened = false;
};

// Shows the weighing dialog for the description; the weight in kg, or -1 when it was cancelled, failed
// or the weight accepted was 0.
double GetScaleWeight(const QString &Description, QWidget *parent = nullptr);
double GetScaleWeight(const QString &Description, const ScaleSettings &settings, QWidget *parent = nullptr);
