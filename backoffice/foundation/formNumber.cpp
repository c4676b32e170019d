/*
 * Splits the pad into NumberEntry, which holds the display text and its rules, and TfrmNumber,
 * which routes buttons and keys through press and copies the text to its label after each press.
 * Enter accepts only when the text reads as an int. Exit leaves "0" and rejects. Each show starts
 * from an empty display. AskNumber runs a pad with "." and "-" off and gives 0 for anything but an
 * accepted entry.
 */
#include "formNumber.h"

#include "DialogHook.h"
#include "common/formNotify.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void NumberEntry::digit(int d)
{
    // Values outside 0..9 are ignored, and the text stops at MaxLength (10) characters, so
    // "9999999999" can be typed even though toInt cannot hold it.
    if (d >= 0 && d <= 9 && m_text.size() < MaxLength)
        m_text += QChar(u'0' + d);
}

void NumberEntry::point()
{
    // At most one point, and it counts toward MaxLength.
    if (pointEnabled && !m_text.contains(QLatin1Char('.')) && m_text.size() < MaxLength)
        m_text += QLatin1Char('.');
}

void NumberEntry::dash()
{
    // The sign goes in front of whatever has been typed, and only once; a second press leaves the
    // text as it is.
    if (dashEnabled && !m_text.startsWith(QLatin1Char('-')))
        m_text.prepend(QLatin1Char('-'));
}

void NumberEntry::enter()
{
    // Enter on an empty display gives "0", so value() then returns 0 rather than nullopt.
    if (m_text.isEmpty())
        m_text = QStringLiteral("0");
}

std::optional<int> NumberEntry::value() const
{
    bool ok = false;
    // toInt reads "-12" but not "1.5" or a lone "-", so a point or a bare sign gives nullopt.
    const int v = m_text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

TfrmNumber::TfrmNumber(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNumber"));
    setWindowTitle(QStringLiteral("Enter a Quantity"));
    auto *layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setWordWrap(true);
    layout->addWidget(lblCaption);
    edtNumber = new QLabel(this);
    edtNumber->setObjectName(QStringLiteral("edtNumber"));
    edtNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtNumber->setMinimumHeight(46);
    edtNumber->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #9aa7b8; border-radius: 4px; padding: 0 8px; font-size: 20pt; }"));
    layout->addWidget(edtNumber);

    auto *grid = new QGridLayout;
    const auto add = [&](const QString &caption, int row, int column, int span = 1) {
        auto *b = new QPushButton(caption, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(64, 50);
        // Each button passes its caption to press, the same path that keyPressEvent takes.
        connect(b, &QPushButton::clicked, this, [this, caption] { press(caption); });
        grid->addWidget(b, row, column, 1, span);
        // The caption is the key that button() looks up, so each caption is added once.
        m_buttons.insert(caption, b);
        return b;
    };
    for (int d = 1; d <= 9; ++d)
        add(QString::number(d), (9 - d) / 3, (d - 1) % 3);
    DashBtn = add(QStringLiteral("-"), 3, 0);
    add(QStringLiteral("0"), 3, 1);
    PointBtn = add(QStringLiteral("."), 3, 2);
    add(QStringLiteral("Clear"), 0, 3);
    add(QStringLiteral("Exit"), 1, 3);
    QPushButton *enter = add(QStringLiteral("Enter"), 2, 3, 1);
    // Enter is laid out again so that it covers rows 2 and 3 of the right column.
    grid->addWidget(enter, 2, 3, 2, 1);
    layout->addLayout(grid);
}

void TfrmNumber::setPointAndDashEnabled(bool point, bool dash)
{
    m_entry.pointEnabled = point;
    m_entry.dashEnabled = dash;
    // The entry's rules and the buttons are switched together, so a typed key cannot add what the
    // pad shows as disabled.
    PointBtn->setEnabled(point);
    DashBtn->setEnabled(dash);
}

void TfrmNumber::refresh()
{
    edtNumber->setText(m_entry.text());
}

void TfrmNumber::press(const QString &caption)
{
    // A one-character digit caption, from a button or from a key, goes to digit.
    if (caption.size() == 1 && caption[0].isDigit()) {
        m_entry.digit(caption[0].digitValue());
    } else if (caption == QLatin1String(".")) {
        m_entry.point();
    } else if (caption == QLatin1String("-")) {
        m_entry.dash();
    } else if (caption == QLatin1String("Clear")) {
        m_entry.clear();
    } else if (caption == QLatin1String("Enter")) {
        m_entry.enter();
        // After enter the text is never empty, so nullopt here means a point, a lone "-" or a
        // number beyond int's range, such as ten digits above 2147483647.
        if (!m_entry.value()) {
            // Ten digits can lie beyond what a whole number holds: say so rather than fail later.
            ShowNotify(QStringLiteral("The number entered is too large"), 1, 1, true);
            m_entry.clear();
            refresh();
            return;
        }
        refresh();
        accept();
        return;
    } else if (caption == QLatin1String("Exit")) {
        // Exit leaves "0" in the entry, so a caller that reads entry().value() after a reject gets
        // 0.
        m_entry.clear();
        m_entry.enter();
        refresh();
        reject();
        return;
    }
    refresh();
}

void TfrmNumber::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Clearing on each show means a form shown again does not keep the last number.
    m_entry.clear();
    refresh();
}

void TfrmNumber::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Backspace clears the whole display, not one character.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        press(QString::number(key - Qt::Key_0));
    else if (key == Qt::Key_Period)
        press(QStringLiteral("."));
    else if (key == Qt::Key_Minus)
        press(QStringLiteral("-"));
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        press(QStringLiteral("Enter"));
    else if (key == Qt::Key_Escape)
        press(QStringLiteral("Exit"));
    else if (key == Qt::Key_Backspace)
        press(QStringLiteral("Clear"));
    else
        QDialog::keyPressEvent(event);
}

int AskNumber(const QString &caption)
{
    TfrmNumber form;
    form.lblCaption->setText(caption);
    form.setPointAndDashEnabled(false, false);
    // Any result other than Accepted gives 0, the same as entering 0.
    if (runModal(form) != QDialog::Accepted)
        return 0;
    return form.entry().value().value_or(0);
}
