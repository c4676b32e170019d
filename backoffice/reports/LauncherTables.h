#pragma once
// The launcher table's rows, one list per report folder, and the small pieces the rows share.
// UReports::launchers() joins the lists in this order; a report added later is one more row in the
// list of its folder.

#include "UReports.h"
#include "backoffice/foundation/DModule.h"

namespace UReports {

QVector<Launcher> managementLaunchers();
QVector<Launcher> salesLaunchers();
QVector<Launcher> vatLaunchers();
QVector<Launcher> stockLaunchers();
QVector<Launcher> accountLaunchers();
QVector<Launcher> otherLaunchers();

// A row's form: a fresh one of this class each run.
template <typename Form>
std::function<std::unique_ptr<TReportForm>()> make()
{
    return [] { return std::make_unique<Form>(); };
}

// Inputs most rows share: the picked day, or the picked period.
void reportDateInput(TReportForm &form);
void periodInput(TReportForm &form);

// title + the picked period's two dates in the given form ("... from <d> to <d>" is written by the caller).
QString fromTo(const QString &title, QString (*format)(const QDateTime &));
// title + the date-and-time picker's texts: "<title><from> to <to>".
QString filterTexts(const QString &title);

// The form of a row, as its own class, for the row's inputs.
template <typename Form>
Form &as(TReportForm &form)
{
    return static_cast<Form &>(form);
}

} // namespace UReports
