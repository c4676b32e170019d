#pragma once
// How a value becomes the text of a report item, in one place: numbers through the system's mask
// formatter, dates and times in the system's texts. The Excel export keeps the number behind the text.

#include <QString>
#include <QVariant>

struct FormattedValue {
    QString text;
    QVariant value; // a double for numbers, else the text
};

// Numbers with a mask go through FormatFloat; numbers without one print in full. Dates print
// "dd/MM/yyyy", date-times "dd/MM/yyyy HH:mm", times "HH:mm", unless a Qt date format is given.
// A text that reads as a number takes the mask too (some drivers hand decimals over as text).
FormattedValue formatReportValue(const QVariant &value, const QString &mask, const QString &dateFormat = QString());

// The Excel number format that shows a value as the mask does ("### ##0.00" -> "#,##0.00").
QString excelNumberFormat(const QString &mask);
