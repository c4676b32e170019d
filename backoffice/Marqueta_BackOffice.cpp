// Marqueta_BackOffice: the back office of Marqueta POS.
#include "backoffice/mainwindow/MainRoutine.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runBackOffice(app);
}
