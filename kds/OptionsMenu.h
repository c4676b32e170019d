#pragma once
// The options menu above the "  Options" button, and its two dialogs: the station configuration
// (routing, maximise, lock-out; behind the PIN) and the display settings (grid, colours, fonts,
// sound and the shared age limits).

#include <QDialog>
#include <QPushButton>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace Kds {

class TfrmMain;

// A colour box: shows a Windows colour value and lets a custom colour be chosen with a tap.
class ColourBox : public QPushButton
{
    Q_OBJECT
public:
    explicit ColourBox(QWidget *parent = nullptr);
    int value() const { return m_value; }
    void setValue(int windowsColour);

private:
    void choose();
    int m_value = 0;
};

// Digits, Enter and Tab for the field that has the focus, for stations without a keyboard.
class TouchKeypad : public QWidget
{
    Q_OBJECT
public:
    explicit TouchKeypad(QWidget *parent = nullptr);
};

class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig(TfrmMain &main, QWidget *parent = nullptr);
    void FormShow();
    void btnSaveClick();
    void btnCancelClick() { reject(); }

    QComboBox *cmbRouting = nullptr;
    QCheckBox *ckMaxScr = nullptr;
    QCheckBox *ckScrLock = nullptr;

private:
    TfrmMain &m_main;
    QString m_routingAtOpening;
};

class TfrmColours : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmColours(TfrmMain &main, QWidget *parent = nullptr);
    void FormShow();
    void btnSaveClick();
    void btnCancelClick() { reject(); }
    void SpeedButton1Click();

    ColourBox *OBackCol = nullptr;
    QSpinBox *S1T = nullptr, *S2T = nullptr, *S3T = nullptr, *S4T = nullptr;
    ColourBox *Col1 = nullptr, *Col2 = nullptr, *Col3 = nullptr, *Col4 = nullptr;
    QSpinBox *Cols = nullptr, *Rows = nullptr;
    QCheckBox *ckPlaySound = nullptr;
    QComboBox *cmbSound = nullptr;
    QSpinBox *ItmSize = nullptr, *ModSize = nullptr;
    ColourBox *ItmColor = nullptr, *ModColor = nullptr;

private:
    TfrmMain &m_main;
};

class TfrmOptionsMenu : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOptionsMenu(TfrmMain &main, QWidget *parent = nullptr);

    // " Config": the PIN, then the configuration dialog.
    void btnSettingsClick();
    // " Settings": the display settings dialog.
    void LbButton1Click();
    // "Exit": the request is checked when the menu closes.
    void btnExitClick();
    bool exitRequested() const { return m_exitRequest; }

    TfrmConfig *config() const { return m_config; }
    TfrmColours *colours() const { return m_colours; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    TfrmMain &m_main;
    bool m_exitRequest = false;
    TfrmConfig *m_config = nullptr;
    TfrmColours *m_colours = nullptr;
};

} // namespace Kds
