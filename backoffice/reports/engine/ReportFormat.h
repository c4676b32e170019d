#pragma once
// How a value becomes the text of a report item, in one place: numbers through the system's mask
// formatter, dates and times in the system's texts. The Excel export keeps the value behind the text:
// the number as printed (rounded where the mask rounds it), the date or time itself.

#include <QString>
#include <QVariant>

struct FormattedValue {
    QString text;
    // A double for numbers (rounded to the mask's decimals), a QDate, QDateTime or QTime for dates and
    // times, else the text.
    QVariant value;
    QString dateFormat; // the Qt format a date or time was printed in
};

// Numbers with a mask go through FormatFloat; numbers without one print in full. Dates print
// "dd/MM/yyyy", date-times "dd/MM/yyyy HH:mm", times "HH:mm", unless a Qt date format is given.
// A text that reads as a number takes the mask too (some drivers hand decimals over as text).
FormattedValue formatReportValue(const QVariant &value, const QString &mask, const QString &dateFormat = QString());

// What formatReportValue keeps behind a text, for a writer of values (the workbook): the same value and
// date format, with the text made only where the value stays a text. A number's, date's or time's text is
// left empty and `printed` says whether it would show anything, so a long list is not formatted to be
// written as numbers.
struct ReportCellValue {
    QVariant value;
    QString text;
    QString dateFormat;
    bool printed = false;
};
ReportCellValue reportCellValue(const QVariant &value, const QString &mask, const QString &dateFormat = QString());
// The same into a holder's own members, which keep their room from the value before (a workbook reads the
// cells of one band print after print).
void readReportCellValue(const QVariant &value, const QString &mask, const QString &dateFormat, QVariant &into, QString &text,
                         QString &format, bool &printed);

// The day as a Qt date format prints it (the same text QDate::toString gives), made once per day and format.
QString reportDayText(const QDate &date, const QString &format);

// The decimals a mask prints (0 when it has no decimal point or is empty).
int maskDecimals(const QString &mask);

// The Excel number format that shows a value as the mask does ("### ##0.00" -> "#,##0.00").
QString excelNumberFormat(const QString &mask);
// The Excel number format that shows a date or time as the Qt format does ("dd/MM/yyyy HH:mm" ->
// "dd/mm/yyyy hh:mm").
QString excelDateFormat(const QString &qtFormat);
