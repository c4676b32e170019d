/*
 * A frameless chooser that stays on top, with four buttons. Each button's click calls choose with
 * its code, which stores the code in GlobVars::DocumentOption and accepts the dialog. showEvent
 * resets the code to 0 and enables the slip button only when a slip printer is named.
 * ShowDocumentOptions runs the chooser modally, and the caller then reads the global.
 */
#include "DocumentOpts.h"

#include "backoffice/foundation/DialogHook.h"
#include "common/GlobVars.h"
#include "common/Utils.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmDocumentOpts::TfrmDocumentOpts(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDocumentOpts"));
    setWindowTitle(QStringLiteral("Document Options"));
    // Laid out for a 768-line screen and scaled to this one.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A 1080-line screen gives a scale of 1.40625, making the dialog 216 × 360 and each button at
    // least 56 high.
    const double scale = screen ? screen->geometry().height() / 768.0 : 1.0;
    setFixedSize(int(154 * scale), int(256 * scale));
    setStyleSheet(QStringLiteral("TfrmDocumentOpts { background: #f4f6f9; border: 1px solid #7d8aa0; }"));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Document Options"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(title);
    auto add = [&](const char *name, const char *caption) {
        auto *button = new QPushButton(QLatin1String(caption), this);
        button->setObjectName(QLatin1String(name));
        button->setMinimumHeight(int(40 * scale));
        layout->addWidget(button, 1);
        return button;
    };
    frmEmail = add("frmEmail", "Email the invoice");
    btnPrintSlip = add("btnPrintSlip", "Print a Pos Slip");
    btnPrintA4 = add("btnPrintA4", "Print a A4 Invoice");
    btnDontPrint = add("btnDontPrint", "Dont Print or Email");
    connect(frmEmail, &QPushButton::clicked, this, &TfrmDocumentOpts::frmEmailClick);
    connect(btnPrintSlip, &QPushButton::clicked, this, &TfrmDocumentOpts::btnPrintSlipClick);
    connect(btnPrintA4, &QPushButton::clicked, this, &TfrmDocumentOpts::btnPrintA4Click);
    connect(btnDontPrint, &QPushButton::clicked, this, &TfrmDocumentOpts::btnDontPrintClick);
}

void TfrmDocumentOpts::showEvent(QShowEvent *event)
{
    // Reset on every show, so a dialog closed without any button (by Escape, for instance) leaves
    // 0.
    GlobVars::DocumentOption = 0;
    btnPrintSlip->setEnabled(BillSlipEnabled());
    QDialog::showEvent(event);
}

void TfrmDocumentOpts::choose(int option)
{
    // The code is stored before accept, so it is already set when the modal run returns.
    GlobVars::DocumentOption = option;
    accept();
}

int ShowDocumentOptions(QWidget *parent)
{
    TfrmDocumentOpts chooser(parent);
    return runModal(chooser);
}

bool BillSlipEnabled()
{
    // A name made only of spaces counts as no slip printer.
    return !Utils::SlipPrinterName.trimmed().isEmpty();
}
