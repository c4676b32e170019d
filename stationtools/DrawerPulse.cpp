/*
 * Builds the drawer pulse and sends it to a named printer as one raw job.
 */
#include "DrawerPulse.h"

QString DrawerPulseLine()
{
    return QString::fromLatin1("\x1B\x70\x00\x19\xFA", 5);
}

bool OpenCashDrawer(TRawPrint &print, const QString &printerName)
{
    print.DeviceName = printerName;
    if (!print.BeginDoc())
        return false;
    // EndDoc runs even when the line failed, so an opened job is always closed.
    const bool sent = print.PrintLine(false, DrawerPulseLine());
    const bool ended = print.EndDoc();
    return sent && ended;
}
