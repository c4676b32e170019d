#pragma once
// TfrmFPReader: the fingerprint reader form. It owns the template store and its cache, watches the
// reader's connection, identifies a touched finger against the stored templates from the most to the
// least recently used, and runs the enrolment dialog: the reader's stages, one confirming sample, the
// duplicate handling of the store and the saving of the new template.
//
// The dispatcher (FPR_Intf.h) creates it once and hands every action a parameter block; everything
// runs on the user-interface thread, the reader's events arriving through the event loop.

#include "FPDevice.h"
#include "FPTemplateStore.h"
#include "common/FingerprintReader.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The parameter block of one action.
struct TFPRIntf {
    QString fileName;
    qint32 userId = -2;
    QString userName; // at most 20 characters
    qint32 userIndicator = -1;
    qint32 fingerSlot = -1;
    FingerprintCallbacks callbacks; // verify and status are the dispatcher's relays
    qint32 status = FPRCode::NotRun;
    QString statusText;
};

class TfrmFPReader : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFPReader(std::unique_ptr<FPDevice> device, QWidget *parent = nullptr);
    ~TfrmFPReader() override;

    static constexpr const char *Version = "3.7";

    FPTemplateStore &store() { return m_store; }
    FPCache &cache() { return m_cache; }
    FPDevice &device() { return *m_device; }

    // The actions of the form; each leaves its status in the block.
    void FPReaderLoad(TFPRIntf &block);     // 6
    void Enrol(TFPRIntf &block);            // 2
    void StartVerification(TFPRIntf &block); // 15
    void StopVerification(TFPRIntf &block);  // 16
    int readerCount() const;
    bool verificationActive() const { return m_verifying; }
    bool enrolling() const { return m_enrolling; }
    // The callbacks the form reports through (taken from each block).
    void setCallbacks(const FingerprintCallbacks &callbacks) { m_callbacks = callbacks; }

    // The reader watch (tmrConnected, every second while verification is not active).
    void tmrConnectedTimer();
    QTimer *connectedTimer() const { return tmrConnected; }

    // The dialog's parts.
    QLabel *lblDispmsg = nullptr;
    QLabel *lblMsg = nullptr;
    QLabel *fpImage = nullptr;
    QLabel *lblStatusMsg = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *btnCancel = nullptr, *btnRetry = nullptr, *btnDone = nullptr, *btnEnrolNext = nullptr;

public slots:
    void btnDoneClick();
    void btnCancelClick();
    void btnRetryClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class ReaderState { Unknown, Connected, Disconnected };
    void report(int code, const QString &text);
    void reportStore();
    void checkReader();
    void startIdentify();
    void startEnrolCapture();
    void showInstruction(const QString &text, const QColor &colour);
    void showStatusLine(const QString &text, const QColor &colour);
    void enrolmentSucceeded();
    void closeEnrolment(int result);
    static QString readerName(const QString &description);

    // Reader events.
    void onFingerTouched();
    void onFingerGone();
    void onCaptured(const QImage &picture);
    void onMatched(const QVector<int> &indexes);
    void onEnrolStage(int completed);
    void onSampleRefused(const QString &reason);
    void onEnrolled(const QByteArray &fingerTemplate);
    void onEnrolFailed(const QString &reason);
    void onCaptureFailed(const QString &reason);
    void onReaderAdded();
    void onReaderRemoved();

    void identified(const QVector<int> &indexes);
    void confirmed(const QVector<int> &indexes);

    std::unique_ptr<FPDevice> m_device;
    FPTemplateStore m_store;
    FPCache m_cache;
    FingerprintCallbacks m_callbacks;
    QTimer *tmrConnected = nullptr;
    ReaderState m_readerState = ReaderState::Unknown;

    bool m_verifying = false;
    bool m_enrolling = false;
    bool m_suppressEvents = false;
    bool m_templateComplete = false;
    bool m_fingerHandled = true;
    QString m_readerName;
    // The gallery of the capture under way, and the templates of the confirming one.
    QVector<QByteArray> m_gallery;

    // The enrolment under way.
    qint32 m_enrolUser = -1;
    qint32 m_enrolIndicator = 0;
    qint32 m_enrolSlot = 0;
    QByteArray m_newTemplate;
    int m_stages = 4;
};
