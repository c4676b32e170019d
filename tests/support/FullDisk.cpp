#include "FullDisk.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr qint64 DiskBytes = 1 << 20;
constexpr qint64 Page = 4096;
const char FillerName[] = ".filler";

// A mount namespace of this thread's own, so that the small disk is seen by this test alone and goes
// with it. Tried once; false where the process may not have one.
bool privateMounts()
{
    static const bool done = [] {
        // MARQUETA_TEST_NO_MOUNT=1 tries the other form where mounting would work.
        if (qEnvironmentVariableIntValue("MARQUETA_TEST_NO_MOUNT") == 1)
            return false;
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
        // Nothing mounted here travels back to the namespace the test was started in.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return done;
}

} // namespace

FullDisk::FullDisk(const QString &templatePath)
    : m_folder(templatePath.isEmpty() ? QDir::tempPath() + QStringLiteral("/FullDisk-XXXXXX") : templatePath)
{
    if (m_folder.isValid() && privateMounts()) {
        const QByteArray options = "size=" + QByteArray::number(DiskBytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    static bool told = false;
    if (!told) {
        told = true;
        qInfo("FullDisk: %s", m_mounted ? "a small tmpfs of its own" : "no mount allowed here, WholeFile's room for tests stands in");
    }
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

std::unique_ptr<FullDisk::Filled> FullDisk::fill(qint64 room)
{
    return std::unique_ptr<Filled>(new Filled(*this, room));
}

FullDisk::Filled::Filled(FullDisk &disk, qint64 room) : m_disk(disk)
{
    if (!disk.m_mounted) {
        WholeFile::setRoomForTests(room);
        return;
    }
    // Filled to the last page, then given back the room asked for, in whole pages.
    const QByteArray name = QFile::encodeName(disk.filePath(QLatin1String(FillerName)));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        qFatal("FullDisk: cannot create the filler: %s", qPrintable(qt_error_string(errno)));
    const QByteArray zeros(64 * 1024, '\0');
    qint64 size = 0;
    for (;;) {
        const ssize_t put = ::write(fd, zeros.constData(), size_t(zeros.size()));
        if (put <= 0)
            break;
        size += put;
    }
    const qint64 giveBack = (room + Page - 1) / Page * Page;
    if (::ftruncate(fd, qMax<qint64>(0, size - giveBack)) != 0)
        qFatal("FullDisk: cannot shrink the filler: %s", qPrintable(qt_error_string(errno)));
    ::close(fd);
}

FullDisk::Filled::~Filled()
{
    if (m_disk.m_mounted)
        QFile::remove(m_disk.filePath(QLatin1String(FillerName)));
    else
        WholeFile::setRoomForTests(-1);
}
