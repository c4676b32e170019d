// TillKick: opens the cash drawer on a receipt printer chosen from the station's printers.
#include "TillKickForm.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Open Cash Crawer")); // the task-bar title, as written
    TillKick::TForm8 form;
    form.show();
    return app.exec();
}
