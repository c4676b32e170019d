#pragma once
// TfrmNotify, the form behind ShowNotify and ShowTimedNotice. Callers use formNotify.h; this header is
// for the form's own code and for tests that drive a real box.

#include "formNotify.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

class TfrmNotify : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNotify(NotifyFlavour flavour, QWidget *parent = nullptr);

    // Lays the box out for one message: text, image, banner, buttons and the timer's interval.
    void prepare(const QString &text, int kind, int buttons, bool wait);
    // Starts the timer when the box closes itself, and brings the box to the front where this
    // program does that. Called right before the box is shown.
    void start();

    // The width of the box on a screen of that height: the design width scaled by the height over 768
    // (the mailer keeps the design width), never below 315.
    static int formWidth(int screenHeight, NotifyFlavour flavour);

    // True only after Yes (or, in the upgrader, Enter).
    bool answer() const { return m_answer; }
    NotifyFlavour flavour() const { return m_flavour; }
    // The text as the message area holds it: a leading empty line, then the lines of the text.
    QString messageText() const;
    // The number of lines the message area shows, the leading empty line and wrapped lines included.
    int messageLines() const { return m_lines; }
    // The character cell height of the form's font; the message area is (lines + 2) x (cell + 1) high.
    int cellHeight() const;

    QLabel *grpTopBanner = nullptr;
    QWidget *cxGroupBox2 = nullptr;
    QLabel *ImgInfo = nullptr;
    QLabel *ImgError = nullptr;
    QLabel *ImgConf = nullptr;
    QPlainTextEdit *lblMsg = nullptr;
    QFrame *grpButtons = nullptr;
    QPushButton *YesBtn = nullptr;
    QPushButton *NoBtn = nullptr;
    QTimer *Timer1 = nullptr;

public slots:
    void FormClick();
    void FormKeyPress(char key);
    void YesBtnClick();
    void NoBtnClick();
    void Timer1Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();

    NotifyFlavour m_flavour;
    double m_scale = 1.0;     // screen height over 768 (the mailer does not scale)
    double m_fontScale = 1.0; // the same, never below 1 so that small screens stay readable
    int m_lines = 0;
    bool m_answer = false;
    bool m_wait = true;
};

// For tests: called with every box ShowNotify shows, once the box is on screen and waiting. The test
// reads the box and closes it (a button, a key, a click or Timer1Timer); nothing waits on a person.
using NotifyShowHook = std::function<void(TfrmNotify &)>;
void setNotifyShowHook(NotifyShowHook hook);

// The notice ShowTimedNotice left open, or null.
TfrmNotify *currentNotice();

// The answer hook's answer when one is installed (NotifyHook.cpp).
bool answerThroughHook(const NotifyRequest &request, bool *answered);
