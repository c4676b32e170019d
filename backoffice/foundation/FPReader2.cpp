/*
 * Builds and runs the fingerprint reader form, which serves the load, verify and enrol actions
 * over one parameter block each. Each action records its outcome in the template store's status
 * and copies it back into the block. A one-second timer and the device's add and remove events
 * watch the reader's connection and report each change once. Verification rebuilds a gallery from
 * the cache, most recently used first, and maps the device's match indexes back to a user.
 * Enrolment holds the store's lock for the whole modal dialog, takes one confirming sample against
 * every stored template plus the new one, and lets the store decide between a duplicate and a
 * save.
 */
#include "FPReader2.h"

#include "DialogHook.h"
#include "platform/HostInfo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Text colours: navy for a waiting instruction, green for a finished capture or a successful
// enrolment, red for the status line.
const QColor Navy(0, 0, 128);
const QColor Green(0, 128, 0);
const QColor Red(200, 0, 0);

} // namespace

// The form takes sole ownership of the device; every device signal is connected here, so events
// arrive on the user-interface thread through the event loop.
TfrmFPReader::TfrmFPReader(std::unique_ptr<FPDevice> device, QWidget *parent) : QDialog(parent), m_device(std::move(device))
{
    setObjectName(QStringLiteral("frmFPReader"));
    setWindowTitle(QStringLiteral("Fingerprint Reader"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(500, 267);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 10, 14, 10);
    lblDispmsg = new QLabel(this);
    lblDispmsg->setObjectName(QStringLiteral("lblDispmsg"));
    QFont heading = lblDispmsg->font();
    heading.setPointSize(heading.pointSize() + 3);
    heading.setBold(true);
    lblDispmsg->setFont(heading);
    lblDispmsg->setWordWrap(true);
    outer->addWidget(lblDispmsg);

    auto *middle = new QHBoxLayout;
    auto *picturePanel = new QFrame(this);
    picturePanel->setObjectName(QStringLiteral("pnlImage"));
    picturePanel->setFrameShape(QFrame::StyledPanel);
    picturePanel->setStyleSheet(QStringLiteral("#pnlImage { background: white; }"));
    picturePanel->setFixedSize(96, 112);
    auto *pictureLayout = new QVBoxLayout(picturePanel);
    pictureLayout->setContentsMargins(2, 2, 2, 2);
    fpImage = new QLabel(picturePanel);
    fpImage->setObjectName(QStringLiteral("fpImage"));
    fpImage->setAlignment(Qt::AlignCenter);
    fpImage->setScaledContents(false);
    pictureLayout->addWidget(fpImage);
    middle->addWidget(picturePanel);

    auto *texts = new QVBoxLayout;
    lblMsg = new QLabel(QStringLiteral("Place your finger on the fingerprint device."), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    QFont instruction = lblMsg->font();
    instruction.setPointSize(instruction.pointSize() + 1);
    lblMsg->setFont(instruction);
    texts->addWidget(lblMsg);
    lblStatusMsg = new QLabel(this);
    lblStatusMsg->setObjectName(QStringLiteral("lblStatusMsg"));
    lblStatusMsg->setWordWrap(true);
    texts->addWidget(lblStatusMsg);
    texts->addStretch();
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 5);
    pbProgress->setTextVisible(false);
    texts->addWidget(pbProgress);
    middle->addLayout(texts, 1);
    outer->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnRetry = new QPushButton(QStringLiteral("Retry"), this);
    btnDone = new QPushButton(QStringLiteral("Done"), this);
    btnEnrolNext = new QPushButton(QStringLiteral("Enrol Next Finger"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnRetry->setObjectName(QStringLiteral("btnRetry"));
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnEnrolNext->setObjectName(QStringLiteral("btnEnrolNext"));
    // With auto-default off, no button becomes the dialog's default when it takes focus, so Enter
    // does not press Cancel or Retry by accident.
    for (QPushButton *b : {btnCancel, btnRetry, btnDone, btnEnrolNext})
        b->setAutoDefault(false);
    // "Done" stands alone in the middle of the row once the others are hidden.
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnRetry);
    buttons->addWidget(btnDone);
    buttons->addWidget(btnEnrolNext);
    buttons->addStretch();
    outer->addLayout(buttons);
    connect(btnDone, &QPushButton::clicked, this, &TfrmFPReader::btnDoneClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmFPReader::btnCancelClick);
    connect(btnRetry, &QPushButton::clicked, this, &TfrmFPReader::btnRetryClick);
    // "Enrol Next Finger" runs the same slot as Retry: it clears the progress and restarts the
    // device's enrolment capture.
    connect(btnEnrolNext, &QPushButton::clicked, this, &TfrmFPReader::btnRetryClick);

    tmrConnected = new QTimer(this);
    tmrConnected->setObjectName(QStringLiteral("tmrConnected"));
    // The timer is only configured here; it first starts at the end of tmrConnectedTimer, which
    // FPReaderLoad calls after a successful load.
    tmrConnected->setInterval(1000);
    connect(tmrConnected, &QTimer::timeout, this, &TfrmFPReader::tmrConnectedTimer);

    FPDevice *d = m_device.get();
    connect(d, &FPDevice::fingerTouched, this, &TfrmFPReader::onFingerTouched);
    connect(d, &FPDevice::fingerGone, this, &TfrmFPReader::onFingerGone);
    connect(d, &FPDevice::captured, this, &TfrmFPReader::onCaptured);
    connect(d, &FPDevice::matched, this, &TfrmFPReader::onMatched);
    connect(d, &FPDevice::enrolStage, this, &TfrmFPReader::onEnrolStage);
    connect(d, &FPDevice::sampleRefused, this, &TfrmFPReader::onSampleRefused);
    connect(d, &FPDevice::enrolled, this, &TfrmFPReader::onEnrolled);
    connect(d, &FPDevice::enrolFailed, this, &TfrmFPReader::onEnrolFailed);
    connect(d, &FPDevice::captureFailed, this, &TfrmFPReader::onCaptureFailed);
    connect(d, &FPDevice::readerAdded, this, &TfrmFPReader::onReaderAdded);
    connect(d, &FPDevice::readerRemoved, this, &TfrmFPReader::onReaderRemoved);
}

// Closing stops any capture still running and gives back the store's lock, so a form destroyed
// mid-action leaves neither behind.
TfrmFPReader::~TfrmFPReader()
{
    m_store.trace(QStringLiteral("FPReader Close"));
    m_device->stopCapture();
    m_store.releaseLock();
}

// Every reported status is first recorded in the store, so a later action that copies the store's
// status into its block sees it too.
void TfrmFPReader::report(int code, const QString &text)
{
    m_store.setStatus(code, text);
    if (m_callbacks.onStatus)
        m_callbacks.onStatus(code, text);
}

// Only a failure is passed on; a store left at Success stays silent.
void TfrmFPReader::reportStore()
{
    if (m_store.status != FPRCode::Success)
        report(m_store.status, m_store.statusText);
}

int TfrmFPReader::readerCount() const
{
    return m_device->readerCount();
}

// Reduces the device's description to a short name for trace lines, e.g. "Fingerprint Scanner, U4
// Fingerprint Reader" loses its 20-character prefix to become "U4 Fingerprint Reader", then
// everything from "Fingerprint Reader" on, leaving "U4".
QString TfrmFPReader::readerName(const QString &description)
{
    QString name = description.trimmed();
    if (name.startsWith(QLatin1String("Fingerprint Scanner,")))
        name = name.mid(20).trimmed();
    const qsizetype reader = name.indexOf(QLatin1String("Fingerprint Reader"));
    if (reader >= 0)
        name = name.left(reader).trimmed();
    return name;
}

// ---- Loading (action 6) ----

void TfrmFPReader::FPReaderLoad(TFPRIntf &block)
{
    // While loading is set, the timer and the reader events return at once, so nothing reports
    // before the callbacks are checked.
    m_store.loading = true;
    block.userIndicator = 0;
    block.fingerSlot = 0;
    m_callbacks = block.callbacks;
    m_store.onStatus = m_callbacks.onStatus;
    m_store.computerName = HostInfo::computerName();
    m_store.trace(QString(44, QLatin1Char('-')));
    m_store.trace(QStringLiteral("FPReaderLoad: FPReader V") + QLatin1String(Version));
    m_store.trace(QSysInfo::prettyProductName());
    m_store.trace(QStringLiteral("  File: ") + block.fileName);
    m_store.setStatus(FPRCode::Success);

    // Each refusal clears the loading flag, reports through whatever status callback exists and
    // copies the store's status into the block.
    auto refuse = [&](int code) {
        m_store.loading = false;
        report(code, FPRCode::message(code));
        block.status = m_store.status;
        block.statusText = m_store.statusText;
    };
    // The checks run in this order: a second load is refused as AlreadyLoaded even when its file
    // name or callbacks are also missing.
    if (m_store.loaded)
        return refuse(FPRCode::AlreadyLoaded);
    if (block.fileName.trimmed().isEmpty())
        return refuse(FPRCode::NoFileName);
    if (!block.callbacks.onVerify)
        return refuse(FPRCode::NoVerifyCallback);
    if (!block.callbacks.onStatus)
        return refuse(FPRCode::NoStatusCallback);

    setFixedSize(500, 267);
    // load returning true may still leave a non-success status (reportStore passes those on);
    // false reports the store's status unconditionally.
    if (m_store.load(block.fileName, m_cache))
        reportStore();
    else
        report(m_store.status, m_store.statusText);
    // Must be cleared before tmrConnectedTimer, which returns at once while loading is set and
    // would then never start the watch.
    m_store.loading = false;
    if (m_store.loaded) {
        // The reader check reports through the callbacks; the load's own status stays.
        const int status = m_store.status;
        const QString text = m_store.statusText;
        m_store.trace(QStringLiteral("Before tmrConnectedTimer"));
        // checkReader overwrites the store's status with ReaderConnected or NoReader; saving and
        // restoring it keeps the load's own result for the block.
        tmrConnectedTimer();
        m_store.setStatus(status, text);
    }
    block.status = m_store.status;
    block.statusText = m_store.statusText;
}

// ---- Watching the reader ----

void TfrmFPReader::tmrConnectedTimer()
{
    if (m_store.loading)
        return;
    // The timer is stopped during the check and restarted afterwards, so the next check comes a
    // full second after this one ends; while verifying it stays stopped.
    tmrConnected->stop();
    checkReader();
    if (!m_verifying)
        tmrConnected->start();
}

void TfrmFPReader::checkReader()
{
    // The state starts Unknown, so the first check always reports either way; after that only a
    // change reports, e.g. connected, connected, removed gives one connect and one disconnect.
    const bool connected = readerCount() > 0;
    if (connected && m_readerState != ReaderState::Connected) {
        m_readerState = ReaderState::Connected;
        m_store.setStatus(FPRCode::ReaderConnected, FPRCode::message(FPRCode::ReaderConnected));
        m_store.trace(QStringLiteral("FPReader Connected"));
        // A dedicated connect callback takes priority; only without one is the change sent as a
        // status code.
        if (m_callbacks.onReaderConnect)
            m_callbacks.onReaderConnect();
        else if (m_callbacks.onStatus)
            m_callbacks.onStatus(FPRCode::ReaderConnected, FPRCode::message(FPRCode::ReaderConnected));
    } else if (!connected && m_readerState != ReaderState::Disconnected) {
        m_readerState = ReaderState::Disconnected;
        m_store.setStatus(FPRCode::NoReader, FPRCode::message(FPRCode::NoReader));
        m_store.trace(QStringLiteral("FPReader Disconnected"));
        if (m_callbacks.onReaderDisconnect)
            m_callbacks.onReaderDisconnect();
        else if (m_callbacks.onStatus)
            m_callbacks.onStatus(FPRCode::NoReader, FPRCode::message(FPRCode::NoReader));
    }
}

void TfrmFPReader::onReaderAdded()
{
    // During enrolment connection changes are ignored; the periodic watch is stopped then as well.
    if (m_store.loading || m_enrolling)
        return;
    checkReader();
}

void TfrmFPReader::onReaderRemoved()
{
    // A removal while another reader is still attached changes nothing and is not reported.
    if (m_store.loading || m_enrolling || readerCount() > 0)
        return;
    checkReader();
}

// ---- Verification (actions 15 and 16) ----

void TfrmFPReader::StartVerification(TFPRIntf &block)
{
    // While loading, the call returns without touching the block, so its status keeps whatever the
    // caller put there.
    if (m_store.loading)
        return;
    m_store.setStatus(FPRCode::Success);
    m_store.trace(QStringLiteral("StartVerification"));
    if (readerCount() == 0) {
        m_store.setStatus(FPRCode::NoReader, FPRCode::message(FPRCode::NoReader));
    } else if (!m_store.loaded) {
        m_store.setStatus(FPRCode::NotLoaded, FPRCode::message(FPRCode::NotLoaded));
    } else {
        // The connection watch stays stopped while verifying; StopVerification restarts it.
        tmrConnected->stop();
        m_store.trace(QStringLiteral("StartVerification - Pre GetSeq"));
        qint32 sequence = 0;
        bool ready = m_store.readSequence(sequence);
        // The cache is re-read only when it has been invalidated or the file's sequence number
        // differs from the one it was read at.
        if (ready && (!m_cache.valid || sequence != m_cache.sequence)) {
            m_store.trace(QStringLiteral("StartVerification - Pre LoadData"));
            ready = m_store.readCache(m_cache, false, false);
        }
        if (!ready) {
            reportStore();
        } else {
            m_store.trace(QStringLiteral("StartVerification - Pre StartCapture"));
            m_verifying = true;
            startIdentify();
            // Success is set after startIdentify, overwriting whatever status the capture start
            // left, so the block reports a running verification.
            m_store.setStatus(FPRCode::Success);
            m_store.trace(QStringLiteral("StartVerification - Done"));
        }
    }
    block.status = m_store.status;
    block.statusText = m_store.statusText;
}

void TfrmFPReader::StopVerification(TFPRIntf &block)
{
    if (m_store.loading)
        return;
    if (!m_store.loaded) {
        m_store.setStatus(FPRCode::NotLoaded, FPRCode::message(FPRCode::NotLoaded));
    } else {
        m_device->stopCapture();
        m_verifying = false;
        tmrConnected->start();
        m_store.setStatus(FPRCode::Success);
    }
    block.status = m_store.status;
    block.statusText = m_store.statusText;
}

// The gallery's order fixes the meaning of the device's match indexes: index i in a later
// onMatched refers to m_gallery[i].
void TfrmFPReader::startIdentify()
{
    // The gallery lists every template of the cache, the most recently used record first.
    m_gallery.clear();
    for (int index : m_cache.mostRecentFirst())
        for (const QByteArray &t : std::as_const(m_cache.entries[index].templates))
            if (!t.isEmpty())
                m_gallery << t;
    // Empty templates are left out, so a gallery index need not equal a template's position in its
    // record.
    m_device->startMatch(m_gallery);
}

void TfrmFPReader::onFingerTouched()
{
    // A touch re-arms the gone handling, so each touch yields at most one gone callback.
    m_fingerHandled = false;
    if (m_callbacks.onFingerTouch)
        m_callbacks.onFingerTouch();
}

void TfrmFPReader::onFingerGone()
{
    // m_fingerHandled starts true, so a gone event with no touch before it, or a repeat, is
    // ignored.
    if (m_fingerHandled)
        return;
    m_fingerHandled = true;
    if (m_callbacks.onFingerGone)
        m_callbacks.onFingerGone();
    fpImage->clear();
}

void TfrmFPReader::onCaptured(const QImage &picture)
{
    m_store.trace(QStringLiteral("  CaptureComplete ") + (m_verifying ? QStringLiteral("Verification active") : QStringLiteral("Verification inactive")));
    // The reader name is refreshed on each capture and used in later verify trace lines.
    m_readerName = readerName(m_device->readerDescription());
    // The captured picture is shown only during enrolment; verification never displays it.
    if (m_enrolling && !picture.isNull())
        fpImage->setPixmap(QPixmap::fromImage(picture.scaled(fpImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    showInstruction(FPRCode::message(FPRCode::RemoveFinger), Green);
}

void TfrmFPReader::onMatched(const QVector<int> &indexes)
{
    // Nothing may leave a device event by an exception: it becomes status -12, told once, with the lock
    // given back.
    if (m_enrolling) {
        // During enrolment a match counts only for the confirming sample, taken after onEnrolled
        // set m_templateComplete; matches during the stages are ignored.
        if (m_templateComplete && !m_store.guard([&] {
                confirmed(indexes);
                return true;
            }))
            closeEnrolment(QDialog::Rejected); // the enrolment's end reports the status
        return;
    }
    if (m_verifying && !m_store.guard([&] {
            identified(indexes);
            return true;
        }))
        reportStore();
}

void TfrmFPReader::identified(const QVector<int> &indexes)
{
    // Indexes are turned into template contents straight away, since the gallery is rebuilt by
    // startIdentify at the end of this method; out-of-range indexes are dropped.
    QSet<QByteArray> matchedTemplates;
    for (int i : indexes)
        if (i >= 0 && i < m_gallery.size())
            matchedTemplates.insert(m_gallery[i]);

    // A match with no reader attached is reported as NoReader and no user is looked up.
    if (readerCount() == 0) {
        m_store.trace(QStringLiteral("Verification and no FP Reader connected"), true);
        report(FPRCode::NoReader, FPRCode::message(FPRCode::NoReader));
        return;
    }
    // Without the lock the finger is still identified; only the last-use time is not written.
    FPTemplateStore::HeldLock lock(m_store);
    const bool locked = bool(lock);
    // The lock is released on every path before any callback runs, so a callback may start its own
    // action against the store.
    auto finish = [&] { lock.release(); };
    qint32 sequence = 0;
    if (!m_store.readSequence(sequence)) {
        m_store.trace(QStringLiteral("Verification GetSeq failed:- File ") + m_store.fileName(), true);
        finish();
        reportStore();
        return;
    }
    // The cache is refreshed here as well, since another process may have changed the file between
    // the capture start and the match.
    if (!m_cache.valid || sequence != m_cache.sequence) {
        if (!m_store.readCache(m_cache, false, false)) {
            m_store.trace(QStringLiteral("Verification LoadData Failed: Status ") + QString::number(m_store.status) + QLatin1Char(' ') + m_store.statusText,
                          true);
            finish();
            reportStore();
            return;
        }
    }
    int userId = -1;
    int record = -1;
    if (!matchedTemplates.isEmpty()) {
        // The search runs most recently used first and stops at the first record holding any
        // matched template, so a template in two records resolves to the more recent one.
        for (int index : m_cache.mostRecentFirst()) {
            const FPRecord &r = m_cache.entries[index];
            if (std::any_of(r.templates.begin(), r.templates.end(), [&](const QByteArray &t) { return matchedTemplates.contains(t); })) {
                record = index;
                userId = r.firstUserId();
                break;
            }
        }
    }
    // The slot is always 0 here and appears only in trace lines.
    const int slot = 0;
    if (locked && userId != -1) {
        if (!m_store.markUsed(m_cache, record)) {
            m_store.trace(QStringLiteral(" Verify Update failed: Code ") + QString::number(userId) + QLatin1Char('(') + QString::number(slot) + QLatin1Char(')'),
                          true);
            m_store.trace(QStringLiteral(" Error message: ") + m_store.statusText, true);
            // A failed update invalidates the cache so the next verification re-reads the file;
            // only a negative status is reported.
            m_cache.valid = false;
            // The user is still identified when the last-use time could not be written; the
            // onVerify callback below runs anyway.
            if (m_store.status < FPRCode::Success)
                report(m_store.status, m_store.statusText);
        }
    }
    finish();
    if (userId != -1) {
        m_store.trace(m_readerName + QStringLiteral(" Verify successful Code: ") + QString::number(userId) + QLatin1Char('(') + QString::number(slot) +
                      QLatin1Char(')'));
        m_store.setStatus(FPRCode::Success);
        if (m_callbacks.onVerify)
            m_callbacks.onVerify(userId, FPRCode::Success);
    } else {
        m_store.trace(m_readerName + QStringLiteral(" Verify failed (") + QString::number(slot) + QLatin1Char(')'));
        report(FPRCode::VerifyFailed, FPRCode::message(FPRCode::VerifyFailed));
    }
    // The capture goes on for the next finger, unless a callback has stopped it meanwhile.
    if (m_verifying && !m_enrolling)
        startIdentify();
}

// Enrolment waits for Retry after a failed capture; verification retries on its own one second
// later.
void TfrmFPReader::onCaptureFailed(const QString &reason)
{
    if (readerCount() == 0)
        return; // the removal reports itself
    m_store.trace(QStringLiteral("Capture failed: ") + reason, true);
    if (m_enrolling) {
        showStatusLine(FPRCode::message(FPRCode::EnrolFailed), Red);
        btnRetry->setEnabled(true);
        return;
    }
    if (m_verifying)
        QTimer::singleShot(1000, this, [this] {
            // The conditions are checked again when the timer fires, since verification may have
            // been stopped or enrolment started in the meantime.
            if (m_verifying && !m_enrolling && readerCount() > 0)
                startIdentify();
        });
}

// ---- Enrolment (action 2) ----

void TfrmFPReader::showInstruction(const QString &text, const QColor &colour)
{
    lblMsg->setText(text);
    QPalette p = lblMsg->palette();
    p.setColor(QPalette::WindowText, colour);
    lblMsg->setPalette(p);
}

void TfrmFPReader::showStatusLine(const QString &text, const QColor &colour)
{
    lblStatusMsg->setText(text);
    QPalette p = lblStatusMsg->palette();
    p.setColor(QPalette::WindowText, colour);
    lblStatusMsg->setPalette(p);
}

// Enrolment runs as a modal dialog inside this call; the verification state, the suppression flag
// and the confirmation flag are saved first and put back when it ends.
void TfrmFPReader::Enrol(TFPRIntf &block)
{
    if (m_store.loading)
        return;
    // A second Enrol while the dialog is open, e.g. from a callback, is refused without disturbing
    // the one running.
    if (m_enrolling) {
        block.status = FPRCode::ConcurrentEnrolment;
        block.statusText = FPRCode::message(FPRCode::ConcurrentEnrolment);
        m_store.setStatus(block.status, block.statusText);
        return;
    }
    const bool wasVerifying = m_verifying;
    const bool wasSuppressed = m_suppressEvents;
    const bool wasComplete = m_templateComplete;
    m_enrolling = true;
    m_suppressEvents = true;
    block.userIndicator = 0;
    block.fingerSlot = 0;
    m_callbacks = block.callbacks;
    m_store.onStatus = m_callbacks.onStatus;
    m_store.userIndicator = block.userIndicator;
    m_store.setStatus(FPRCode::Success);
    m_store.trace(QStringLiteral("Enrolment: Code ") + QString::number(block.userId) + QStringLiteral(" (") + QString::number(block.userIndicator) +
                  QLatin1Char(')'));
    if (!block.statusText.isEmpty())
        m_store.trace(QStringLiteral("  Message: ") + block.statusText);
    m_store.trace(QStringLiteral("  File : ") + m_store.fileName());

    // end gives back the flags set just above and reports the reason once; no capture has been
    // stopped yet on these paths.
    auto end = [&](int code, const QString &text) {
        m_enrolling = false;
        m_suppressEvents = wasSuppressed;
        report(code, text);
        block.status = code;
        block.statusText = text;
    };
    // Checked in this order: no reader, then not loaded, then a user id of zero or less.
    if (readerCount() == 0)
        return end(FPRCode::NoReader, FPRCode::message(FPRCode::NoReader));
    if (!m_store.loaded)
        return end(FPRCode::NotLoaded, FPRCode::message(FPRCode::NotLoaded));
    if (block.userId <= 0)
        return end(FPRCode::NoUserId, FPRCode::message(FPRCode::NoUserId));
    // The lock is held for the whole dialog and given back however it ends, an exception included.
    int result = QDialog::Rejected;
    bool lockRefused = false;
    // The guard returns false both when the lock is refused and when the cache cannot be read;
    // lockRefused tells the two apart.
    const bool ran = m_store.guard([&] {
        FPTemplateStore::HeldLock lock(m_store);
        if (!lock) {
            lockRefused = true;
            return false;
        }
        m_enrolUser = block.userId;
        m_enrolIndicator = block.userIndicator;
        m_enrolSlot = block.fingerSlot;
        // The caller's status text, when given, becomes the dialog's heading; otherwise the
        // heading names the user, cut to 20 characters.
        const QString heading = !block.statusText.isEmpty()
                                    ? block.statusText
                                    : QStringLiteral("Enrolment for \"") + block.userName.left(20) + QStringLiteral("\" in progress");
        tmrConnected->stop();
        // Any verification capture is stopped before the enrolment capture starts; it is restarted
        // after the dialog if it ran before.
        m_device->stopCapture();
        m_verifying = false;
        btnRetry->setEnabled(false);
        showStatusLine(QString(), Red);
        showInstruction(FPRCode::message(FPRCode::PlaceFinger), Navy);

        if (!m_store.readCache(m_cache, false, true))
            return false;
        lblDispmsg->setText(heading);
        m_templateComplete = false;
        m_newTemplate.clear();
        // A device reporting zero stages still gets one, keeping the progress bar's maximum of
        // m_stages + 1 above the stage count.
        m_stages = qMax(1, m_device->enrolStages());
        m_store.setStatus(FPRCode::Success);
        startEnrolCapture();
        pbProgress->setValue(0);
        m_store.trace(QStringLiteral("  Before ShowModal"));
        // runModal returns only when the dialog is done, through Done, Cancel or closeEnrolment;
        // its result keeps QDialog::Rejected unless it returns otherwise.
        result = runModal(*this);
        m_store.trace(QStringLiteral("  After Showmodal"));
        m_device->stopCapture();
        m_store.trace(QStringLiteral("  After StopCapture"));
        fpImage->clear();
        return true;
    });
    if (lockRefused)
        return end(m_store.status, m_store.statusText);
    if (!ran) {
        // The cache could not be read, or the work threw: told once, the lock already given back.
        m_device->stopCapture();
        m_enrolling = false;
        m_suppressEvents = wasSuppressed;
        m_cache.valid = false;
        reportStore();
        block.status = m_store.status;
        block.statusText = m_store.statusText;
        // The connection watch restarts only when verification was not running; otherwise it stays
        // stopped, as during verification.
        if (!wasVerifying)
            tmrConnected->start();
        return;
    }
    m_store.trace(QStringLiteral("  Before status restore"));
    m_enrolling = false;
    m_suppressEvents = wasSuppressed;
    m_templateComplete = wasComplete;
    // Anything the dialog stored changed the file: the cache of verification is read again.
    m_cache.valid = false;
    // A status the dialog already set, such as a store failure or EnrolCancelled from the Cancel
    // button, is kept; only a rejected dialog with a Success status becomes EnrolCancelled.
    if (result != QDialog::Accepted && m_store.status == FPRCode::Success)
        m_store.setStatus(FPRCode::EnrolCancelled, FPRCode::message(FPRCode::EnrolCancelled));
    const int status = m_store.status;
    const QString text = m_store.statusText;
    if (wasVerifying) {
        // Verification was running before (the login's): it runs again, whatever the dialog's end.
        m_store.trace(QStringLiteral("  Verification ON"));
        // A copy is used so the restarted verification's Success does not overwrite the block; its
        // status reaches the block only when it fails.
        TFPRIntf again = block;
        StartVerification(again);
        if (again.status != FPRCode::Success) {
            report(again.status, again.statusText);
            block.status = again.status;
            block.statusText = again.statusText;
            m_store.trace(QStringLiteral("Enrolment Done"));
            return;
        }
    } else {
        m_store.trace(QStringLiteral("  Verification OFF"));
        tmrConnected->start();
    }
    // The enrolment's own status is put back, since restarting verification overwrote it in the
    // store.
    m_store.setStatus(status, text);
    if (status != FPRCode::Success)
        report(status, text);
    block.status = status;
    block.statusText = text;
    m_store.trace(QStringLiteral("Enrolment Done"));
}

void TfrmFPReader::startEnrolCapture()
{
    // Each capture start, the first and every retry, drops any template from an earlier attempt.
    m_templateComplete = false;
    m_newTemplate.clear();
    m_device->startEnrol();
}

void TfrmFPReader::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    btnEnrolNext->hide();
    btnDone->hide();
    btnCancel->show();
    btnRetry->show();
    btnRetry->setEnabled(false);
    // The bar counts the stages plus the confirming sample, e.g. 4 stages give a maximum of 5:
    // stages fill 0 to 4, onEnrolled sets 4, success sets 5.
    pbProgress->setMaximum(m_stages + 1);
    pbProgress->setValue(0);
    showInstruction(lblMsg->text(), Navy);
}

void TfrmFPReader::onEnrolStage(int completed)
{
    if (!m_enrolling)
        return;
    m_store.trace(QStringLiteral("  Enrol Cycle"));
    // Capped at m_stages so the last step stays reserved for the confirmation.
    pbProgress->setValue(qMin(completed, m_stages));
    showStatusLine(QString(), Red);
    showInstruction(FPRCode::message(FPRCode::PlaceFinger), Navy);
}

void TfrmFPReader::onSampleRefused(const QString &reason)
{
    if (m_enrolling)
        showStatusLine(reason, Red);
}

void TfrmFPReader::onEnrolFailed(const QString &reason)
{
    if (!m_enrolling)
        return;
    m_store.trace(QStringLiteral("  Enrolment failed: ") + reason);
    showStatusLine(FPRCode::message(FPRCode::EnrolFailed), Red);
    btnRetry->setEnabled(true);
}

void TfrmFPReader::onEnrolled(const QByteArray &fingerTemplate)
{
    if (!m_enrolling)
        return;
    // The template is complete: one more sample must match it before anything is stored. The same
    // sample is compared with every stored template (deleted ones too), the newest first, so that a
    // finger already enrolled is found.
    m_newTemplate = fingerTemplate;
    m_templateComplete = true;
    pbProgress->setValue(m_stages);
    showInstruction(FPRCode::message(FPRCode::PlaceFinger), Navy);
    // The gallery is filled between the two rebuildKeys calls, so its order comes from the keys
    // built with true; the second call puts the cache's keys back to their default.
    m_cache.rebuildKeys(true);
    m_gallery.clear();
    for (int index : m_cache.mostRecentFirst())
        for (const QByteArray &t : std::as_const(m_cache.entries[index].templates))
            if (!t.isEmpty())
                m_gallery << t;
    m_cache.rebuildKeys();
    // The new template goes last, so a confirming sample that matches only itself gives the index
    // of the final gallery entry.
    m_gallery << m_newTemplate;
    m_device->startMatch(m_gallery);
}

void TfrmFPReader::confirmed(const QVector<int> &indexes)
{
    m_store.trace(QStringLiteral("  Enrol Cycle"));
    // Cleared first, so any further match is ignored until a new template is complete.
    m_templateComplete = false;
    // No match at all, not even against the new template, means the confirming sample failed;
    // Retry restarts the whole enrolment.
    if (indexes.isEmpty()) {
        showStatusLine(FPRCode::message(FPRCode::EnrolFailed), Red);
        btnRetry->setEnabled(true);
        return;
    }
    QSet<QByteArray> matchedTemplates;
    for (int i : indexes)
        if (i >= 0 && i < m_gallery.size())
            matchedTemplates.insert(m_gallery[i]);
    // The store decides from the matched templates whether the finger is another user's, already
    // this user's, or new, and records its status on failure.
    const FPTemplateStore::DuplicateResult duplicate = m_store.handleDuplicates(m_enrolUser, matchedTemplates, m_cache);
    switch (duplicate.outcome) {
    case FPTemplateStore::Duplicate::Failed:
    case FPTemplateStore::Duplicate::OtherUser:
        closeEnrolment(QDialog::Rejected);
        return;
    case FPTemplateStore::Duplicate::AlreadyOwn:
        m_store.trace(QStringLiteral("  Fingerprint already enrolled for this user"));
        enrolmentSucceeded();
        return;
    case FPTemplateStore::Duplicate::NewFinger:
    case FPTemplateStore::Duplicate::AddToOwn: {
        // When the finger matched a record of this user, its user ids go with the save.
        const QVector<qint32> ownIds = duplicate.ownIndex >= 0 ? m_cache.entries[duplicate.ownIndex].userIds : QVector<qint32>();
        if (!m_store.saveTemplate(m_enrolUser, m_newTemplate, ownIds, m_cache)) {
            closeEnrolment(QDialog::Rejected);
            return;
        }
        enrolmentSucceeded();
        return;
    }
    }
}

void TfrmFPReader::enrolmentSucceeded()
{
    m_store.setStatus(FPRCode::Success);
    pbProgress->setValue(pbProgress->maximum());
    showInstruction(FPRCode::message(FPRCode::EnrolSuccess), Green);
    showStatusLine(QString(), Red);
    btnCancel->hide();
    btnRetry->hide();
    btnDone->show();
    btnDone->setFocus();
}

// Closing ends the modal run in Enrol with the given result; the status already set in the store
// is kept.
void TfrmFPReader::closeEnrolment(int result)
{
    hide();
    done(result);
}

void TfrmFPReader::btnDoneClick()
{
    done(QDialog::Accepted);
}

void TfrmFPReader::btnCancelClick()
{
    // The status is set before closing so Enrol keeps EnrolCancelled instead of its own default.
    m_store.setStatus(FPRCode::EnrolCancelled, FPRCode::message(FPRCode::EnrolCancelled));
    done(QDialog::Rejected);
}

void TfrmFPReader::btnRetryClick()
{
    btnRetry->setEnabled(false);
    m_suppressEvents = true;
    pbProgress->setValue(0);
    showInstruction(FPRCode::message(FPRCode::PlaceFinger), Navy);
    showStatusLine(QString(), Red);
    // The running capture is stopped first so the device starts the enrolment afresh.
    m_device->stopCapture();
    startEnrolCapture();
}
