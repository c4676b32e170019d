#pragma once
// The program's view of the fingerprint reader: the dispatcher's numbered actions over a block of
// interface variables, and the callbacks it reports through. The back office installs its dispatcher
// (backoffice/foundation/FPR_Intf.h) at start; until one is installed the program-wide reader is the
// absent one, which reports that no reader is connected.
//
//     FingerprintReader &reader = FPReader();
//     reader.FPRUserID = 12;
//     reader.FPRUserName = "Anna";
//     reader.FPRStatusText.clear();
//     reader.runAction(FingerprintReader::Enrol);   // the status code; reader.FPRStatus/FPRStatusText hold it too

#include <QString>
#include <functional>
#include <memory>

struct FingerprintCallbacks {
    std::function<void(int userId, int status)> onVerify; // a user was identified (status -1)
    std::function<void()> onFingerTouch;
    std::function<void()> onFingerGone;
    std::function<void()> onReaderConnect;
    std::function<void()> onReaderDisconnect;
    std::function<void(int status, const QString &text)> onStatus;
};

class FingerprintReader
{
public:
    enum Action {
        DeleteUser = 1,
        Enrol = 2,
        StatusText = 3,
        LockFile = 4,
        UnlockFile = 5,
        LoadStore = 6,
        Sequence = 7,
        Version = 8,
        ListRecords = 9,
        UserHasPrints = 10,
        Pack = 11,
        IsReaderConnected = 12,
        IsLoaded = 13,
        IsVerifying = 14,
        StartVerification = 15,
        StopVerification = 16,
        WipeRecord = 17,
        WipeUserId = 18,
        RestoreUser = 19,
    };
    // Status codes the callers react to; the whole table is the dispatcher's.
    enum Status { Success = -1, NotRun = -2, NoReader = -19 };

    virtual ~FingerprintReader() = default;

    // Runs one action; returns its status code, which FPRStatus and FPRStatusText then hold.
    virtual int runAction(int action) = 0;

    // The interface variables, with their values at program start.
    QString FPRFileName;        // the fingerprint folder followed by "FPRDAT.DAT"
    int FPRUserID = -2;         // the user to enrol or delete; after a verification the identified user
    QString FPRUserName;        // shown during enrolment (at most 20 characters)
    int FPRUserIndicator = -1;  // the user-id slot of a record; the actions that use it set it to 0
    int FPRFingerSlot = -1;     // the template slot of a record; likewise
    FingerprintCallbacks callbacks;
    int FPRStatus = -2;
    int FPRLastAction = 0;
    QString FPRStatusText;      // the last status text; an input of enrolment (its heading)
};

// No reader attached: loading the store works, everything about a reader reports NoReader.
class AbsentFingerprintReader : public FingerprintReader
{
public:
    int runAction(int action) override;
};

// The program-wide reader (the dispatcher FPReader).
FingerprintReader &FPReader();
// Replaces it; nullptr puts the absent reader back.
void setFPReader(std::unique_ptr<FingerprintReader> reader);
