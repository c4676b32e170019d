/*
 * Writes a file whole or not at all. open() makes a temporary beside the target with O_EXCL, or
 * opens a device in place. write() puts down every byte or records a failure. commit() flushes,
 * closes, renames the temporary over the target and syncs the folder, and any failing step removes
 * the temporary. fail() keeps only the first error number in m_errno, and every later step checks
 * it. The two test settings are process-wide atomics that every WholeFile reads.
 */
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "BackupFiles.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// -1 means no limit; any other value caps the bytes each file may take, counted by m_written.
std::atomic<qint64> roomForTests{-1};
std::atomic<void (*)(const QString &)> writtenHookForTests{nullptr};

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(path);
}

// Errors here are ignored: by this point the rename has already happened, so commit() still
// succeeds.
void syncFolder(const QString &folder)
{
    const int fd = ::open(nameOf(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // a folder that cannot be synced still holds the renamed entry
    ::close(fd);
}

} // namespace

WholeFile::WholeFile(const QString &path) : m_path(path) {}

WholeFile::~WholeFile()
{
    cancel();
}

bool WholeFile::open()
{
    // A second open() keeps the temporary already made rather than leaving one behind.
    if (m_fd >= 0)
        return true;
    m_errno = 0;
    // A link is followed: the file it names is the one replaced, the link stays.
    QString target = m_path;
    const QFileInfo linkInfo(m_path);
    if (linkInfo.isSymLink())
        target = linkInfo.symLinkTarget();

    struct stat earlier;
    // stat follows links, so a link to a folder is refused as a folder.
    const bool exists = ::stat(nameOf(target).constData(), &earlier) == 0;
    if (exists && S_ISDIR(earlier.st_mode)) {
        fail(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(earlier.st_mode)) {
        // A device or pipe: written in place.
        m_device = true;
        // m_temporary names the device itself so the test hook has a name, but closeAndRemove
        // never unlinks it because m_device is set.
        m_temporary = target;
        m_fd = ::open(nameOf(target).constData(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0) {
            fail(errno);
            return false;
        }
        return true;
    }
    m_device = false;
    m_earlierExists = exists;
    // The temporaries of this target that a killed write of this station left go first.
    BackupFiles::clearLeftoversOf(target);
    // Only a name clash (EEXIST) tries a fresh name, at most 8 times; any other error stops at
    // once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_temporary = BackupFiles::temporaryBeside(target);
        // The mode a new file gets (after the umask), or the earlier file's own.
        m_fd = ::open(nameOf(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        fail(errno);
        m_temporary.clear();
        return false;
    }
    // open() gets 0666 less the umask, so an earlier 0755 file would come back as 0644 under umask
    // 022; fchmod restores 0755. The & 07777 keeps the setuid, setgid and sticky bits but drops
    // the file type.
    if (m_mode >= 0 || exists) {
        const mode_t mode = m_mode >= 0 ? mode_t(m_mode) : (earlier.st_mode & 07777);
        if (::fchmod(m_fd, mode) != 0) {
            fail(errno);
            closeAndRemove();
            return false;
        }
    }
    m_finalName = target;
    return true;
}

bool WholeFile::write(const char *data, qsizetype size)
{
    if (m_errno != 0 || m_fd < 0)
        return false;
    qsizetype done = 0;
    qsizetype wanted = size;
    const qint64 room = roomForTests.load();
    // With room 100, 90 bytes already written and a 20-byte write, wanted is 10: ten bytes go
    // down, then the write fails with ENOSPC, as on a disk that filled up.
    if (room >= 0 && m_written + size > room)
        wanted = qsizetype(qMax<qint64>(0, room - m_written)); // what a full disk still takes
    while (done < wanted) {
        const ssize_t put = ::write(m_fd, data + done, size_t(wanted - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        if (put == 0) {
            // The kernel took nothing and gave no reason: the device is full.
            fail(ENOSPC);
            return false;
        }
        done += put;
        m_written += put;
    }
    if (wanted < size) {
        fail(ENOSPC);
        return false;
    }
    // The hook runs only after the whole call's bytes are in the temporary.
    if (const auto hook = writtenHookForTests.load())
        hook(m_temporary);
    return true;
}

bool WholeFile::commit()
{
    if (m_fd < 0)
        return false;
    if (m_errno != 0) {
        closeAndRemove();
        return false;
    }
    // Flushed to the disk: a disk that fills while the system writes its cache back says so here.
    if (::fsync(m_fd) != 0 && !(m_device && (errno == EINVAL || errno == EROFS || errno == ENOTSUP))) {
        fail(errno);
        closeAndRemove();
        return false;
    }
    const int fd = m_fd;
    // m_fd is cleared before close, so neither cancel() nor the destructor closes the descriptor a
    // second time. EINTR from close counts as closed.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        fail(errno);
        if (!m_device)
            ::unlink(nameOf(m_temporary).constData());
        return false;
    }
    if (m_device)
        return true;
    // The temporary sits in the target's folder, so the rename stays on one file system and
    // readers see either the old file or the new one.
    if (::rename(nameOf(m_temporary).constData(), nameOf(m_finalName).constData()) != 0) {
        fail(errno);
        ::unlink(nameOf(m_temporary).constData());
        return false;
    }
    // The folder's entry is what a restart reads: make the rename itself durable.
    syncFolder(QFileInfo(m_finalName).absolutePath());
    // From here on m_fd is -1, so cancel() and the destructor leave the new file alone.
    m_temporary = m_finalName;
    return true;
}

void WholeFile::cancel()
{
    if (m_fd >= 0)
        closeAndRemove();
}

void WholeFile::closeAndRemove()
{
    ::close(m_fd);
    m_fd = -1;
    if (!m_device && !m_temporary.isEmpty())
        ::unlink(nameOf(m_temporary).constData());
}

void WholeFile::fail(int systemError)
{
    // A zero error number becomes EIO, so that failed() still reports the failure.
    if (m_errno == 0)
        m_errno = systemError != 0 ? systemError : EIO;
}

QString WholeFile::reason() const
{
    return m_errno ? describe(m_errno) : QString();
}

QString WholeFile::error() const
{
    if (m_errno == 0)
        return QString();
    QString text = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), reason());
    // A device is written in place, so there is no earlier file to speak of.
    if (m_earlierExists && !m_device)
        text += QStringLiteral("; the earlier file is kept");
    return text;
}

QString WholeFile::describe(int systemError)
{
    const QString system = qt_error_string(systemError);
    const char *words = nullptr;
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        words = "the disk is full";
        break;
    case EFBIG:
        words = "the file is larger than the disk allows";
        break;
    case EACCES:
    case EPERM:
        words = "there is no permission to write there";
        break;
    case EROFS:
        words = "the disk is read-only";
        break;
    case ENOENT:
    case ENOTDIR:
        words = "the folder does not exist";
        break;
    case EISDIR:
        words = "a folder has that name";
        break;
    case EIO:
        words = "the disk reported a fault";
        break;
    default:
        break;
    }
    // An unlisted number gives the system's text alone; ENOSPC gives "the disk is full (No space
    // left on device)".
    if (!words)
        return system;
    return QLatin1String(words) + QStringLiteral(" (") + system + QLatin1Char(')');
}

void WholeFile::setRoomForTests(qint64 bytes)
{
    roomForTests.store(bytes < 0 ? -1 : bytes);
}

void WholeFile::setWrittenHookForTests(void (*hook)(const QString &temporary))
{
    writtenHookForTests.store(hook);
}

QString writeWholeFile(const QString &path, const QByteArray &bytes)
{
    WholeFile file(path);
    // The calls stop at the first that fails, and error() describes that step.
    if (file.open() && file.write(bytes) && file.commit())
        return QString();
    return file.error();
}

QString scratchFolderTemplate(const QString &folder, const QString &prefix)
{
    // "<prefix>-<station>.<pid>-<unique>": the unique part begins with this process's instance.
    static const QRegularExpression tail(QStringLiteral("^([A-Za-z0-9_-]+\\.\\d+)-(.+)$"));
    const QDir dir(folder);
    const QString stem = prefix + QLatin1Char('-');
    // A link is never followed: only a real folder of this user goes.
    for (const QString &entry : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        // Only folders owned by the effective user are removed.
        if (!entry.startsWith(stem) || QFileInfo(dir.filePath(entry)).ownerId() != ::geteuid())
            continue;
        const QRegularExpressionMatch m = tail.match(entry.mid(stem.size()));
        if (m.hasMatch() && BackupFiles::isLeftover(m.captured(1) + QLatin1Char('.') + m.captured(2)))
            QDir(dir.filePath(entry)).removeRecursively();
    }
    // QTemporaryDir replaces the trailing XXXXXX to make the name unique.
    return dir.filePath(stem + BackupFiles::workMark() + QLatin1Char('-') + BackupFiles::uniquePart(6) + QStringLiteral("XXXXXX"));
}
