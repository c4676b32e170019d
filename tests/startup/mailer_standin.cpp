// Stands in for the report mailer: listens on its close channel and ends when asked to close.
#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ProcessControl::CloseChannel channel;
    if (!channel.listen(QStringLiteral("Marqueta Auto Reporting")))
        return 2;
    QObject::connect(&channel, &ProcessControl::CloseChannel::closeRequested, &app, &QCoreApplication::quit);
    // Never outlive a test that failed to close it.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
