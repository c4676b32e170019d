#pragma once
// The cash-drawer pulse: ESC 'p', pin 0, 25 x 2 ms on, 250 x 2 ms off, sent as one raw line to the receipt
// printer that the drawer hangs on. With the line end the printer receives 1B 70 00 19 FA 0D 0A.

#include "common/RawPrint.h"

#include <QString>

// The five pulse bytes as a slip line (each character one byte).
QString DrawerPulseLine();

// Sends the pulse to printerName as one job. False when the printer could not be opened or the job failed;
// print.lastError() then holds the spooler's text.
bool OpenCashDrawer(TRawPrint &print, const QString &printerName);
