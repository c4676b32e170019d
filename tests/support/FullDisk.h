#pragma once
// A folder on a disk that fills up, for the tests of files written whole. Files put in the folder before
// fill() are the earlier files; while filled, a new file there can take at most `room` bytes, and the write
// that goes past them fails as on a full disk: short, then with "No space left on device".
//
// Where the test may mount (root with the right to a mount namespace of its own, as on a developer's
// machine), the folder is a small tmpfs in a private mount namespace, really filled up, and the system
// itself refuses the bytes. Where it may not (a container without that right), WholeFile's own room for
// tests stands in while filled: every file written whole takes at most `room` bytes and the write past
// them fails short. Nothing outside the test process sees either, and the
// database the test uses is never touched by it.
//
//     FullDisk disk;
//     writeTheEarlierFile(disk.path());
//     {
//         const auto full = disk.fill(4096);
//         ... the write under test, which must fail ...
//     }
//     ... the earlier file is as it was ...

#include <QString>
#include <QTemporaryDir>
#include <memory>

class FullDisk
{
public:
    // The folder is made from the template as QTemporaryDir makes it (the system's temporary folder when
    // empty): a folder programs are started from must not lie where the system forbids that.
    explicit FullDisk(const QString &templatePath = QString());
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // True when the folder is a real small filesystem, false when WholeFile's room for tests stands in.
    bool realFilesystem() const { return m_mounted; }

    class Filled
    {
    public:
        ~Filled();
        Filled(const Filled &) = delete;
        Filled &operator=(const Filled &) = delete;

    private:
        friend class FullDisk;
        Filled(FullDisk &disk, qint64 room);
        FullDisk &m_disk;
    };
    // Leaves room for at most `room` more bytes in a file (whole pages on a real disk) until the result goes.
    std::unique_ptr<Filled> fill(qint64 room = 4096);

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};
