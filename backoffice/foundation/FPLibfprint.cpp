#include "FPLibfprint.h"

#include <QSet>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <fprint.h>
#pragma pop_macro("signals")

namespace {

// One operation's callback data. alive turns false when the reader object is gone; generation tells a
// result that is still wanted from one of a capture stopped since.
struct Call {
    LibfprintDevice *owner;
    std::shared_ptr<bool> alive;
    quint64 generation;
    QVector<FpPrint *> gallery;
    QVector<QByteArray> templates;
    bool identify = true;

    ~Call()
    {
        for (FpPrint *p : std::as_const(gallery))
            g_object_unref(p);
    }
};

QString errorText(const GError *error)
{
    return error ? QString::fromUtf8(error->message) : QString();
}

bool cancelled(const GError *error)
{
    return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

QImage pictureOf(FpPrint *print)
{
    FpImage *image = print ? fp_print_get_image(print) : nullptr;
    if (!image)
        return QImage();
    gsize length = 0;
    const guchar *data = fp_image_get_data(image, &length);
    const int width = int(fp_image_get_width(image)), height = int(fp_image_get_height(image));
    if (!data || width <= 0 || height <= 0 || length < gsize(width) * gsize(height))
        return QImage();
    return QImage(data, width, height, width, QImage::Format_Grayscale8).copy();
}

} // namespace

struct LibfprintDevice::Private {
    FpContext *context = nullptr;
    FpDevice *device = nullptr;
    GCancellable *cancellable = nullptr;
    quint64 generation = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    QSet<FpDevice *> removed;
    bool fingerPresent = false;
    bool sawFinger = false;
    gulong statusHandler = 0, removedHandler = 0, addedHandler = 0, contextRemovedHandler = 0;

    Call *call(LibfprintDevice *owner)
    {
        if (cancellable)
            g_object_unref(cancellable);
        cancellable = g_cancellable_new();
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
    d->context = fp_context_new();
    d->addedHandler = g_signal_connect(d->context, "device-added", G_CALLBACK(+[](FpContext *, FpDevice *device, gpointer data) {
                                           auto *self = static_cast<LibfprintDevice *>(data);
                                           if (!self->d->device)
                                               self->openFirstReader();
                                           Q_UNUSED(device);
                                           emit self->readerAdded();
                                       }),
                                       this);
    d->contextRemovedHandler = g_signal_connect(d->context, "device-removed", G_CALLBACK(+[](FpContext *, FpDevice *device, gpointer data) {
                                                    auto *self = static_cast<LibfprintDevice *>(data);
                                                    // Our own reader was reported when it went; another one is reported now.
                                                    if (!self->d->removed.contains(device))
                                                        emit self->readerRemoved();
                                                    self->d->removed.remove(device);
                                                }),
                                                this);
    openFirstReader();
}

LibfprintDevice::~LibfprintDevice()
{
    *d->alive = false;
    if (d->cancellable)
        g_cancellable_cancel(d->cancellable);
    if (d->device) {
        g_signal_handler_disconnect(d->device, d->statusHandler);
        g_signal_handler_disconnect(d->device, d->removedHandler);
        if (fp_device_is_open(d->device))
            fp_device_close(d->device, nullptr, nullptr, nullptr);
        g_object_unref(d->device);
    }
    if (d->cancellable)
        g_object_unref(d->cancellable);
    g_signal_handler_disconnect(d->context, d->addedHandler);
    g_signal_handler_disconnect(d->context, d->contextRemovedHandler);
    g_object_unref(d->context);
}

void LibfprintDevice::openFirstReader()
{
    if (d->device)
        return;
    GPtrArray *devices = fp_context_get_devices(d->context);
    // The first enumeration reports each reader through device-added while it runs, and that handler
    // may have opened one already.
    if (d->device)
        return;
    FpDevice *chosen = nullptr;
    for (guint i = 0; devices && i < devices->len && !chosen; ++i) {
        auto *candidate = static_cast<FpDevice *>(g_ptr_array_index(devices, i));
        if (!d->removed.contains(candidate))
            chosen = candidate;
    }
    if (!chosen)
        return;
    d->device = FP_DEVICE(g_object_ref(chosen));
    d->fingerPresent = false;
    d->statusHandler = g_signal_connect(d->device, "notify::finger-status", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer data) {
                                            auto *self = static_cast<LibfprintDevice *>(data);
                                            Private *p = self->d.get();
                                            if (!p->device)
                                                return;
                                            const bool present = fp_device_get_finger_status(p->device) & FP_FINGER_STATUS_PRESENT;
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
    d->removedHandler = g_signal_connect(d->device, "removed", G_CALLBACK(+[](FpDevice *device, gpointer data) {
                                             auto *self = static_cast<LibfprintDevice *>(data);
                                             Private *p = self->d.get();
                                             p->removed.insert(device);
                                             ++p->generation;
                                             self->m_open = false;
                                             self->m_busy = false;
                                             self->m_next = nullptr;
                                             g_signal_handler_disconnect(device, p->statusHandler);
                                             g_signal_handler_disconnect(device, p->removedHandler);
                                             // A removed reader is closed so that the context lets it go.
                                             fp_device_close(device, nullptr, nullptr, nullptr);
                                             g_object_unref(p->device);
                                             p->device = nullptr;
                                             self->openFirstReader();
                                             emit self->readerRemoved();
                                         }),
                                         this);
    auto *call = new Call{this, d->alive, d->generation, {}, {}, true};
    fp_device_open(d->device, nullptr, +[](GObject *source, GAsyncResult *result, gpointer data) {
        std::unique_ptr<Call> c(static_cast<Call *>(data));
        GError *error = nullptr;
        const bool ok = fp_device_open_finish(FP_DEVICE(source), result, &error);
        if (*c->alive && c->owner->d->device == FP_DEVICE(source)) {
            if (ok) {
                c->owner->m_open = true;
                c->owner->finished();
            } else {
                emit c->owner->captureFailed(errorText(error));
            }
        }
        g_clear_error(&error);
    }, call);
}

int LibfprintDevice::readerCount() const
{
    GPtrArray *devices = fp_context_get_devices(d->context);
    int count = 0;
    for (guint i = 0; devices && i < devices->len; ++i)
        if (!d->removed.contains(static_cast<FpDevice *>(g_ptr_array_index(devices, i))))
            ++count;
    return count;
}

QString LibfprintDevice::readerDescription() const
{
    return d->device ? QString::fromUtf8(fp_device_get_name(d->device)) : QString();
}

int LibfprintDevice::enrolStages() const
{
    return d->device ? fp_device_get_nr_enroll_stages(d->device) : 0;
}

void LibfprintDevice::run(std::function<void()> start)
{
    // One operation at a time: a new one waits until the reader has finished (or cancelled) the last.
    if (!m_open || m_busy) {
        m_next = std::move(start);
        if (m_busy && d->cancellable)
            g_cancellable_cancel(d->cancellable);
        return;
    }
    m_busy = true;
    start();
}

void LibfprintDevice::finished()
{
    m_busy = false;
    if (m_next) {
        auto next = std::move(m_next);
        m_next = nullptr;
        run(std::move(next));
    }
}

void LibfprintDevice::stopCapture()
{
    ++d->generation;
    m_next = nullptr;
    if (m_busy && d->cancellable)
        g_cancellable_cancel(d->cancellable);
}

void LibfprintDevice::startMatch(const QVector<QByteArray> &gallery)
{
    const quint64 generation = ++d->generation;
    if (gallery.isEmpty()) {
        // Nothing could match: no capture runs until there is something to compare with.
        stopCapture();
        return;
    }
    run([this, gallery, generation] {
        if (generation != d->generation || !d->device) {
            finished();
            return;
        }
        Call *call = d->call(this);
        for (const QByteArray &bytes : gallery) {
            GError *error = nullptr;
            FpPrint *print = fp_print_deserialize(reinterpret_cast<const guchar *>(bytes.constData()), gsize(bytes.size()), &error);
            g_clear_error(&error);
            call->gallery << print; // null for bytes that are no print; such an entry never matches
            call->templates << bytes;
        }
        GPtrArray *prints = g_ptr_array_new();
        for (FpPrint *p : std::as_const(call->gallery))
            if (p)
                g_ptr_array_add(prints, p);
        const auto done = +[](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Call> c(static_cast<Call *>(data));
            FpPrint *match = nullptr, *scanned = nullptr;
            GError *error = nullptr;
            gboolean verified = FALSE;
            if (c->identify)
                fp_device_identify_finish(FP_DEVICE(source), result, &match, &scanned, &error);
            else
                fp_device_verify_finish(FP_DEVICE(source), result, &verified, &scanned, &error);
            if (*c->alive) {
                LibfprintDevice *self = c->owner;
                bool again = false;
                if (c->generation == self->d->generation && !cancelled(error)) {
                    if (error && error->domain == FP_DEVICE_RETRY) {
                        // A sample the reader could not use: the same capture starts over.
                        emit self->sampleRefused(errorText(error));
                        again = true;
                    } else if (error) {
                        emit self->captureFailed(errorText(error));
                    } else {
                        QVector<int> hits;
                        for (int i = 0; i < c->gallery.size(); ++i)
                            if (c->gallery[i] && (c->gallery[i] == match || (match && fp_print_equal(c->gallery[i], match))))
                                hits << i;
                        if (verified && !c->gallery.isEmpty())
                            hits << int(c->gallery.size()) - 1;
                        const bool touched = self->d->sawFinger;
                        if (!touched)
                            emit self->fingerTouched();
                        emit self->captured(pictureOf(scanned));
                        emit self->matched(hits);
                        if (!touched)
                            emit self->fingerGone();
                    }
                }
                self->finished();
                if (again)
                    self->startMatch(c->templates);
            }
            if (match)
                g_object_unref(match);
            if (scanned)
                g_object_unref(scanned);
            g_clear_error(&error);
        };
        if (fp_device_has_feature(d->device, FP_DEVICE_FEATURE_IDENTIFY)) {
            fp_device_identify(d->device, prints, d->cancellable, nullptr, nullptr, nullptr, done, call);
        } else {
            // Without identification the sample is matched against the last print alone.
            call->identify = false;
            FpPrint *last = call->gallery.isEmpty() ? nullptr : call->gallery.last();
            if (!last) {
                delete call;
                g_ptr_array_unref(prints);
                finished();
                return;
            }
            fp_device_verify(d->device, last, d->cancellable, nullptr, nullptr, nullptr, done, call);
        }
        g_ptr_array_unref(prints);
    });
}

void LibfprintDevice::startEnrol()
{
    const quint64 generation = ++d->generation;
    run([this, generation] {
        if (generation != d->generation || !d->device) {
            finished();
            return;
        }
        Call *call = d->call(this);
        FpPrint *templatePrint = fp_print_new(d->device);
        fp_print_set_finger(templatePrint, FP_FINGER_RIGHT_INDEX);
        fp_print_set_username(templatePrint, "marqueta");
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
            self->d->sawFinger = false;
        };
        const auto done = +[](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Call> c(static_cast<Call *>(data));
            GError *error = nullptr;
            FpPrint *print = fp_device_enroll_finish(FP_DEVICE(source), result, &error);
            if (*c->alive) {
                LibfprintDevice *self = c->owner;
                if (c->generation == self->d->generation && !cancelled(error)) {
                    guchar *bytes = nullptr;
                    gsize length = 0;
                    GError *serializeError = nullptr;
                    if (error)
                        emit self->enrolFailed(errorText(error));
                    else if (!print || !fp_print_serialize(print, &bytes, &length, &serializeError))
                        emit self->enrolFailed(errorText(serializeError));
                    else
                        emit self->enrolled(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length)));
                    g_free(bytes);
                    g_clear_error(&serializeError);
                }
                self->finished();
            }
            if (print)
                g_object_unref(print);
            g_clear_error(&error);
        };
        fp_device_enroll(d->device, templatePrint, d->cancellable, progress, call, nullptr, done, call);
    });
}
