/*
 * Builds and runs the notification box TfrmNotify and the free functions that show it. ShowNotify
 * first offers the request to answerThroughHook; in a console run it only logs. Otherwise it
 * builds a modal form: prepare sizes the text area to its wrapped line count and picks the
 * buttons, banner and picture by kind, then start arms or stops the auto-close timer before exec.
 * prepare must come before start, because start reads the m_wait it stores. ShowTimedNotice keeps
 * at most one modeless notice in openNotice, which deletes itself once finished, and CloseNotice
 * ends it through the timer's path. Each way of closing sets m_answer, and only Yes, or Enter in
 * the Upgrader flavour, leaves it true.
 */
#include "formNotifyForm.h"

#include "GlobVars.h"
#include "Utils.h"

#include <QApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Tests set showHook through setNotifyShowHook. openNotice is a QPointer, so it reads null once
// the notice's deleteLater has run.
NotifyShowHook showHook;
QPointer<TfrmNotify> openNotice;

// DesignWidth is the box's width on a screen 768 pixels high. formWidth scales it and never goes
// below MinimumWidth.
constexpr int DesignWidth = 317;
constexpr int MinimumWidth = 315;
constexpr int ColumnWidth = 57;
constexpr int ImageSize = 48;
constexpr int ButtonWidth = 65;
// The button colours are blue, green and red bytes, read through colorFromWindows.
constexpr int YesColour = 7122053;
constexpr int NoColour = 5990881;
constexpr int UpgraderOkColour = 7644032;
constexpr int TextMargin = 2;

// The pictures of the three kinds: a round badge with a sign.
QPixmap kindPicture(const QColor &fill, const QString &sign)
{
    // The badge is drawn at the device pixel ratio so it stays sharp on high-density screens.
    // Without an application object the ratio is 1.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(ImageSize, ImageSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(140), 2));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(3, 3, ImageSize - 6, ImageSize - 6));
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, ImageSize, ImageSize), Qt::AlignCenter, sign);
    return pixmap;
}

void setFace(QPushButton *button, int windowsColour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, Utils::colorFromWindows(windowsColour));
    palette.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

// Lines of the text with CR LF, CR or LF each starting a new line. A break that closes the text opens
// no further line, and an empty text has none, so neither grows the box by an empty line.
QStringList textLines(const QString &text)
{
    // "a\r\nb\r" becomes "a\nb\n", loses its last break and splits into "a" and "b". A lone "\n"
    // gives one empty line. Only an empty text gives no lines.
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normal.endsWith(QLatin1Char('\n')))
        normal.chop(1);
    if (normal.isEmpty() && text.isEmpty())
        return {};
    return normal.split(QLatin1Char('\n'));
}

// How many lines a line of text takes in the message area when it wraps.
int wrappedLines(const QString &line, const QFont &font, qreal width)
{
    // An empty line still takes one line of height.
    if (line.isEmpty())
        return 1;
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
        textLine.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    return qMax(1, count);
}

// Without a window system (a console run) nobody could answer: the message goes to the log instead.
bool canShowBoxes(const QString &text)
{
    // The cast fails for a plain QCoreApplication. CR is replaced by a blank so each message stays
    // on one log line.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    qWarning().noquote() << QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return false;
}

} // namespace

TfrmNotify::TfrmNotify(NotifyFlavour flavour, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_flavour(flavour)
{
    FormCreate();
}

int TfrmNotify::formWidth(int screenHeight, NotifyFlavour flavour)
{
    // A 1080-pixel-high screen gives a scale of 1.40625, and 317 × 1.40625 rounds to 446. A
    // 720-pixel screen gives 297, which is raised to 315. The AutoMailer flavour and an unknown
    // height keep 317.
    const double scale = flavour == NotifyFlavour::AutoMailer || screenHeight <= 0 ? 1.0 : screenHeight / 768.0;
    return qMax(MinimumWidth, qRound(DesignWidth * scale));
}

void TfrmNotify::FormCreate()
{
    setWindowTitle(GlobVars::ApplicationTitle);
    if (m_flavour != NotifyFlavour::AutoMailer) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen)
            m_scale = screen->geometry().height() / 768.0;
    }
    // The font scale never drops below 1, so small screens do not shrink the text.
    m_fontScale = qMax(1.0, m_scale);

    QFont formFont = font();
    // A font set in pixels scales its pixel size; otherwise its point size is scaled.
    if (formFont.pixelSize() > 0)
        formFont.setPixelSize(qRound(formFont.pixelSize() * m_fontScale));
    else
        formFont.setPointSizeF(formFont.pointSizeF() * m_fontScale);
    setFont(formFont);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    // With a fixed-size constraint the dialog takes the size of its contents, so the text area's
    // fixed size set in prepare decides the box's height.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    grpTopBanner = new QLabel(QStringLiteral("TEST"), this);
    QFont bannerFont(QStringLiteral("Verdana"));
    bannerFont.setBold(true);
    bannerFont.setPixelSize(qRound(12 * m_fontScale));
    grpTopBanner->setFont(bannerFont);
    grpTopBanner->setAutoFillBackground(true);
    grpTopBanner->setContentsMargins(6, 4, 6, 4);
    grpTopBanner->installEventFilter(this);
    outer->addWidget(grpTopBanner);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    cxGroupBox2 = new QWidget(this);
    cxGroupBox2->setAutoFillBackground(true);
    {
        QPalette palette = cxGroupBox2->palette();
        palette.setColor(QPalette::Window, Qt::white);
        cxGroupBox2->setPalette(palette);
    }
    cxGroupBox2->setFixedWidth(qRound(ColumnWidth * m_fontScale));
    cxGroupBox2->installEventFilter(this);
    auto *column = new QVBoxLayout(cxGroupBox2);
    column->setContentsMargins(0, 0, 0, 0);
    auto makeImage = [this, column](const QColor &fill, const QString &sign) {
        auto *image = new QLabel(cxGroupBox2);
        image->setFixedSize(ImageSize, ImageSize);
        image->setPixmap(kindPicture(fill, sign));
        image->hide();
        image->installEventFilter(this);
        column->addWidget(image, 0, Qt::AlignCenter);
        return image;
    };
    ImgInfo = makeImage(QColor(46, 139, 87), QStringLiteral("i"));
    ImgError = makeImage(QColor(200, 40, 40), QStringLiteral("!"));
    ImgConf = makeImage(QColor(40, 90, 180), QStringLiteral("?"));
    middle->addWidget(cxGroupBox2);

    lblMsg = new QPlainTextEdit(this);
    lblMsg->setReadOnly(true);
    lblMsg->setFrameShape(QFrame::NoFrame);
    lblMsg->setFocusPolicy(Qt::NoFocus);
    lblMsg->setTextInteractionFlags(Qt::NoTextInteraction);
    lblMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblMsg->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lblMsg->document()->setDocumentMargin(TextMargin);
    {
        QPalette palette = lblMsg->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        lblMsg->setPalette(palette);
    }
    // Mouse presses reach the viewport, not the text edit itself, so the filter sits on the
    // viewport.
    lblMsg->viewport()->installEventFilter(this);
    middle->addWidget(lblMsg);
    outer->addLayout(middle);

    grpButtons = new QFrame(this);
    grpButtons->setFrameShape(QFrame::NoFrame);
    grpButtons->installEventFilter(this);
    auto *strip = new QVBoxLayout(grpButtons);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    auto *edge = new QFrame(grpButtons);
    edge->setFrameShape(QFrame::HLine);
    edge->setFrameShadow(QFrame::Sunken);
    strip->addWidget(edge);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 3, 4);
    row->setSpacing(5);
    row->addStretch();
    YesBtn = new QPushButton(QStringLiteral("Yes"), grpButtons);
    NoBtn = new QPushButton(QStringLiteral("No"), grpButtons);
    for (QPushButton *button : {YesBtn, NoBtn}) {
        // Enter and Esc belong to the box, not to a default button.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedWidth(qRound(ButtonWidth * m_fontScale));
        row->addWidget(button);
    }
    setFace(YesBtn, YesColour);
    setFace(NoBtn, NoColour);
    strip->addLayout(row);
    outer->addWidget(grpButtons);
    connect(YesBtn, &QPushButton::clicked, this, &TfrmNotify::YesBtnClick);
    connect(NoBtn, &QPushButton::clicked, this, &TfrmNotify::NoBtnClick);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // Back-office notices stay 10 s, the others 5 s. start only runs the timer for a box that does
    // not wait.
    Timer1->setInterval(m_flavour == NotifyFlavour::BackOffice ? 10000 : 5000);
    connect(Timer1, &QTimer::timeout, this, &TfrmNotify::Timer1Timer);
}

void TfrmNotify::prepare(const QString &text, int kind, int buttons, bool wait)
{
    m_wait = wait;
    for (QLabel *image : {ImgInfo, ImgError, ImgConf})
        image->hide();

    QStringList lines = textLines(text);
    // An empty first line gives space above the text, and it is counted in m_lines like any other
    // line.
    lines.prepend(QString());
    lblMsg->setPlainText(lines.join(QLatin1Char('\n')));

    const QScreen *screen = QGuiApplication::primaryScreen();
    const int width = formWidth(screen ? screen->geometry().height() : 0, m_flavour);
    // The width left for text: the form's width minus its two 1-pixel layout margins minus the
    // picture column. Wrapping then also takes off both document margins and one pixel more.
    const int messageWidth = width - 2 - cxGroupBox2->width();
    const qreal wrapWidth = messageWidth - 2 * TextMargin - 1;
    m_lines = 0;
    for (const QString &line : std::as_const(lines))
        m_lines += wrappedLines(line, lblMsg->font(), wrapWidth);
    // The height is two lines more than the text needs, each line one pixel taller than the font.
    // Four lines at a font height of 15 give 6 × 16 = 96 pixels.
    lblMsg->setFixedSize(messageWidth, (m_lines + 2) * (cellHeight() + 1));

    YesBtn->show();
    NoBtn->show();
    grpButtons->show();
    NoBtn->setText(QStringLiteral("No"));
    setFace(NoBtn, NoColour);
    const bool upgrader = m_flavour == NotifyFlavour::Upgrader;
    // In the Ok-only case the No button stays, renamed "Ok", so it still answers false. The
    // Upgrader gets its own colour, the AutoMailer keeps the No colour and the others take the Yes
    // colour.
    const bool okAlone = buttons == 1 || !wait || (upgrader && buttons == -1);
    if (okAlone) {
        YesBtn->hide();
        NoBtn->setText(QStringLiteral("Ok"));
        if (upgrader)
            setFace(NoBtn, UpgraderOkColour);
        else if (m_flavour != NotifyFlavour::AutoMailer)
            setFace(NoBtn, YesColour);
    }
    // Outside the Upgrader, -1 leaves no buttons. The box then closes only by a click, Enter, Esc
    // or the timer.
    if (buttons == -1 && !upgrader) {
        YesBtn->hide();
        NoBtn->hide();
    }

    QString caption = QStringLiteral("TEST");
    QColor banner = Qt::white;
    // Kinds 1, 2 and 3 are error, information and confirmation. Any other kind keeps the "TEST"
    // caption, a white banner and no picture.
    switch (kind) {
    case 1:
        ImgError->show();
        caption = QStringLiteral("Error");
        banner = Utils::colorFromWindows(10198015);
        break;
    case 2:
        ImgInfo->show();
        caption = QStringLiteral("Information");
        banner = Utils::colorFromWindows(14149322);
        break;
    case 3:
        ImgConf->show();
        caption = QStringLiteral("Confirmation");
        banner = Utils::colorFromWindows(10146532);
        break;
    default:
        break;
    }
    grpTopBanner->setText(caption);
    QPalette palette = grpTopBanner->palette();
    palette.setColor(QPalette::Window, banner);
    palette.setColor(QPalette::WindowText, Qt::black);
    grpTopBanner->setPalette(palette);

    // Activating the layout now gives the box its final size before it is shown.
    layout()->activate();
    m_answer = false;
}

void TfrmNotify::start()
{
    m_answer = false;
    if (m_wait)
        Timer1->stop();
    else
        Timer1->start();
    // Only back-office boxes are pulled to the front and given focus.
    if (m_flavour == NotifyFlavour::BackOffice) {
        raise();
        activateWindow();
    }
}

QString TfrmNotify::messageText() const
{
    return lblMsg->toPlainText();
}

int TfrmNotify::cellHeight() const
{
    return QFontMetrics(lblMsg->font()).height();
}

void TfrmNotify::FormClick()
{
    m_answer = false;
    done(QDialog::Rejected);
}

void TfrmNotify::FormKeyPress(char key)
{
    // Other keys are ignored. Outside the Upgrader, Enter and Esc both answer false.
    if (key != 13 && key != 27)
        return;
    // The upgrader's box takes Enter for Yes and Esc for No.
    m_answer = m_flavour == NotifyFlavour::Upgrader && key == 13;
    done(m_answer ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmNotify::YesBtnClick()
{
    m_answer = true;
    done(QDialog::Accepted);
}

void TfrmNotify::NoBtnClick()
{
    m_answer = false;
    done(QDialog::Rejected);
}

void TfrmNotify::Timer1Timer()
{
    // CloseNotice also calls this, so closing a notice that way answers false as well.
    Timer1->stop();
    m_answer = false;
    done(QDialog::Rejected);
}

void TfrmNotify::keyPressEvent(QKeyEvent *event)
{
    // Enter and Esc never reach QDialog's own handling, which would reject on Esc.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FormKeyPress(13);
        return;
    case Qt::Key_Escape:
        FormKeyPress(27);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmNotify::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FormClick();
    else
        QDialog::mousePressEvent(event);
}

void TfrmNotify::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(96, 96, 96));
    // A grey one-pixel frame is drawn around the frameless window, inside the layout's one-pixel
    // margins.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TfrmNotify::eventFilter(QObject *watched, QEvent *event)
{
    // The banner, the picture column and the text are all "the form" to the person clicking.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        FormClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void setNotifyShowHook(NotifyShowHook hook)
{
    showHook = std::move(hook);
}

TfrmNotify *currentNotice()
{
    // A closed notice is gone for its callers even before Qt deletes it.
    return openNotice && openNotice->isVisible() ? openNotice.data() : nullptr;
}

bool ShowNotify(const QString &text, int kind, int buttons, bool wait, int)
{
    const NotifyRequest request{text, kind, buttons, wait};
    bool answered = false;
    // When the hook answers, no window is built at all.
    const bool answer = answerThroughHook(request, &answered);
    if (answered)
        return answer;
    if (!canShowBoxes(text))
        return false;

    // The form lives on the stack and exec blocks until it closes. The answer comes from m_answer,
    // not from exec's result.
    TfrmNotify form(notifyFlavour());
    form.prepare(text, kind, buttons, wait);
    form.start();
    if (showHook) {
        // Runs inside the box's own event loop, once it is on screen.
        QTimer::singleShot(0, &form, [&form] {
            if (showHook)
                showHook(form);
        });
    }
    form.exec();
    return form.answer();
}

void ShowTimedNotice(const QString &text)
{
    // Kind 2 with no buttons and no waiting, so the notice closes itself after Timer1's interval.
    // Any hook answer is ignored.
    const NotifyRequest request{text, 2, -1, false};
    bool answered = false;
    answerThroughHook(request, &answered);
    if (answered || !canShowBoxes(text))
        return;

    // Only one timed notice is shown at a time; the previous one is closed first.
    CloseNotice();
    auto *notice = new TfrmNotify(notifyFlavour());
    // Deleted once finished, which also empties openNotice.
    QObject::connect(notice, &QDialog::finished, notice, &QObject::deleteLater);
    notice->prepare(text, 2, -1, false);
    openNotice = notice;
    notice->show();
    notice->start();
    notice->raise();
    // Painted now: the caller's work blocks the event loop next.
    notice->repaint();
    // Paint and show events go through now, while user input stays queued and cannot act on the
    // form yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CloseNotice()
{
    // Timer1Timer calls done, which emits finished and so schedules the deletion. The pointer is
    // cleared even when the notice is already hidden.
    if (openNotice && openNotice->isVisible())
        openNotice->Timer1Timer();
    openNotice.clear();
}

#include "moc_formNotifyForm.cpp" // compiled with this file: see cmake/Marqueta.cmake
