#pragma once
// The login's view of the fingerprint reader: the dispatcher's numbered actions and the callbacks
// it reports through. The reader itself plugs in behind this interface; until one is installed the
// program-wide reader is the absent one, which reports that no reader is connected.

#include <QString>
#include <functional>
#include <memory>

struct FingerprintCallbacks {
    std::function<void(int userId)> onVerify;      // a user was identified
    std::function<void()> onFingerTouch;
    std::function<void()> onFingerGone;
    std::function<void()> onReaderConnect;
    std::function<void()> onReaderDisconnect;
    std::function<void(int status)> onStatus;
};

class FingerprintReader
{
public:
    // The action codes the login runs.
    enum Action { LoadStore = 6, IsReaderConnected = 12, StartVerification = 15, StopVerification = 16 };
    // Status codes the login reacts to.
    enum Status { Success = -1, NoReader = -19 };

    virtual ~FingerprintReader() = default;

    virtual void setCallbacks(const FingerprintCallbacks &callbacks) = 0;
    virtual void setUserId(int userId) = 0;         // -1: identify any user
    virtual void setFileName(const QString &fileName) = 0;
    // Runs one action; returns its status code.
    virtual int runAction(int action) = 0;
};

// No reader attached: loading the store works, starting verification reports NoReader.
class AbsentFingerprintReader : public FingerprintReader
{
public:
    void setCallbacks(const FingerprintCallbacks &callbacks) override { m_callbacks = callbacks; }
    void setUserId(int) override {}
    void setFileName(const QString &) override {}
    int runAction(int action) override;

private:
    FingerprintCallbacks m_callbacks;
};

// The program-wide reader (the dispatcher FPReader of the login).
FingerprintReader &FPReader();
// Replaces it; nullptr puts the absent reader back.
void setFPReader(std::unique_ptr<FingerprintReader> reader);
