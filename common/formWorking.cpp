/*
 * A small frameless panel that stays on top and shows a busy message. showNow centres it on the
 * primary screen and paints it at once. WorkingIndicator shows it in its constructor and closes it
 * in its destructor.
 */
#include "formWorking.h"

#include "Utils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TfrmWorking::TfrmWorking(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Working"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_label = new QLabel(QStringLiteral("Working ... please wait"), this);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPixelSize(11);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    // The panel grows with its text where the font is wider than the design's.
    setMinimumSize(179, 34);
    // The height stays 34. The width is at least 179 and grows to the label's preferred width.
    resize(qMax(179, sizeHint().width()), 34);
}

void TfrmWorking::showNow()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    raise();
    // repaint paints at once, without waiting for the event loop.
    repaint();
    // Pending events are handled so the panel appears on screen, but clicks and keys are held back
    // while the caller's work runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmWorking::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBrush(Utils::colorFromWindows(15392729));
    painter.setPen(QPen(Utils::colorFromWindows(12690318), 2));
    // The 2-pixel pen is centred on the rectangle's edge; insetting it by one pixel keeps the
    // whole border inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

#include "moc_formWorking.cpp" // compiled with this file: see cmake/Marqueta.cmake
