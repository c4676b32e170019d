/*
 * Drives a libfprint 2 reader for the FPDevice interface, with every library call made through a
 * table of function pointers resolved by dlopen on first use. The constructor makes a context,
 * follows its device-added and device-removed signals, and opens the first reader not known to be
 * removed. When the asynchronous open finishes, m_open is set and any queued operation starts. run
 * and finished let one capture run at a time: a later request replaces the queued one and cancels
 * the running one. Each asynchronous call carries a heap Call with the shared alive flag and the
 * generation it started under, and callbacks drop results whose object is gone or whose generation
 * is stale.
 */
#include "FPLibfprint.h"

#include <QSet>
#include <dlfcn.h>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <fprint.h>
#pragma pop_macro("signals")

namespace {

// libfprint, with the GLib it brings, is opened when a reader is first looked for, not when the program
// starts: most stations have no reader, and the library's own dependencies (GIO, GUsb, NSS and more)
// would otherwise be loaded and relocated at every start. Its headers give the types; every call goes
// through this table, whose entries are looked up in the library and the libraries it loads.
#define MARQUETA_FPRINT_CALLS(X) \
    X(fp_context_new) X(fp_context_get_devices) X(fp_device_get_finger_status) X(fp_device_close) \
    X(fp_device_open) X(fp_device_open_finish) X(fp_device_is_open) X(fp_device_get_name) \
    X(fp_device_get_nr_enroll_stages) X(fp_device_has_feature) X(fp_device_identify) \
    X(fp_device_identify_finish) X(fp_device_verify) X(fp_device_verify_finish) X(fp_device_enroll) \
    X(fp_device_enroll_finish) X(fp_device_retry_quark) X(fp_print_new) X(fp_print_set_finger) \
    X(fp_print_set_username) X(fp_print_serialize) X(fp_print_deserialize) X(fp_print_equal) \
    X(fp_print_get_image) X(fp_image_get_data) X(fp_image_get_width) X(fp_image_get_height) \
    X(g_object_ref) X(g_object_unref) X(g_signal_connect_data) X(g_signal_handler_disconnect) \
    X(g_cancellable_new) X(g_cancellable_cancel) X(g_ptr_array_new) X(g_ptr_array_add) \
    X(g_ptr_array_unref) X(g_free) X(g_clear_error) X(g_error_matches) X(g_io_error_quark)

// One pointer per name in the call list, typed from the library's own declaration so a signature
// that disagrees with the headers fails to compile. All stay null until the lookup fills them.
struct Fprint {
#define MARQUETA_FPRINT_ENTRY(name) decltype(&::name) name = nullptr;
    MARQUETA_FPRINT_CALLS(MARQUETA_FPRINT_ENTRY)
#undef MARQUETA_FPRINT_ENTRY
    bool loaded = false;

    // Connects a GObject signal, as GLib's g_signal_connect macro does.
    gulong connect(gpointer instance, const char *signal, GCallback handler, gpointer data) const
    {
        // No destroy notifier and no flags are passed. The data is the reader object itself, and
        // the destructor disconnects every handler it connected.
        return g_signal_connect_data(instance, signal, handler, data, nullptr, GConnectFlags(0));
    }
};

// The library's table, opened on first use; loaded stays false when the library or one of its calls
// is missing, and the reader then reports no readers.
const Fprint &fprint()
{
    // A function-local static: the library is opened once, on the first call, and C++ guarantees
    // that initialisation runs once even with concurrent callers. The handle is never closed, so
    // the pointers stay valid for the rest of the program.
    static const Fprint table = [] {
        Fprint t;
        // RTLD_NOW resolves the library's symbols at load, so a broken install fails here rather
        // than at a later call. RTLD_LOCAL keeps its symbols out of the global namespace.
        void *library = dlopen("libfprint-2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return t;
        // Every name is looked up even after one fails. complete turns false on the first null and
        // stays false, so loaded is true only if all of them resolved. dlsym on this handle also
        // searches the libraries libfprint loaded, which is how the GLib entries are found.
        bool complete = true;
#define MARQUETA_FPRINT_LOOKUP(name) \
    t.name = reinterpret_cast<decltype(t.name)>(dlsym(library, #name)); \
    complete = complete && t.name;
        MARQUETA_FPRINT_CALLS(MARQUETA_FPRINT_LOOKUP)
#undef MARQUETA_FPRINT_LOOKUP
        t.loaded = complete;
        // A partial table is returned with loaded false. The constructor checks loaded, and the
        // other paths reach the table only through a context or device that exists only when
        // loaded is true.
        return t;
    }();
    return table;
}

// Async callbacks receive their source as a GObject; the operations here are only started on
// FpDevice objects, so the cast back holds.
FpDevice *asDevice(gpointer object)
{
    return static_cast<FpDevice *>(object);
}

// One operation's callback data. alive turns false when the reader object is gone; generation tells a
// result that is still wanted from one of a capture stopped since.
struct Call {
    // owner is only used after alive has been checked. alive is shared with Private, so it stays
    // readable after the reader object is destroyed.
    LibfprintDevice *owner;
    std::shared_ptr<bool> alive;
    quint64 generation;
    // Holds one reference to each deserialized print, in the caller's gallery order, released when
    // the Call is deleted.
    QVector<FpPrint *> gallery;
    // The raw bytes, kept so that a refused sample can restart the match with the same gallery.
    QVector<QByteArray> templates;
    // Chooses which finish function the match callback calls: identify when true, verify when
    // false.
    bool identify = true;

    // The Call is deleted by the completion callback through unique_ptr, or directly when
    // verification has no print to use. The prints therefore stay referenced until libfprint has
    // answered.
    ~Call()
    {
        for (FpPrint *p : std::as_const(gallery))
            fprint().g_object_unref(p);
    }
};

QString errorText(const GError *error)
{
    // A null error gives an empty text. enrolFailed receives such a text when serialization fails
    // without setting an error.
    return error ? QString::fromUtf8(error->message) : QString();
}

bool cancelled(const GError *error)
{
    // Separates a cancellation asked for through the cancellable (by run, stopCapture or the
    // destructor) from a real failure, so a cancelled capture reports nothing.
    return error && fprint().g_error_matches(error, fprint().g_io_error_quark(), G_IO_ERROR_CANCELLED);
}

// Returns a null image when there is no print, no image, no data, a non-positive size, or a buffer
// shorter than width × height bytes. For example, 256 × 360 needs at least 92160 bytes.
QImage pictureOf(FpPrint *print)
{
    FpImage *image = print ? fprint().fp_print_get_image(print) : nullptr;
    if (!image)
        return QImage();
    gsize length = 0;
    const guchar *data = fprint().fp_image_get_data(image, &length);
    const int width = int(fprint().fp_image_get_width(image)), height = int(fprint().fp_image_get_height(image));
    if (!data || width <= 0 || height <= 0 || length < gsize(width) * gsize(height))
        return QImage();
    // Bytes per line equal the width: one 8-bit grey byte per pixel with no padding. copy()
    // detaches from the library's buffer, which this QImage constructor only borrows.
    return QImage(data, width, height, width, QImage::Format_Grayscale8).copy();
}

} // namespace

// State shared between the reader object and the GLib callbacks, which reach it through their data
// pointer.
struct LibfprintDevice::Private {
    FpContext *context = nullptr;
    FpDevice *device = nullptr;
    GCancellable *cancellable = nullptr;
    // Bumped by every start, every stop and every removal. An operation or callback whose captured
    // value differs is stale and emits nothing.
    quint64 generation = 0;
    // Shared with every Call, so a callback that arrives after the reader object is destroyed sees
    // false and touches nothing of it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Devices that reported removed but may still be in the context's list. Counting and choosing
    // skip them, and the context's device-removed for them is not reported a second time.
    QSet<FpDevice *> removed;
    // The last PRESENT state seen, so only a change emits fingerTouched or fingerGone.
    bool fingerPresent = false;
    // Set when the reader reported a touch during the current operation. When it stays false, the
    // result handlers emit their own touched/gone pair around the result.
    bool sawFinger = false;
    gulong statusHandler = 0, removedHandler = 0, addedHandler = 0, contextRemovedHandler = 0;

    // Starts a fresh operation with a new cancellable, because a GCancellable stays cancelled once
    // cancelled and would abort the next call at once. sawFinger is cleared for the new capture.
    Call *call(LibfprintDevice *owner)
    {
        if (cancellable)
            fprint().g_object_unref(cancellable);
        cancellable = fprint().g_cancellable_new();
        sawFinger = false;
        return new Call{owner, alive, generation, {}, {}, true};
    }
};

std::unique_ptr<FPDevice> makeLibfprintDevice()
{
    return std::make_unique<LibfprintDevice>();
}


LibfprintDevice::LibfprintDevice() : d(std::make_unique<Private>())
{
    // Without the library there is no context, and so no reader to offer.
    if (!fprint().loaded)
        return;
    d->context = fprint().fp_context_new();
    // If no reader is held (none at start, or the held one was removed), the new one is opened.
    // readerAdded is emitted either way.
    d->addedHandler = fprint().connect(d->context, "device-added", G_CALLBACK(+[](FpContext *, FpDevice *device, gpointer data) {
                                           auto *self = static_cast<LibfprintDevice *>(data);
                                           if (!self->d->device)
                                               self->openFirstReader();
                                           Q_UNUSED(device);
                                           emit self->readerAdded();
                                       }),
                                       this);
    d->contextRemovedHandler = fprint().connect(d->context, "device-removed", G_CALLBACK(+[](FpContext *, FpDevice *device, gpointer data) {
                                                    auto *self = static_cast<LibfprintDevice *>(data);
                                                    // Our own reader was reported when it went; another one is reported now.
                                                    if (!self->d->removed.contains(device))
                                                        emit self->readerRemoved();
                                                    // Once the context reports the device gone, there is
                                                    // no listing left to skip it in.
                                                    self->d->removed.remove(device);
                                                }),
                                                this);
    // Opens a reader already present at start; later ones come through device-added.
    openFirstReader();
}

LibfprintDevice::~LibfprintDevice()
{
    *d->alive = false;
    if (!d->context)
        return;
    // The running operation is cancelled; its callback still arrives later and frees its Call.
    if (d->cancellable)
        fprint().g_cancellable_cancel(d->cancellable);
    if (d->device) {
        fprint().g_signal_handler_disconnect(d->device, d->statusHandler);
        fprint().g_signal_handler_disconnect(d->device, d->removedHandler);
        // Closed without a callback, since nothing is left to receive one.
        if (fprint().fp_device_is_open(d->device))
            fprint().fp_device_close(d->device, nullptr, nullptr, nullptr);
        fprint().g_object_unref(d->device);
    }
    if (d->cancellable)
        fprint().g_object_unref(d->cancellable);
    // The context's handlers are disconnected before the context is released, so none of its
    // signals reaches this object afterwards.
    fprint().g_signal_handler_disconnect(d->context, d->addedHandler);
    fprint().g_signal_handler_disconnect(d->context, d->contextRemovedHandler);
    fprint().g_object_unref(d->context);
}

void LibfprintDevice::openFirstReader()
{
    if (d->device || !d->context)
        return;
    GPtrArray *devices = fprint().fp_context_get_devices(d->context);
    // The first enumeration reports each reader through device-added while it runs, and that handler
    // may have opened one already.
    if (d->device)
        return;
    // The first listed device not in removed is chosen.
    FpDevice *chosen = nullptr;
    for (guint i = 0; devices && i < devices->len && !chosen; ++i) {
        auto *candidate = static_cast<FpDevice *>(g_ptr_array_index(devices, i));
        if (!d->removed.contains(candidate))
            chosen = candidate;
    }
    if (!chosen)
        return;
    // Takes a reference of its own, released on removal or in the destructor.
    d->device = asDevice((fprint().g_object_ref)(chosen));
    d->fingerPresent = false;
    // notify::finger-status fires on any change of the status flags. Only a change of the PRESENT
    // bit emits, so fingerTouched and fingerGone alternate.
    d->statusHandler = fprint().connect(d->device, "notify::finger-status", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer data) {
                                            auto *self = static_cast<LibfprintDevice *>(data);
                                            Private *p = self->d.get();
                                            if (!p->device)
                                                return;
                                            const bool present = fprint().fp_device_get_finger_status(p->device) & FP_FINGER_STATUS_PRESENT;
                                            if (present == p->fingerPresent)
                                                return;
                                            p->fingerPresent = present;
                                            if (present) {
                                                p->sawFinger = true;
                                                emit self->fingerTouched();
                                            } else {
                                                emit self->fingerGone();
                                            }
                                        }),
                                        this);
    // The reader is dropped at once. The generation bump makes any pending result stale. m_open,
    // m_busy and m_next are cleared so the next reader starts closed and idle. The next reader in
    // the context, if any, is opened before readerRemoved is emitted.
    d->removedHandler = fprint().connect(d->device, "removed", G_CALLBACK(+[](FpDevice *device, gpointer data) {
                                             auto *self = static_cast<LibfprintDevice *>(data);
                                             Private *p = self->d.get();
                                             // Recorded so that this device is not chosen or
                                             // counted again, and so the context's own
                                             // device-removed does not report it twice.
                                             p->removed.insert(device);
                                             ++p->generation;
                                             self->m_open = false;
                                             self->m_busy = false;
                                             self->m_next = nullptr;
                                             fprint().g_signal_handler_disconnect(device, p->statusHandler);
                                             fprint().g_signal_handler_disconnect(device, p->removedHandler);
                                             // A removed reader is closed so that the context lets it go.
                                             fprint().fp_device_close(device, nullptr, nullptr, nullptr);
                                             fprint().g_object_unref(p->device);
                                             p->device = nullptr;
                                             self->openFirstReader();
                                             emit self->readerRemoved();
                                         }),
                                         this);
    // The open callback checks that the device is still the one it opened, since a removal may
    // have replaced it in the meantime.
    auto *call = new Call{this, d->alive, d->generation, {}, {}, true};
    fprint().fp_device_open(d->device, nullptr, +[](GObject *source, GAsyncResult *result, gpointer data) {
        std::unique_ptr<Call> c(static_cast<Call *>(data));
        GError *error = nullptr;
        const bool ok = fprint().fp_device_open_finish(asDevice(source), result, &error);
        if (*c->alive && c->owner->d->device == asDevice(source)) {
            if (ok) {
                c->owner->m_open = true;
                // finished() starts any operation requested before the open completed.
                c->owner->finished();
            } else {
                // On failure m_open stays false, so a queued operation is not started on this
                // reader.
                emit c->owner->captureFailed(errorText(error));
            }
        }
        fprint().g_clear_error(&error);
    }, call);
}

// Counts the context's devices minus removed ones, and returns 0 without the library. For example,
// two listed devices with one already reported removed give 1.
int LibfprintDevice::readerCount() const
{
    if (!d->context)
        return 0;
    GPtrArray *devices = fprint().fp_context_get_devices(d->context);
    int count = 0;
    for (guint i = 0; devices && i < devices->len; ++i)
        if (!d->removed.contains(static_cast<FpDevice *>(g_ptr_array_index(devices, i))))
            ++count;
    return count;
}

QString LibfprintDevice::readerDescription() const
{
    return d->device ? QString::fromUtf8(fprint().fp_device_get_name(d->device)) : QString();
}

int LibfprintDevice::enrolStages() const
{
    // 0 without a device, so callers see no stages before a reader is held.
    return d->device ? fprint().fp_device_get_nr_enroll_stages(d->device) : 0;
}

void LibfprintDevice::run(std::function<void()> start)
{
    // One operation at a time: a new one waits until the reader has finished (or cancelled) the last.
    if (!m_open || m_busy) {
        // Only the latest request is kept: a second queued start replaces the first.
        m_next = std::move(start);
        // Cancelling makes the running call end early. Its callback calls finished(), which starts
        // the queued one.
        if (m_busy && d->cancellable)
            fprint().g_cancellable_cancel(d->cancellable);
        return;
    }
    m_busy = true;
    start();
}

void LibfprintDevice::finished()
{
    m_busy = false;
    if (m_next) {
        // Moved out and cleared before run, because the start may call finished() synchronously (a
        // stale generation does) and store or run a new m_next.
        auto next = std::move(m_next);
        m_next = nullptr;
        run(std::move(next));
    }
}

void LibfprintDevice::stopCapture()
{
    // The bump turns any pending result stale and makes a queued start finish without capturing;
    // m_next is cleared as well.
    ++d->generation;
    m_next = nullptr;
    // Cancelling only happens when something runs. That call's callback then sees a stale
    // generation or a cancelled error, emits nothing and only calls finished().
    if (m_busy && d->cancellable)
        fprint().g_cancellable_cancel(d->cancellable);
}

void LibfprintDevice::startMatch(const QVector<QByteArray> &gallery)
{
    // The generation is taken at request time. If another start or stop comes before the lambda
    // runs, it finishes without capturing.
    const quint64 generation = ++d->generation;
    if (gallery.isEmpty()) {
        // Nothing could match: no capture runs until there is something to compare with.
        stopCapture();
        return;
    }
    // The gallery is copied into the lambda because the start may run later, after the caller's
    // vector has gone.
    run([this, gallery, generation] {
        if (generation != d->generation || !d->device) {
            finished();
            return;
        }
        Call *call = d->call(this);
        // Entries keep the caller's order, nulls included, so indexes in hits are the caller's
        // gallery indexes. For example, with three templates where the second is unreadable,
        // gallery is [p0, null, p2], prints is [p0, p2], and a match equal to p2 gives hits [2].
        for (const QByteArray &bytes : gallery) {
            GError *error = nullptr;
            FpPrint *print = fprint().fp_print_deserialize(reinterpret_cast<const guchar *>(bytes.constData()), gsize(bytes.size()), &error);
            fprint().g_clear_error(&error);
            call->gallery << print; // null for bytes that are no print; such an entry never matches
            call->templates << bytes;
        }
        // The array is made without a free function, so releasing it leaves the prints to the
        // Call.
        GPtrArray *prints = fprint().g_ptr_array_new();
        for (FpPrint *p : std::as_const(call->gallery))
            if (p)
                fprint().g_ptr_array_add(prints, p);
        const auto done = +[](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Call> c(static_cast<Call *>(data));
            FpPrint *match = nullptr, *scanned = nullptr;
            GError *error = nullptr;
            gboolean verified = FALSE;
            if (c->identify)
                fprint().fp_device_identify_finish(asDevice(source), result, &match, &scanned, &error);
            else
                fprint().fp_device_verify_finish(asDevice(source), result, &verified, &scanned, &error);
            if (*c->alive) {
                LibfprintDevice *self = c->owner;
                bool again = false;
                // Stale and cancelled results emit nothing; either way finished() still runs
                // below.
                if (c->generation == self->d->generation && !cancelled(error)) {
                    // The retry domain marks a sample the reader could not use, as opposed to a
                    // failure of the reader.
                    if (error && error->domain == fprint().fp_device_retry_quark()) {
                        // A sample the reader could not use: the same capture starts over.
                        emit self->sampleRefused(errorText(error));
                        again = true;
                    } else if (error) {
                        emit self->captureFailed(errorText(error));
                    } else {
                        QVector<int> hits;
                        // A gallery print counts as a hit when it is the returned match itself or
                        // equal to it by fp_print_equal.
                        for (int i = 0; i < c->gallery.size(); ++i)
                            if (c->gallery[i] && (c->gallery[i] == match || (match && fprint().fp_print_equal(c->gallery[i], match))))
                                hits << i;
                        // Verification compares with the last print only, so a success reports the
                        // last index. For example, a gallery of 3 gives hits [2].
                        if (verified && !c->gallery.isEmpty())
                            hits << int(c->gallery.size()) - 1;
                        // When the reader reported no finger-status change during the capture, a
                        // touched/gone pair is emitted around the result, so listeners see the
                        // same order as with a reader that reports touches.
                        const bool touched = self->d->sawFinger;
                        if (!touched)
                            emit self->fingerTouched();
                        emit self->captured(pictureOf(scanned));
                        emit self->matched(hits);
                        if (!touched)
                            emit self->fingerGone();
                    }
                }
                // Called whenever the object is alive, even for stale or cancelled results, so a
                // queued operation can start.
                self->finished();
                // The retry goes through startMatch, which takes a new generation and queues
                // through run like any request.
                if (again)
                    self->startMatch(c->templates);
            }
            // The out values belong to this callback and are released whether or not they were
            // used.
            if (match)
                fprint().g_object_unref(match);
            if (scanned)
                fprint().g_object_unref(scanned);
            fprint().g_clear_error(&error);
        };
        // Identification compares against the whole gallery at once when the reader supports it.
        if (fprint().fp_device_has_feature(d->device, FP_DEVICE_FEATURE_IDENTIFY)) {
            fprint().fp_device_identify(d->device, prints, d->cancellable, nullptr, nullptr, nullptr, done, call);
        } else {
            // Without identification the sample is matched against the last print alone.
            call->identify = false;
            FpPrint *last = call->gallery.isEmpty() ? nullptr : call->gallery.last();
            // The last template did not deserialize, so nothing can be verified: the Call and
            // array are freed, and the operation ends without any signal.
            if (!last) {
                delete call;
                fprint().g_ptr_array_unref(prints);
                finished();
                return;
            }
            fprint().fp_device_verify(d->device, last, d->cancellable, nullptr, nullptr, nullptr, done, call);
        }
        // The array holds no references of its own; the prints stay owned by the Call until the
        // callback deletes it.
        fprint().g_ptr_array_unref(prints);
    });
}

void LibfprintDevice::startEnrol()
{
    // As in startMatch, a start that runs after a newer request or a stop finishes without
    // capturing.
    const quint64 generation = ++d->generation;
    run([this, generation] {
        if (generation != d->generation || !d->device) {
            finished();
            return;
        }
        Call *call = d->call(this);
        // A blank print for this device, filled by the enrolment. The finger and user name are
        // always the same values.
        FpPrint *templatePrint = fprint().fp_print_new(d->device);
        fprint().fp_print_set_finger(templatePrint, FP_FINGER_RIGHT_INDEX);
        fprint().fp_print_set_username(templatePrint, "marqueta");
        // Runs after each stage with the same Call as the completion callback, and never deletes
        // it. An error here is a refused sample that the enrolment repeats.
        const auto progress = +[](FpDevice *, gint completed, FpPrint *print, gpointer data, GError *error) {
            auto *c = static_cast<Call *>(data);
            if (!*c->alive || c->generation != c->owner->d->generation)
                return;
            LibfprintDevice *self = c->owner;
            if (error) {
                emit self->sampleRefused(errorText(error));
                return;
            }
            const bool touched = self->d->sawFinger;
            if (!touched)
                emit self->fingerTouched();
            emit self->captured(pictureOf(print));
            emit self->enrolStage(completed);
            if (!touched)
                emit self->fingerGone();
            // Cleared so the next stage gets its own touch pairing.
            self->d->sawFinger = false;
        };
        const auto done = +[](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Call> c(static_cast<Call *>(data));
            GError *error = nullptr;
            // Returns the finished print, or null with an error set.
            FpPrint *print = fprint().fp_device_enroll_finish(asDevice(source), result, &error);
            if (*c->alive) {
                LibfprintDevice *self = c->owner;
                if (c->generation == self->d->generation && !cancelled(error)) {
                    guchar *bytes = nullptr;
                    gsize length = 0;
                    GError *serializeError = nullptr;
                    // An error gives enrolFailed with its message. A missing print, or a
                    // serialization that fails, gives enrolFailed with the serialization's
                    // message, which may be empty. Otherwise enrolled carries the serialized
                    // bytes.
                    if (error)
                        emit self->enrolFailed(errorText(error));
                    else if (!print || !fprint().fp_print_serialize(print, &bytes, &length, &serializeError))
                        emit self->enrolFailed(errorText(serializeError));
                    else
                        emit self->enrolled(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length)));
                    // bytes is still null unless serialization ran, and g_free ignores null.
                    fprint().g_free(bytes);
                    fprint().g_clear_error(&serializeError);
                }
                self->finished();
            }
            if (print)
                fprint().g_object_unref(print);
            fprint().g_clear_error(&error);
        };
        // call is passed both as progress data and as completion data; only the completion
        // callback deletes it.
        fprint().fp_device_enroll(d->device, templatePrint, d->cancellable, progress, call, nullptr, done, call);
    });
}
