/*
 * Dispatches numbered fingerprint actions onto a reader form, made on first use, and its template
 * store, and leaves results in the FPR fields that callers read back. runAction copies those
 * fields into a TFPRIntf block and wraps the caller's callbacks so each verify and status report
 * first updates FPRUserID, FPRStatus and FPRStatusText. It then runs the action and copies the
 * block's indicator, slot, status and text back. Store actions share one wrapper that points the
 * store at the block's file and takes the store's status afterwards. A std::exception from any
 * action becomes status Exception with its message.
 */
#include "FPR_Intf.h"

#include "FPReader2.h"

#include <exception>

FPRIntf::FPRIntf(DeviceFactory makeDevice) : m_makeDevice(std::move(makeDevice)) {}

FPRIntf::~FPRIntf() = default;

// The form and its device are made by the factory given at construction and kept for this object's
// life. Tracing goes through the form too, so the first action or callback creates them.
TfrmFPReader &FPRIntf::form()
{
    if (!m_form)
        m_form = std::make_unique<TfrmFPReader>(m_makeDevice());
    return *m_form;
}

void FPRIntf::trace(const QString &message, bool error)
{
    form().store().trace(message, error);
}

// Records the user and status, and sets the verification success text for every call. It then
// forwards to the onVerify captured when the action started, not to the current callbacks field.
void FPRIntf::CatchOnVerify(int userId, int status)
{
    trace(QStringLiteral("[FPR_Intf] CatchOnVerify - Userid ") + QString::number(userId) + QStringLiteral(" StatusCode ") + QString::number(status));
    FPRUserID = userId;
    FPRStatus = status;
    FPRStatusText = QStringLiteral("Verification successful.");
    if (m_caller.onVerify)
        m_caller.onVerify(userId, status);
}

// Records the status and text, then forwards to the onStatus captured when the action started.
void FPRIntf::CatchOnStatus(int status, const QString &text)
{
    trace(QStringLiteral("[FPR_Intf] CatchOnStatus - StatusCode ") + QString::number(status) + QLatin1Char(' ') + text);
    FPRStatus = status;
    FPRStatusText = text;
    if (m_caller.onStatus)
        m_caller.onStatus(status, text);
}

int FPRIntf::runAction(int action)
{
    // Action 3 describes the code the caller left in FPRStatus, before it is reset below.
    const int givenStatus = FPRStatus;
    TfrmFPReader &reader = form();
    FPTemplateStore &store = reader.store();
    trace(QStringLiteral("[FPR_Intf] FPReader Start"));
    // Reset to "not run", so an unknown action number returns -2 with nothing else changed.
    FPRStatus = NotRun;
    FPRLastAction = action;

    // Loading and starting verification need both callbacks. onVerify is checked first, and either
    // one missing gives NoVerifyCallback (-13) with its own text, so only the text tells a missing
    // onStatus apart.
    if (action == LoadStore || action == StartVerification) {
        const char *missing = !callbacks.onVerify   ? "An OnVerify callback routine must be supplied."
                              : !callbacks.onStatus ? "An OnStatus callback routine must be supplied."
                                                    : nullptr;
        if (missing) {
            FPRStatus = FPRCode::NoVerifyCallback;
            FPRStatusText = QLatin1String(missing);
            trace(QStringLiteral("[FPR_Intf] FPReader Done"));
            return FPRStatus;
        }
    }

    m_caller = callbacks;
    TFPRIntf block;
    block.fileName = FPRFileName;
    block.userId = FPRUserID;
    // The user name is cut to its first 20 characters.
    block.userName = FPRUserName.left(20);
    block.userIndicator = FPRUserIndicator;
    block.fingerSlot = FPRFingerSlot;
    block.callbacks = callbacks;
    // The block carries these wrappers instead of the caller's functions, so reader and store
    // reports pass through this object first.
    block.callbacks.onVerify = [this](int userId, int status) { CatchOnVerify(userId, status); };
    block.callbacks.onStatus = [this](int status, const QString &text) { CatchOnStatus(status, text); };
    block.status = givenStatus;
    block.statusText = FPRStatusText;

    // The store's own actions work on the block's file; a loaded store keeps the file it loaded.
    auto storeAction = [&](const std::function<int()> &run) {
        // A loaded store keeps its file, and an empty file name leaves the store's current one in
        // place.
        if (!store.loaded && !block.fileName.isEmpty())
            store.setFileName(block.fileName);
        store.onStatus = block.callbacks.onStatus;
        // A negative indicator is given to the store as 0.
        store.userIndicator = block.userIndicator < 0 ? 0 : block.userIndicator;
        // The returned value is not used; the outcome is read from the store's status and text.
        run();
        block.status = store.status;
        block.statusText = store.statusText;
    };

    try {
        reader.setCallbacks(block.callbacks);
        switch (action) {
        case DeleteUser:
            storeAction([&] { return store.deleteUser(block.userId, false); });
            break;
        case Enrol:
            reader.Enrol(block);
            break;
        case StatusText:
            // Describes the code the caller left in FPRStatus. For example, -19 gives "No
            // Fingerprint Reader Connected", and FPRStatus stays -19.
            block.statusText = FPRCode::describe(givenStatus);
            block.status = givenStatus;
            break;
        case LockFile:
            storeAction([&] { return store.lockFile(block.fileName); });
            break;
        case UnlockFile:
            storeAction([&] { return store.unlockFile(block.fileName); });
            break;
        case LoadStore:
            reader.FPReaderLoad(block);
            break;
        case Sequence:
            storeAction([&] { return store.sequenceAction(); });
            break;
        case Version:
            block.status = FPRCode::Success;
            block.statusText = QLatin1String(TfrmFPReader::Version);
            break;
        case ListRecords:
            storeAction([&] { return store.listRecords(); });
            break;
        case UserHasPrints:
            storeAction([&] { return store.userHasPrints(block.userId); });
            break;
        case Pack:
            storeAction([&] { return store.pack(); });
            break;
        case IsReaderConnected:
            block.status = reader.readerCount() > 0 ? FPRCode::Success : FPRCode::NoReader;
            block.statusText = block.status == FPRCode::Success ? QString() : FPRCode::message(FPRCode::NoReader);
            break;
        case IsLoaded:
            block.status = store.loaded ? FPRCode::Success : FPRCode::NotLoaded;
            block.statusText = store.loaded ? QString() : FPRCode::message(FPRCode::NotLoaded);
            break;
        case IsVerifying:
            block.status = reader.verificationActive() ? FPRCode::VerificationActive : FPRCode::VerificationInactive;
            block.statusText = FPRCode::message(block.status);
            break;
        case StartVerification:
            reader.StartVerification(block);
            break;
        case StopVerification:
            reader.StopVerification(block);
            break;
        case WipeRecord:
            storeAction([&] { return store.wipeRecord(block.userId); });
            break;
        case WipeUserId:
            storeAction([&] { return store.wipeUserId(block.userId); });
            break;
        case RestoreUser:
            storeAction([&] { return store.deleteUser(block.userId, true); });
            break;
        // An unknown action has still had its callbacks set on the reader, but copies nothing back
        // and keeps the earlier text.
        default:
            trace(QStringLiteral("[FPR_Intf] FPReader Done"));
            return FPRStatus;
        }
        // Only these four fields come back. The user id, name and file name stay as the caller set
        // them.
        FPRUserIndicator = block.userIndicator;
        FPRFingerSlot = block.fingerSlot;
        FPRStatus = block.status;
        FPRStatusText = block.statusText;
        trace(QStringLiteral("[FPR_Intf] FPReader Done"));
    } catch (const std::exception &e) {
        FPRStatusText = QString::fromLocal8Bit(e.what());
        FPRStatus = FPRCode::Exception;
        trace(QStringLiteral("[FPR_Intf] Exception: ") + FPRStatusText, true);
        trace(QStringLiteral("[FPR_Intf] FPReader Done"));
    }
    return FPRStatus;
}
