#include "PinPad.h"

#include <QLabel>

namespace PinPad {

Press press(int tag, QString &pin, QLabel *display, int maxDigits)
{
    if (tag >= 0 && tag <= 9) {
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

} // namespace PinPad
