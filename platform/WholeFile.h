#pragma once
// A file written whole or not at all. Every file the system writes whole goes through here: the exports
// and the label-scale file, the clocking export, PDFs, workbooks, the fingerprint store's rewrites, the
// program upgrade. The bytes go to a temporary file beside the target; every write is checked, the file
// is flushed to the disk and closed with both results checked, and only then is it renamed over the
// target in one step. A short write, a full disk or a failed flush removes the temporary file, leaves the
// earlier file as it was, and error() says why, in words first and the system's text after them.
//
// A device under the target's name (a printer port, /dev/null) is written in place, never replaced by a
// file; a folder under the name is refused.
//
// The temporary is named "<target>.part-<station>.<process>.<unique>" (BackupFiles::temporaryBeside). A
// write that is killed leaves it behind; the next write of the same target removes those that killed
// work of this station left, by the one rule of BackupFiles.h. One of a process still at work, or of
// another station (a shared folder), is never touched.
//
//     WholeFile file(path);
//     if (!file.open() || !file.write(bytes) || !file.commit())
//         show(file.error()); // "Cannot write /srv/x/4CUSTA.PRN: the disk is full (No space left on
//                             //  device); the earlier file is kept"
//
//     const QString why = writeWholeFile(path, bytes); // the same in one call; empty when written

#include <QByteArray>
#include <QString>

class WholeFile
{
public:
    explicit WholeFile(const QString &path);
    // An uncommitted file is abandoned: the temporary goes, the earlier file stays.
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // The permission bits the file gets, as chmod takes them (0755 for a program). Without it a new file
    // gets the usual ones and a replaced file keeps its own. Set before open().
    void setMode(unsigned mode) { m_mode = int(mode); }

    // Creates the temporary file beside the target (or opens the device). False with error() when the
    // folder cannot take it.
    bool open();
    // Writes all of the bytes or fails; after a failure every further write fails and commit() refuses.
    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes to the disk, closes and renames over the target. False with error() when any step failed;
    // the earlier file is then as it was.
    bool commit();
    // Abandons the file: the temporary goes, nothing else changes.
    void cancel();

    QString path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }
    bool failed() const { return m_errno != 0; }

    // "Cannot write <path>: <reason>", and "; the earlier file is kept" when there is one. Empty when
    // nothing failed.
    QString error() const;
    // The reason alone: words for the common causes, the system's text in brackets after them.
    QString reason() const;
    // The system's error number of the failure (0 when none).
    int systemError() const { return m_errno; }

    // The words for a system error number: "the disk is full (No space left on device)".
    static QString describe(int systemError);

    // For the tests of a full disk where no small disk of their own can be mounted: from now on a file
    // written whole takes at most `bytes` (the write past them fails short), as on a disk that is full. A
    // negative value ends it.
    static void setRoomForTests(qint64 bytes);
    // For the tests of a write killed half way: hook is called with the temporary's name after every
    // write that went into it. Null ends it.
    static void setWrittenHookForTests(void (*hook)(const QString &temporary));

private:
    void fail(int systemError);
    void closeAndRemove();

    QString m_path;
    QString m_finalName; // the file replaced: the path, or the file a link there names
    QString m_temporary;
    int m_fd = -1;
    qint64 m_written = 0;
    int m_errno = 0;
    int m_mode = -1;
    bool m_device = false;
    bool m_earlierExists = false;
};

// Writes bytes under path whole: empty when written, otherwise WholeFile::error()'s text.
QString writeWholeFile(const QString &path, const QByteArray &bytes);

// The template for a scratch folder of this process in folder (for QTemporaryDir):
// "<folder>/<prefix>-<station>.<process>-<unique>XXXXXX". The scratch folders of prefix there that killed
// work of this station left are removed first (the rule of BackupFiles.h); another station's and a live
// process's stay.
QString scratchFolderTemplate(const QString &folder, const QString &prefix);
