/*
 * Prints the slip's lines as one raw job on the named printer. It returns an empty string on
 * success, or otherwise the printer's own error or a message naming the device.
 */
#include "SlipPrint.h"

#include "common/RawPrint.h"

QString SendSlip(TRawPrint &printer, const QString &printerName, const QString &jobName, const QStringList &lines, bool narrow)
{
    printer.DeviceName = printerName;
    printer.JobName = jobName;
    auto failure = [&printer] {
        const QString text = printer.lastError().trimmed();
        return text.isEmpty() ? QStringLiteral("The printer \"%1\" did not take the slip").arg(printer.DeviceName) : text;
    };
    if (!printer.BeginDoc())
        return failure();
    // Every line prints, however long the slip.
    for (const QString &line : lines) {
        // Empty lines are skipped and not printed.
        if (line.isEmpty())
            continue;
        if (!printer.PrintLine(narrow, line)) {
            const QString text = failure();
            // The job is ended before returning, and the error of the line that failed is what
            // gets reported.
            printer.EndDoc();
            return text;
        }
    }
    if (!printer.EndDoc())
        return failure();
    return QString();
}
