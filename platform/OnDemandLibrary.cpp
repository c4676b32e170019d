/*
 * Opens the library once, at the first lookup, through std::call_once; each lookup then finds its
 * symbol with dlsym and, under the lock, stores why it failed or clears the reason.
 */
#include "OnDemandLibrary.h"

#include <QtGlobal>
#include <dlfcn.h>

void *OnDemandLibrary::function(const char *name)
{
    std::call_once(m_opened, [this] {
        m_handle = dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const QString why = QString::fromLocal8Bit(dlerror());
            qWarning("%s", qPrintable(why));
            const std::lock_guard<std::mutex> guard(m_lock);
            m_error = why;
        }
    });
    // After a failed open each call returns nullptr here, leaving the open's reason in m_error.
    if (!m_handle)
        return nullptr;
    void *address = dlsym(m_handle, name);
    const std::lock_guard<std::mutex> guard(m_lock);
    m_error = address ? QString() : QStringLiteral("%1 has no function %2").arg(QLatin1String(m_fileName), QLatin1String(name));
    return address;
}

QString OnDemandLibrary::error() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_error;
}
