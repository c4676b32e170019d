#pragma once
// The fingerprint reader through libfprint 2. The first reader of the context is opened and followed
// through the context's device-added and device-removed signals. A template is the reader's serialized
// print (fp_print_serialize); a capture is an identification over the gallery (fp_device_identify),
// and an enrolment is fp_device_enroll, whose stages are reported one by one.
//
// libfprint answers on the GLib main context, which Qt's event loop runs on this platform: everything
// happens on the user-interface thread, without a thread of our own.
//
// A reader that cannot identify among several prints can still enrol: its confirming sample is then
// matched against the new print alone (fp_device_verify), so an earlier enrolment of the same finger
// for another user is not found.
//
// The library is opened when the first reader object is made, not at the program's start; without it
// (not installed, or too old) the reader object reports no readers.

#include "FPDevice.h"

#include <functional>
#include <memory>

std::unique_ptr<FPDevice> makeLibfprintDevice();

class LibfprintDevice : public FPDevice
{
    Q_OBJECT
public:
    LibfprintDevice();
    ~LibfprintDevice() override;

    int readerCount() const override;
    QString readerDescription() const override;
    int enrolStages() const override;
    void startMatch(const QVector<QByteArray> &gallery) override;
    void startEnrol() override;
    void stopCapture() override;

    // True once the reader is open and captures can start at once.
    bool isOpen() const { return m_open; }

    struct Private;

private:
    void openFirstReader();
    void run(std::function<void()> start);
    void finished();

    std::unique_ptr<Private> d;
    bool m_open = false;
    bool m_busy = false;
    std::function<void()> m_next;
};
