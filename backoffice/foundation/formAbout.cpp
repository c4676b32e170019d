/*
 * Builds the about box with the picture, the edition and version, and the reseller's name and
 * contact. The reseller labels start with the design texts. Each show reads the settings row and
 * replaces a label only with a non-empty decoded value; a database error leaves the texts as they
 * are. The picture is made on the first show, and releasing the mouse on it accepts the dialog.
 */
#include "formAbout.h"

#include "Artwork.h"
#include "platform/Database.h"
#include "platform/InvertBits.h"

#include <QEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(const Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Marqueta POS"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral("TfrmAbout { background: white; border: 1px solid #8a96a8; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(26, 22, 26, 22);
    layout->setSpacing(6);
    Image1 = new QLabel(this);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Click to close"));
    // The dialog filters the picture's events itself, so eventFilter can turn a mouse release on
    // it into accept.
    Image1->installEventFilter(this);
    layout->addWidget(Image1);
    auto *edition = new QLabel(QStringLiteral("%1 Edition, version %2").arg(QLatin1String(Artwork::Edition), QLatin1String(Artwork::ProgramVersion)), this);
    edition->setAlignment(Qt::AlignCenter);
    layout->addWidget(edition);
    layout->addSpacing(12);
    auto *heading = new QLabel(QStringLiteral("Installed & Supported by"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4f8a;"));
    layout->addWidget(heading);
    VarName = new QLabel(QLatin1String(DesignName), this);
    VarName->setObjectName(QStringLiteral("VarName"));
    VarContact = new QLabel(QLatin1String(DesignContact), this);
    VarContact->setObjectName(QStringLiteral("VarContact"));
    for (QLabel *l : {VarName, VarContact}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    layout->addSpacing(12);
    auto *notice = new QLabel(QStringLiteral("Marqueta POS is licensed to the shop named in its settings.\n"
                                             "Copying or distribution without the maker's permission is not allowed."),
                              this);
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("color: #6a7585; font-size: 8pt;"));
    layout->addWidget(notice);
}

void TfrmAbout::setVisible(bool visible)
{
    // The picture is drawn when the box first shows: the box is made at the start, before the login.
    if (visible && Image1->pixmap().isNull())
        Image1->setPixmap(Artwork::productMark(QSize(360, 100)));
    QDialog::setVisible(visible);
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    try {
        // Only the first settings row matters, and the dialect adds its engine's way of fetching
        // one row.
        QSqlQuery system = m_db.exec(QStringLiteral("SELECT VARName, VARContact FROM System") + m_db.dialect().limitClause(1));
        if (system.next()) {
            // Both values are stored through InvertBits and read back through it. An empty value
            // keeps the design text, so a database without a reseller shows the box's own words.
            const QString name = InvertBits(system.value(0).toString());
            const QString contact = InvertBits(system.value(1).toString());
            if (!name.isEmpty())
                VarName->setText(name);
            if (!contact.isEmpty())
                VarContact->setText(contact);
        }
    } catch (const DbError &) {
        // The design texts stay.
    }
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Only a release on the picture closes the box; presses and events from other widgets go on to
    // QDialog.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
