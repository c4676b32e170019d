// Marqueta_BackOffice: the back office of Marqueta POS.
#include "backoffice/app/MainRoutine.h"
#include "backoffice/app/ShopNameCommand.h"
#include "platform/LocalTimeZone.h"

#include <QApplication>

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    // The command line that sets the shop's name opens no window: it works where there is no display.
    if (ShopNameCommand::wanted(argc, argv))
        return ShopNameCommand::run(argc, argv);
    QApplication app(argc, argv);
    return runBackOffice(app);
}
