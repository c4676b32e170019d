/*
 * Applies one PIN pad button or key to the typed PIN and its star display, and tells the dialog
 * when Enter or Exit needs acting on.
 */
#include "PinPad.h"

#include <QKeyEvent>
#include <QLabel>

namespace PinPad {

Press press(int tag, QString &pin, QLabel *display, int maxDigits)
{
    if (tag >= 0 && tag <= 9) {
        // The display's length caps the PIN: once it shows maxDigits stars, further digits are
        // dropped.
        if (display->text().size() < maxDigits) {
            pin += QString::number(tag);
            display->setText(display->text() + QLatin1Char('*'));
        }
    } else if (tag == 13) {
        if (!display->text().trimmed().isEmpty())
            return Press::Enter;
    } else if (tag == 27) {
        return Press::Exit;
    } else if (tag == 90) {
        pin.clear();
        display->clear();
    }
    return Press::Handled;
}

int keyTag(const QKeyEvent *event)
{
    const QString text = event->text();
    // Only ASCII digits count; other Unicode digits and all other keys fall through to -1.
    if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128)
        return text.at(0).unicode() - u'0';
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return 13;
    return -1;
}

} // namespace PinPad
