#include "UpgradeForms.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void centre(QWidget *w)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

} // namespace

TfrmSplash::TfrmSplash(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Marqueta POS Upgrade"));
    // The program ends with its main form; the splash stays up until then.
    setAttribute(Qt::WA_QuitOnClose, false);
    Label1 = new QLabel(QStringLiteral("  Auto-upgrade of Marqueta POS  in progress.  Please wait until this  process completes  "), this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    QFont font = Label1->font();
    font.setPointSize(font.pointSize() + 4);
    Label1->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    resize(420, 160);
    centre(this);
}

namespace Upgrade {

TForm8::TForm8(ProgramUpgrade::Settings settings, QWidget *parent) : QWidget(parent), upgrade(std::move(settings))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(10, 10);
    centre(this);
    upgrade.errorBox = [](const QString &text) { QMessageBox::critical(nullptr, QApplication::applicationName(), text); };
    // About three seconds in which the splash keeps painting.
    upgrade.settle = [] {
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
    };
}

void TForm8::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // Once the window is up and painted.
    QTimer::singleShot(0, this, &TForm8::FormShow);
}

void TForm8::FormShow()
{
    outcome = upgrade.FormShow();
    close();
}

} // namespace Upgrade

#include "moc_UpgradeForms.cpp" // compiled with this file: see cmake/Marqueta.cmake
