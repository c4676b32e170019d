#pragma once
// The heading the System menu's pages open with: the page's title in large bold type, a line saying
// what it is for, and room on its right for the page's buttons.

#include <QBoxLayout>
#include <QLabel>
#include <QWidget>

inline QHBoxLayout *addPageHeading(QVBoxLayout *layout, QWidget *page, const QString &title, const QString &subtitle)
{
    auto *heading = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *caption = new QLabel(title, page);
    caption->setObjectName(QStringLiteral("lblHeading"));
    QFont font = caption->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    caption->setFont(font);
    titles->addWidget(caption);
    titles->addWidget(new QLabel(subtitle, page));
    heading->addLayout(titles, 1);
    layout->addLayout(heading);
    return heading;
}
