// A Qt plugin that the installed back office is made to load (QT_QPA_GENERIC_PLUGINS=marqueta_window_probe)
// so that a test outside it sees how far it came: it writes to the file MARQUETA_PROBE_FILE names the
// folder the program runs from ("folder <path>") and the title of each window it shows ("window <title>").
#include <QCoreApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>
#include <QWindow>

namespace {

void note(const QString &line)
{
    QFile file(qEnvironmentVariable("MARQUETA_PROBE_FILE"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

class WindowWatch : public QObject
{
public:
    explicit WindowWatch(QObject *parent) : QObject(parent)
    {
        note(QStringLiteral("folder ") + QCoreApplication::applicationDirPath());
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &WindowWatch::look);
        timer->start(50);
    }

private:
    void look()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && !window->title().isEmpty() && !m_seen.contains(window->title())) {
                m_seen.insert(window->title());
                note(QStringLiteral("window ") + window->title());
            }
    }
    QSet<QString> m_seen;
};

} // namespace

class WindowProbe : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowProbe.json")
public:
    QObject *create(const QString &, const QString &) override { return new WindowWatch(qApp); }
};

#include "WindowProbe.moc"
