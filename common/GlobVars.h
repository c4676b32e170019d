#pragma once
// Program-wide values through which the forms, pickers, slips and reports pass values to one another.
// They start empty, 0 or false and live for the whole run.

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

namespace GlobVars {

// What the logged-in user may do. Filled from the user's profile at login.
struct Rights {
    bool Menu = false;
    bool RAdd = false, REdit = false, RDel = false, RPrnt = false;
    // The till rights the login copies as well, and the five rights of the main window's top bar.
    bool LockTill = false, PrOn = false, Drawer = false, Lookup = false, Reprint = false, Tender = false;
    bool Void = false, xPLU = false, PriceOver = false, Disc = false, CnclTran = false, RSys = false;
    bool MMasterFl = false, MSetup = false, MPurchases = false, MReports = false, MSystem = false;
    // The remaining rights are kept by column name of the profile table.
    QStringList granted;
    bool has(const QString &right) const { return granted.contains(right, Qt::CaseInsensitive); }
};

// The application title; also the sender name of the back office's e-mail.
inline const QString ApplicationTitle = QStringLiteral("Marqueta POS");

inline QString DBName;
inline QString FPPath;
inline QString CompanyName;
inline std::array<QString, 4> CompanyLines; // CompanyLine1 to CompanyLine4
inline QImage CompanyLogo;
inline std::array<QString, 4> PTypeNames; // PTypeName3 to PTypeName6
inline int SlipFeedLines = 0;
inline double VatPercent = 0.0;
inline double VatFactor = 0.0;
inline QDate TradingDate;
inline bool NarrowSlips = false;
inline const std::array<QString, 5> ExportDelimiters = {QStringLiteral(" "), QStringLiteral(","), QStringLiteral("\t"),
                                                        QStringLiteral("|"), QStringLiteral(";")};
inline QString CurrentUser;
inline Rights UserRights;
inline bool BiometricActive = false;
inline QDateTime SlipDate;
inline QDateTime SlipTime;
inline int DayEndSerial = 0;
inline int CashupSerial = 0;
inline QString CashupWaiter;
inline QString CapSlipType;
inline QString CapSlipWaiter;
inline int DocumentOption = 0;
inline bool InvNotInHead = false;
inline int SpecificInvNo = 0;
inline QString SelectedSalesRep;
inline QDateTime FilterDateFrom;
inline QDateTime FilterDateTo;
inline QTime FilterTimeFrom;
inline QTime FilterTimeTo;
inline QString FilterFromText;
inline QString FilterToText;
inline QString FilterDept;
inline QString FilterItem;
inline QString FilterTill;
inline QString FilterTillStation; // the chosen till's station number (PosCfg.PosStn); "All" for every till
inline bool FilterAllTimes = false;
inline double TimeSalesByDate = 0.0;
inline QString PettyQueryText;  // the petty-cash summary's statement, built by its dialog
inline QString PettyReasonText;
inline QString StatementAcc;
inline std::array<QString, 10> MailNames;
inline std::array<QString, 10> MailAddresses;
// Settings row values that single pages read, copied at start-up and after the parameters are saved.
inline bool AutoPLUEnabled = false;
inline bool LoyaltyEnabled = false;
inline QString ScaleExportFolder;
inline int ExportDelimiterIndex = 0;

// Back to the start-of-run values; tests call it between cases.
void reset();

} // namespace GlobVars
