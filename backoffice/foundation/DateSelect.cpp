/*
 * Picks one date for a report. A picker can be registered at start-up through setFrmDateSelect,
 * and SelectReportDate reuses it; otherwise SelectReportDate makes a temporary one for that call.
 * The calendar is made on first showing or first read and starts on the day the picker was made.
 * runModal decides whether a person or a hook gives the answer.
 */
#include "DateSelect.h"

#include "DModule.h"
#include "DialogHook.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// QPointer turns null once the registered picker is destroyed, so SelectReportDate then falls back
// to a temporary one.
QPointer<TfrmDateSelect> startupInstance;
}

TfrmDateSelect::TfrmDateSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDateSelect"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("TfrmDateSelect { background: #e6e6e6; border: 1px solid #8a96a8; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setWordWrap(true);
    QFont font = lblCaption->font();
    font.setPointSize(font.pointSize() + 2);
    font.setBold(true);
    lblCaption->setFont(font);
    layout->addWidget(lblCaption);
    // Taken at construction, so a picker kept for a long time opens on the day it was made until
    // another date is chosen.
    m_firstDay = TDM::programNow().date();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QCalendarWidget *TfrmDateSelect::dateNavigator()
{
    if (!m_dateNavigator) {
        m_dateNavigator = new QCalendarWidget(this);
        m_dateNavigator->setObjectName(QStringLiteral("DateNavigator"));
        m_dateNavigator->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_dateNavigator->setGridVisible(true);
        m_dateNavigator->setSelectedDate(m_firstDay);
        // Activating a day, by double-click or Enter, accepts the dialog at once as OK would.
        connect(m_dateNavigator, &QCalendarWidget::activated, this, &QDialog::accept);
        static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_dateNavigator); // between the caption and the buttons
    }
    return m_dateNavigator;
}

void TfrmDateSelect::setVisible(bool visible)
{
    // Makes sure the calendar is in the layout before the dialog appears.
    if (visible)
        dateNavigator();
    QDialog::setVisible(visible);
}

TfrmDateSelect *frmDateSelect()
{
    return startupInstance;
}

void setFrmDateSelect(TfrmDateSelect *form)
{
    startupInstance = form;
}

bool SelectReportDate(const QString &what, QDate &chosenDate)
{
    // Before the main routine made one (a page used on its own), a picker of the moment serves.
    std::unique_ptr<TfrmDateSelect> own;
    TfrmDateSelect *form = startupInstance;
    if (!form) {
        own = std::make_unique<TfrmDateSelect>();
        form = own.get();
    }
    form->lblCaption->setText(QStringLiteral("Select date for ") + what);
    // On Cancel, or any result other than Accepted, chosenDate is left as it was and false is
    // returned.
    if (runModal(*form) != QDialog::Accepted)
        return false;
    chosenDate = form->dateNavigator()->selectedDate();
    return true;
}
