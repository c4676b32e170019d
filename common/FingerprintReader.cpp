#include "FingerprintReader.h"

namespace {
std::unique_ptr<FingerprintReader> &current()
{
    static std::unique_ptr<FingerprintReader> reader = std::make_unique<AbsentFingerprintReader>();
    return reader;
}
} // namespace

int AbsentFingerprintReader::runAction(int action)
{
    switch (action) {
    case LoadStore:
    case StopVerification:
        return Success;
    case IsReaderConnected:
    case StartVerification:
        if (m_callbacks.onStatus)
            m_callbacks.onStatus(NoReader);
        return NoReader;
    default:
        return NoReader;
    }
}

FingerprintReader &FPReader()
{
    return *current();
}

void setFPReader(std::unique_ptr<FingerprintReader> reader)
{
    current() = reader ? std::move(reader) : std::make_unique<AbsentFingerprintReader>();
}
