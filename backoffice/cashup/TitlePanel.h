#pragma once
// The dark title strip the cash-up's borderless windows carry at their top.

#include <QLabel>

inline QLabel *makeTitlePanel(QWidget *parent, const QString &text)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("TitlePanel"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("background: #2f4a6d; color: white; font-weight: bold; font-size: 13pt; padding: 8px;"));
    return title;
}
