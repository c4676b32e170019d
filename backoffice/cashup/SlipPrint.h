#pragma once
// One slip as one raw job: every non-empty line through TRawPrint, and the spooler's own text when it
// fails, so a slip that did not print is always reported in words.

#include <QString>
#include <QStringList>

class TRawPrint;

// Sends the lines to the printer under the job name; empty on success, else what went wrong.
QString SendSlip(TRawPrint &printer, const QString &printerName, const QString &jobName, const QStringList &lines, bool narrow);
