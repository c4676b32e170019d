/*
 * Maps the fingerprint dispatcher's integer status codes to names and fixed English texts. Codes 0
 * to 4 are prompts and successes, -1 is plain success, and the other negative codes are failures.
 * message gives a code's table text; describe is the action-3 wording, which reads non-negative
 * codes as user codes and adds a text for codes below the table.
 */
#pragma once
// The fingerprint reader's status codes and their fixed messages. -1 is success with nothing to
// report; -2 also means "not run": the dispatcher sets it before every action.

#include <QString>

namespace FPRCode {

enum Code {
    RemoveFinger = 4,
    PlaceFinger = 3,
    VerifySuccess = 2,
    EnrolSuccess = 1,
    Ready = 0,
    Success = -1,
    // EnrolFailed and NotRun share -2, so a switch over Code can hold only one case for it. The
    // table's text for -2 is the enrolment one.
    EnrolFailed = -2, // also "not run"
    NotRun = -2,
    VerifyFailed = -3,
    AlreadyEnrolled = -4,
    NotLoaded = -5,
    AlreadyLoaded = -6,
    NoFileName = -7,
    NoUserId = -8,
    IoError = -9,
    IncompatibleFile = -10,
    Corrupt = -11,
    Exception = -12,
    NoVerifyCallback = -13,
    EnrolCancelled = -14,
    BadIndicator = -15,
    BadFingerSlot = -16,
    TooManyFingers = -17,
    FileMissing = -18,
    NoReader = -19,
    DatabaseBusy = -20,
    ReaderConnected = -21,
    ProcessBusy = -22,
    DuplicatesSeqFailed = -23,
    DuplicatesLoadFailed = -24,
    NoStatusCallback = -25,
    ConcurrentEnrolment = -26,
    VerificationActive = -27,
    VerificationInactive = -28,
};

// The table's text of a code from 4 down to -28; empty for any other.
inline QString message(int code)
{
    // -1 has no entry and falls to default, so success has an empty text.
    switch (code) {
    case 4: return QStringLiteral("    Remove your finger from the fingerprint device");
    case 3: return QStringLiteral("Place your finger on the fingerprint device");
    case 2: return QStringLiteral("Verification successful");
    case 1: return QStringLiteral("Enrolment successful");
    case 0: return QStringLiteral("Ready");
    case -2: return QStringLiteral("Enrolment unsuccessful - please try again");
    case -3: return QStringLiteral("Verification unsuccessful");
    // The %s placeholder is returned as it stands; message fills in nothing.
    case -4: return QStringLiteral("Fingerprint already existed for UserID(s): %s \nIt has been removed");
    case -5: return QStringLiteral("Fingerprint routine not initialized");
    case -6: return QStringLiteral("Fingerprint routine already loaded");
    case -7: return QStringLiteral("Filename may not be empty");
    case -8: return QStringLiteral("UserId must be supplied");
    case -9: return QStringLiteral("IO Error");
    case -10: return QStringLiteral("'%s' Incompatible data file");
    case -11: return QStringLiteral("Data Corruption: Fingerprint Templates load error");
    case -12: return QStringLiteral("Exception Error");
    case -13: return QStringLiteral("An OnVerify callback routine must be supplied");
    case -14: return QStringLiteral("Enrolment cancelled");
    case -15: return QStringLiteral("UserId Indicator must be between '0' and '9' ");
    case -16: return QStringLiteral("Finger slot must be between '0' and '9' ");
    case -17: return QStringLiteral("You are trying to register more than 10 fingerprints");
    case -18: return QStringLiteral("File doesn't exist");
    case -19: return QStringLiteral("No Fingerprint Reader Connected");
    case -20: return QStringLiteral("Database Busy");
    case -21: return QStringLiteral("Fingerprint Reader Connected");
    case -22: return QStringLiteral("Process already busy on another workstation");
    case -23: return QStringLiteral("Enrollment HandleDuplicates GetSeq failed");
    case -24: return QStringLiteral("Enrollment HandleDuplicates LoadData Failed");
    case -25: return QStringLiteral("An OnStatus callback routine must be supplied");
    case -26: return QStringLiteral("Multiple Concurrent Enrolments not allowed");
    case -27: return QStringLiteral("Verification is active");
    case -28: return QStringLiteral("Verification is inactive");
    default: return QString();
    }
}

// Action 3: the text for any code, as the dispatcher gives it.
inline QString describe(int code)
{
    // The code wrapped in single quotes, for the two wordings below. For example, 7 gives '7'.
    const QString quoted = QLatin1Char('\'') + QString::number(code) + QLatin1Char('\'');
    // Codes below the table, such as -30, get the quoted code followed by the unknown-status text.
    if (code < -28)
        return quoted + QStringLiteral(" Unkown status code");
    // Non-negative codes are read as user codes, not as the prompts 0 to 4, so describe(3) gives
    // "User Code = '3'".
    if (code >= 0)
        return QStringLiteral("User Code = ") + quoted;
    // For -1 this is an empty string, since message has no text for it.
    return message(code);
}

} // namespace FPRCode
