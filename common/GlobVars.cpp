/*
 * Puts every GlobVars value back to its start-of-run state: empty strings, default-constructed
 * dates, times and images, zeros and false. It also clears the mail settings of RepVars.
 * ExportDelimiters and ApplicationTitle are const and are left as they are.
 */
#include "GlobVars.h"
#include "RepVars.h"

namespace GlobVars {

void reset()
{
    DBName.clear();
    FPPath.clear();
    CompanyName.clear();
    // Value-initialising the array empties all four slots, not just the first.
    CompanyLines = {};
    CompanyLogo = QImage();
    PTypeNames = {};
    SlipFeedLines = 0;
    VatPercent = 0.0;
    VatFactor = 0.0;
    TradingDate = QDate();
    NarrowSlips = false;
    CurrentUser.clear();
    // A default Rights sets every flag to false and empties granted, so has() answers false for
    // any right.
    UserRights = Rights();
    BiometricActive = false;
    SlipDate = QDateTime();
    SlipTime = QDateTime();
    DayEndSerial = 0;
    CashupSerial = 0;
    CashupWaiter.clear();
    CapSlipType.clear();
    CapSlipWaiter.clear();
    DocumentOption = 0;
    InvNotInHead = false;
    SpecificInvNo = 0;
    SelectedSalesRep.clear();
    FilterDateFrom = QDateTime();
    FilterDateTo = QDateTime();
    FilterTimeFrom = QTime();
    FilterTimeTo = QTime();
    FilterFromText.clear();
    FilterToText.clear();
    FilterDept.clear();
    FilterItem.clear();
    FilterTill.clear();
    FilterTillStation.clear();
    FilterAllTimes = false;
    TimeSalesByDate = 0.0;
    PettyQueryText.clear();
    PettyReasonText.clear();
    StatementAcc.clear();
    MailNames = {};
    MailAddresses = {};
    AutoPLUEnabled = false;
    LoyaltyEnabled = false;
    ScaleExportFolder.clear();
    // Index 0 selects the blank entry of ExportDelimiters.
    ExportDelimiterIndex = 0;
}

} // namespace GlobVars

namespace RepVars {

void reset()
{
    MailFrom.clear();
    MailFromName.clear();
    MailTo.clear();
    MailSubject.clear();
    MailBody.clear();
    MailPassword.clear();
    MailHost.clear();
}

} // namespace RepVars
