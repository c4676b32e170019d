// Marqueta_BackOffice: the back office of Marqueta POS.
#include "backoffice/app/MainRoutine.h"
#include "platform/LocalTimeZone.h"

#include <QApplication>

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    QApplication app(argc, argv);
    return runBackOffice(app);
}
