/*
 * Builds a fixed 460 by 260 frameless splash, centred on the primary screen, that shows the
 * product mark, the edition and a row of twelve dots. Each call to step lights the next dot,
 * wrapping after the twelfth, and asks for a repaint. paintEvent draws the white face, the border
 * and the dots each time.
 */
#include "formSPlash.h"

#include "Artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(460, 260);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    auto *mark = new QLabel(this);
    mark->setPixmap(Artwork::productMark(QSize(380, 110)));
    mark->setAlignment(Qt::AlignCenter);
    layout->addWidget(mark);
    layout->addStretch();
    lblEdition = new QLabel(QStringLiteral("%1 Edition  ·  version %2").arg(QLatin1String(Artwork::Edition), QLatin1String(Artwork::ProgramVersion)), this);
    lblEdition->setAlignment(Qt::AlignCenter);
    lblEdition->setStyleSheet(QStringLiteral("color: #5a6b80;"));
    layout->addWidget(lblEdition);
    layout->addSpacing(18);
    // Without a primary screen, the window stays where Qt places it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::step()
{
    // The phase runs from 0 to 11, one value per painted dot.
    m_phase = (m_phase + 1) % 12;
    update();
}

void TfrmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(150, 165, 185), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The working indicator: a row of dots, one lit.
    const int dots = 12, gap = 14;
    // The row is centred: eleven gaps of 14 span 154 pixels, so at width 460 the first dot sits at
    // x = (460 - 154) / 2 = 153. y is 26 pixels above the bottom.
    const int x0 = (width() - (dots - 1) * gap) / 2, y = height() - 26;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < dots; ++i) {
        p.setBrush(i == m_phase ? QColor(38, 110, 190) : QColor(210, 218, 230));
        p.drawEllipse(QPointF(x0 + i * gap, y), 3.5, 3.5);
    }
}
