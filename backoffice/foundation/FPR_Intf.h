#pragma once
// FPR_Intf: the back office's fingerprint dispatcher. One entry point, runAction (FPReader), runs the
// numbered action over the interface variables and leaves its status in FPRStatus and FPRStatusText.
// Verification and status reports reach the caller through relays that first record them in the
// interface variables; the four display callbacks are passed on as they are.
//
//     setFPReader(std::make_unique<FPRIntf>([] { return makeLibfprintDevice(); }));

#include "FPDevice.h"
#include "common/FingerprintReader.h"

#include <functional>
#include <memory>

class TfrmFPReader;

class FPRIntf : public FingerprintReader
{
public:
    using DeviceFactory = std::function<std::unique_ptr<FPDevice>()>;
    explicit FPRIntf(DeviceFactory makeDevice);
    ~FPRIntf() override;

    int runAction(int action) override;

    // The reader form, made by the first action.
    TfrmFPReader &form();

private:
    void CatchOnVerify(int userId, int status);
    void CatchOnStatus(int status, const QString &text);
    void trace(const QString &message, bool error = false);

    DeviceFactory m_makeDevice;
    std::unique_ptr<TfrmFPReader> m_form;
    FingerprintCallbacks m_caller; // the relays' targets
};
