/*
 * Builds the drawer opener's window: a printer combo and two buttons, fixed in size and centred on
 * the primary screen. Each non-spontaneous show refills the combo from the names PrintTest's
 * printer reports and leaves nothing picked. Open Draw hands PrintTest and the chosen name to
 * OpenCashDrawer, reports a failure with the printer's last error, and closes the window either
 * way; Exit only closes it.
 */
#include "TillKickForm.h"

#include "DrawerPulse.h"
#include "common/formNotify.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace TillKick {

TForm8::TForm8(std::shared_ptr<RawPrinter> printer, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Open Cash Draw"));
    // Without the close-button hint the title bar offers only minimize, so the two buttons are the
    // ways to close the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);

    PrintTest = new TRawPrint(this, std::move(printer));
    PrintTest->JobName = QStringLiteral("RawPrint");

    auto *label = new QLabel(QStringLiteral("Printers"), this);
    cmbPOSPrinter = new QComboBox(this);
    cmbPOSPrinter->setEditable(false);
    cmbPOSPrinter->setMinimumWidth(300);
    Button1 = new QPushButton(QStringLiteral("Open Draw"), this);
    Button2 = new QPushButton(QStringLiteral("Exit"), this);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cmbPOSPrinter, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    setFixedSize(519, 110);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm8::Button2Click);
}

void TForm8::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimized; skipping
    // them keeps the cashier's pick in the combo.
    if (!event->spontaneous())
        FormShow();
}

void TForm8::FormShow()
{
    cmbPOSPrinter->clear();
    cmbPOSPrinter->addItems(PrintTest->printer().printerNames());
    cmbPOSPrinter->setCurrentIndex(-1);
}

void TForm8::Button1Click()
{
    if (!OpenCashDrawer(*PrintTest, cmbPOSPrinter->currentText())) {
        // Nothing opened: say so rather than leave the cashier waiting on a drawer that stays shut.
        ShowNotify(QStringLiteral("The cash drawer was not opened.\r") + PrintTest->lastError(), 1, 1, true);
    }
    close();
}

void TForm8::Button2Click()
{
    close();
}

} // namespace TillKick

#include "moc_TillKickForm.cpp" // compiled with this file: see cmake/Marqueta.cmake
