// Preloaded (LD_PRELOAD) into the shipped back office by bench_startup, so that the start of the very program a
// station runs is timed without a line of it changed: when the login window shows, prints "login shown" with the
// number of shared libraries then loaded (its own libraries and the plugins opened so far, not this probe), and
// closes the login as its Exit button does. Qt calls the start-up hook below once the application object exists.
// With MARQUETA_PROBE_FIRST_WINDOW set it times any program instead (the kitchen display, the mailer, TillKick):
// at the first window shown it prints "window shown", its name and the libraries, and ends the program there.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>

// Qt's table of hooks for tools that attach to a program (debuggers, inspectors); its entries are fixed.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

constexpr int StartupHookIndex = 5;

int loadedLibraries()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const char *name = info->dlpi_name;
            if (name && *name && std::strstr(name, ".so") && !std::strstr(name, "loginprobe"))
                ++*static_cast<int *>(data);
            return 0;
        },
        &count);
    return count;
}

class LoginWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_firstWindow && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            std::printf("window shown %s %s %d\n", watched->metaObject()->className(), qPrintable(watched->objectName()), loadedLibraries());
            std::fflush(stdout);
            std::_Exit(0);
        }
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && watched->objectName() == QLatin1String("Login")) {
            std::printf("login shown %d\n", loadedLibraries());
            std::fflush(stdout);
            QMetaObject::invokeMethod(watched, "reject", Qt::QueuedConnection);
        }
        return false;
    }

private:
    const bool m_firstWindow = qEnvironmentVariableIsSet("MARQUETA_PROBE_FIRST_WINDOW");
};

void onStartup()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new LoginWatch(app));
}

__attribute__((constructor)) void attach()
{
    qtHookData[StartupHookIndex] = reinterpret_cast<quintptr>(&onStartup);
}

} // namespace
