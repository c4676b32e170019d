/*
 * Holds one program-wide reader behind FPReader, starting as the absent reader until setFPReader
 * swaps it. The absent reader's runAction records the action and status in the interface
 * variables, and it reports through onStatus when that callback is set.
 */
#include "FingerprintReader.h"

namespace {
std::unique_ptr<FingerprintReader> &current()
{
    // A function-local static built on first use, so FPReader works before any setFPReader call.
    static std::unique_ptr<FingerprintReader> reader = std::make_unique<AbsentFingerprintReader>();
    return reader;
}
} // namespace

int AbsentFingerprintReader::runAction(int action)
{
    FPRLastAction = action;
    FPRStatusText.clear();
    switch (action) {
    case LoadStore:
    case StopVerification:
        FPRStatus = Success;
        break;
    case IsReaderConnected:
    case StartVerification:
    case Enrol:
        FPRStatus = NoReader;
        FPRStatusText = QStringLiteral("No Fingerprint Reader Connected");
        if (callbacks.onStatus)
            callbacks.onStatus(FPRStatus, FPRStatusText);
        break;
    default:
        FPRStatus = NoReader;
        break;
    }
    return FPRStatus;
}

FingerprintReader &FPReader()
{
    return *current();
}

void setFPReader(std::unique_ptr<FingerprintReader> reader)
{
    // A null argument installs a fresh absent reader, so FPReader never dereferences null.
    current() = reader ? std::move(reader) : std::make_unique<AbsentFingerprintReader>();
}
