/*
 * Builds the pieces shared by the debtor pages: a two-line title block, a read-only grid with one
 * selected row at a time, and an event filter that turns Enter into a move along the focus chain.
 */
#include "DebtorPageParts.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

QWidget *pageTitle(const QString &caption, const QString &subCaption, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    // Only a small gap below the block and none between the two lines.
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    auto *title = new QLabel(caption, box);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #1d2a3a;"));
    auto *sub = new QLabel(subCaption, box);
    sub->setStyleSheet(QStringLiteral("color: #51606f;"));
    layout->addWidget(title);
    layout->addWidget(sub);
    return box;
}

QTableView *listGrid(QAbstractItemModel *model, const QString &objectName, int stretch, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    // Only the column given by stretch stretches; the others keep their default resize mode.
    grid->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    return grid;
}

EnterMovesOn::EnterMovesOn(QWidget *page) : QObject(page), m_page(page)
{
    // Only editors already inside page when the filter is made are watched; widgets added later
    // keep the normal Enter behaviour. Parented to page, the filter lives as long as the page.
    for (QWidget *w : page->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            w->installEventFilter(this);
}

bool EnterMovesOn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *widget = static_cast<QWidget *>(watched);
            // Shift reverses the direction of the walk.
            QWidget *next = (key->modifiers() & Qt::ShiftModifier) ? widget->previousInFocusChain() : widget->nextInFocusChain();
            // Skips widgets Tab would not stop at: those without tab focus, disabled or hidden;
            // the walk stops if it comes round to the starting widget again.
            while (next && next != widget && (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisible()))
                next = (key->modifiers() & Qt::ShiftModifier) ? next->previousInFocusChain() : next->nextInFocusChain();
            if (next)
                next->setFocus(Qt::TabFocusReason);
            // Enter is consumed here, so the watched editor never receives it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
