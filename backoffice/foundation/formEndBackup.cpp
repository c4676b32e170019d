/*
 * Builds the backup reminder: a banner, a picture, two lines of text and the Yes and No buttons.
 * Each button ends the dialog through done with its Answer value, so the modal result is 1 for Yes
 * and 0 for No. Any other way of closing rejects with 0, which a caller reads as No.
 */
#include "formEndBackup.h"

#include "Artwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEndBackup::TfrmEndBackup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEndBackup"));
    setWindowTitle(QStringLiteral("Database Backup Reminder"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    auto *banner = new QLabel(QStringLiteral("Database Backup Reminder"), this);
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(44);
    banner->setStyleSheet(QStringLiteral("QLabel { background: #1f4f8a; color: white; font-size: 14pt; font-weight: bold; }"));
    layout->addWidget(banner);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(18, 12, 18, 6);
    auto *picture = new QLabel(this);
    picture->setPixmap(Artwork::confirmationMark(72));
    picture->setAlignment(Qt::AlignTop);
    body->addWidget(picture);
    auto *texts = new QVBoxLayout;
    auto *first = new QLabel(QStringLiteral("A database backup is recommended to secure your data and recent updates.  "), this);
    first->setWordWrap(true);
    auto *second = new QLabel(QStringLiteral("Click \"Yes\" if you would like to do a backup or \"No\" to exit without a backup."), this);
    second->setWordWrap(true);
    texts->addWidget(first);
    texts->addWidget(second);
    body->addLayout(texts, 1);
    layout->addLayout(body);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnYes = new QPushButton(QStringLiteral("Yes"), this);
    btnNo = new QPushButton(QStringLiteral("No"), this);
    for (QPushButton *b : {btnYes, btnNo}) {
        b->setMinimumSize(96, 34);
        buttons->addWidget(b);
    }
    buttons->addSpacing(18);
    layout->addLayout(buttons);
    // Ending with the enum rather than accept or reject lets a caller compare the result with
    // TfrmEndBackup::Yes directly.
    connect(btnYes, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(btnNo, &QPushButton::clicked, this, [this] { done(No); });
    // Yes is the default button, so Enter chooses the backup.
    btnYes->setDefault(true);
    setMinimumWidth(460);
}
