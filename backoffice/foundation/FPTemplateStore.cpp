/*
 * Keeps fingerprint templates in one binary data file shared by several stations. The file holds a
 * header with an 8-byte signature and a sequence number, followed by variable-length records. Each
 * record carries user ids, template slots, a time and a deleted flag. The store reads the file
 * into an FPCache, converts older layouts on load, and changes records either in place or by
 * rewriting the whole file. Every change raises the header's sequence number, so refreshCache and
 * handleDuplicates re-read only when the number differs from the cache's. Stations exclude each
 * other through whole-file open-file-description locks, taken by File on each open and, for
 * multi-step changes, on a separate lock file through takeLock and releaseLock.
 */
#include "FPTemplateStore.h"

#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Day zero of every stored time: a file time counts whole days from this date, and its fraction is
// the time of day.
const QDate FileEpoch(1899, 12, 30);

// A file time as its day and the milliseconds into it (a fraction that rounds up to midnight is the next day).
void splitFileTime(double days, QDate &date, int &msecs)
{
    // Non-finite or very large values become 0, so addDays and llround only ever get numbers they
    // can hold; such a time reads as the epoch date at midnight.
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        days = 0;
    double whole = std::floor(days);
    qint64 ms = std::llround((days - whole) * 86400000.0);
    // Example: days 1.9999999999 gives whole 1 and ms rounding to 86400000, so whole becomes 2 and
    // ms 0. The result is the next midnight rather than a millisecond count that QTime would
    // reject.
    if (ms >= 86400000) {
        whole += 1;
        ms -= 86400000;
    }
    date = FileEpoch.addDays(qint64(whole));
    msecs = int(ms);
}
// Written by header() into every file this store writes, and compared, trimmed and
// case-insensitively, in loadFile; convert() recognises other signatures that begin with "RARIR".
const char CurrentSignature[] = "RARIR 03";

// Trace settings shared by every store in the process: traceFolder is read and written under
// traceMutex, while tracing is a plain flag read without it.
QString traceFolder;
bool tracing = false;
QMutex traceMutex;

// The readers and writers below use little-endian order byte by byte, independent of the host; the
// quint8 casts stop a negative char from sign-extending into the higher bits.
quint16 u16At(const char *p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}
quint32 u32At(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) | (quint32(quint8(p[3])) << 24);
}
qint32 i32At(const char *p)
{
    return qint32(u32At(p));
}
// Builds the 64-bit pattern from eight little-endian bytes, byte 7 ending highest, and copies it
// into the double with memcpy; putDouble is the exact inverse.
double doubleAt(const char *p)
{
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | quint8(p[i]);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
void putU16(char *p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
void putU32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}
void putDouble(char *p, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = char((bits >> (8 * i)) & 0xFF);
}

// The header is HeaderSize zero bytes with the signature in bytes 0 to 7 and the sequence in bytes
// 8 to 11; raiseSequence and readSequence read the number back from offset 8.
QByteArray header(qint32 sequence)
{
    QByteArray h(FPTemplateStore::HeaderSize, '\0');
    std::memcpy(h.data(), CurrentSignature, 8);
    putU32(h.data() + 8, quint32(sequence));
    return h;
}

// True whenever stat succeeds, which includes a folder of that name; the file is not opened.
bool exists(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// An open of one file with an open-file-description lock on the whole of it: a refused lock is what
// another station's exclusive open was.
class FPTemplateStore::File
{
public:
    // Busy means the open worked but the lock was refused, Missing that open failed with ENOENT,
    // and Failed any other error; only Opened leaves fd valid.
    enum Result { Opened, Busy, Missing, Failed };
    ~File() { close(); }

    Result open(const QString &name, bool forWriting, bool create, int *error)
    {
        // Closes any earlier descriptor first, so a File reused for a second open neither leaks it
        // nor keeps its lock.
        close();
        path = name;
        const int flags = (forWriting ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0) | O_CLOEXEC;
        fd = ::open(QFile::encodeName(name).constData(), flags, 0666);
        if (fd < 0) {
            *error = errno;
            return errno == ENOENT ? Missing : Failed;
        }
        // A zeroed flock has l_start 0 and l_len 0, which covers the whole file including bytes
        // appended later. F_OFD_SETLK does not wait, and the lock belongs to this open
        // description, so it conflicts even with another open in the same process and ends with
        // close().
        struct flock lock = {};
        lock.l_type = forWriting ? F_WRLCK : F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            *error = errno;
            close();
            // EAGAIN or EACCES is how a conflicting lock is refused, so these become Busy for the
            // caller to retry; any other error is final.
            return (*error == EAGAIN || *error == EACCES) ? Busy : Failed;
        }
        return Opened;
    }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    qint64 size() const
    {
        struct stat st;
        return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
    }
    // Reads up to n bytes at offset; the count read, -1 on an error.
    qint64 readAt(qint64 offset, char *buffer, qint64 n) const
    {
        // pread may return fewer bytes than asked, so it loops; EINTR is retried and 0 means end
        // of file. The count can therefore be below n, and callers compare it with what they need.
        qint64 done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd, buffer + done, size_t(n - done), off_t(offset + done));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }
    // Loops until every byte is written; on false, errno still holds the cause, which callers hand
    // to ioFailure.
    bool writeAt(qint64 offset, const QByteArray &bytes) const
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
        return true;
    }

    // Public so that takeLock and lockFile can keep the descriptor: they copy it and set this to
    // -1, so the destructor does not close it and the lock stays held.
    int fd = -1;
    QString path;
};

// ---- Records and the cache ----

int FPRecord::templateCount() const
{
    // Only non-empty slots count; an empty slot still takes its 2-byte size entry in the record.
    return int(std::count_if(templates.begin(), templates.end(), [](const QByteArray &t) { return !t.isEmpty(); }));
}

// Matches encode's layout: the head, 4 bytes per user id, 2 size bytes per template slot, then the
// template bytes. Example: two ids and one 300-byte template give HeadSize + 8 + 2 + 300.
quint32 FPRecord::encodedLength() const
{
    quint32 length = FPTemplateStore::HeadSize + 4 * quint32(userIds.size()) + 2 * quint32(templates.size());
    for (const QByteArray &t : templates)
        length += quint32(t.size());
    return length;
}

// Sequence -1 and valid false make refreshCache and handleDuplicates read the file again whatever
// its number.
void FPCache::clear()
{
    entries.clear();
    keys.clear();
    sequence = -1;
    valid = false;
}

// Example: time 1.5 with index 7 becomes "18991231120000 0000000007". Sorting these strings orders
// entries by time, and by index within the same second, because %.10d pads the index to ten
// digits. Milliseconds are dropped.
QString FPCache::keyOf(double time, int index)
{
    // The wall-clock digits straight from the day number: no time-zone look-up for each of thousands of
    // records.
    QDate date;
    int msecs = 0;
    splitFileTime(time, date, msecs);
    int y, m, d;
    date.getDate(&y, &m, &d);
    const int seconds = msecs / 1000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d %.10d", y, m, d, seconds / 3600, seconds / 60 % 60, seconds % 60, index);
    return QString::fromLatin1(buffer);
}

// With onlyTimed, entries whose time is exactly 0 (wiped ones) get no key and so never appear in
// mostRecentFirst; the keys are sorted ascending, oldest first.
void FPCache::rebuildKeys(bool onlyTimed)
{
    keys.clear();
    keys.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        if (!onlyTimed || entries[i].time != 0)
            keys << keyOf(entries[i].time, i);
    keys.sort();
}

// Walks the sorted keys from the last, so the newest entry comes first; each key is turned back
// into an entry index through indexOfKey.
QVector<int> FPCache::mostRecentFirst() const
{
    QVector<int> order;
    order.reserve(keys.size());
    for (qsizetype k = keys.size() - 1; k >= 0; --k)
        order << indexOfKey(keys[k]);
    return order;
}

// ---- The store ----

FPTemplateStore::FPTemplateStore() = default;

// Releases the lock file and closes every descriptor lockFile kept, which also drops their locks.
FPTemplateStore::~FPTemplateStore()
{
    releaseLock();
    for (const HeldFile &held : m_heldFiles)
        ::close(held.fd);
}

// The lock file and the delete list sit in the data file's folder; for a bare file name QFileInfo
// gives ".", so the lock file becomes "./FPRlock.dat".
void FPTemplateStore::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    QString folder = QFileInfo(fileName).path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_lockName = folder + QStringLiteral("FPRlock.dat");
    m_deleteName = folder + QStringLiteral("FPRdelete.dat");
}

// Only records the code and text; nothing is reported until reportStatus.
void FPTemplateStore::setStatus(int code, const QString &text)
{
    status = code;
    statusText = text;
}

// The callback is called only for a non-Success code and only when one is set.
void FPTemplateStore::reportStatus()
{
    if (status != FPRCode::Success && onStatus)
        onStatus(status, statusText);
}

// Whole days from the epoch plus the fraction of the day, with no time-zone conversion. Example:
// 1900-01-01 06:00 gives 2 + 0.25 = 2.25.
double FPTemplateStore::toFileTime(const QDateTime &time)
{
    return double(FileEpoch.daysTo(time.date())) + time.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime FPTemplateStore::fromFileTime(double days)
{
    QDate date;
    int msecs = 0;
    splitFileTime(days, date, msecs);
    // The stored time is the wall clock's: on the day a clock change happens it is not moved by an hour.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}

// Always returns false so callers can write "return ioFailure(...)". The message names m_fileName,
// which is why callers reporting another file swap m_fileName around the call.
bool FPTemplateStore::ioFailure(const char *operation, int error)
{
    setStatus(FPRCode::IoError, QLatin1String(operation) + QStringLiteral(" of file ") + m_fileName + QStringLiteral(" failed: ") + systemMessage(error));
    trace(statusText, true);
    return false;
}

// Never creates the file. A refused lock is retried up to retries times, waiting retryDelayMs
// while processing messages in between; a missing file or any other error fails at once. After the
// last busy attempt the user is notified and the status is DatabaseBusy.
bool FPTemplateStore::openData(File &file, bool forWriting)
{
    for (int attempt = 1;; ++attempt) {
        int error = 0;
        switch (file.open(m_fileName, forWriting, false, &error)) {
        case File::Opened:
            return true;
        case File::Missing:
        case File::Failed:
            return ioFailure(forWriting ? "Rewrite" : "Reset", error);
        case File::Busy:
            break;
        }
        if (attempt >= retries) {
            trace(QStringLiteral("Database Busy: ") + m_fileName, true);
            ShowNotify(QStringLiteral("Database Busy\n\nPlease wait a few seconds and then Retry."), 1, 1, true);
            setStatus(FPRCode::DatabaseBusy, FPRCode::message(FPRCode::DatabaseBusy));
            return false;
        }
        Utils::WaitProcessingMessages(retryDelayMs);
    }
}

bool FPTemplateStore::readAll(File &file, QByteArray &bytes)
{
    // A failed fstat leaves errno set, which is passed on as the cause.
    const qint64 size = file.size();
    if (size < 0)
        return ioFailure("Seek", errno);
    bytes.resize(size);
    const qint64 got = file.readAt(0, bytes.data(), size);
    if (got < 0)
        return ioFailure("BlockRead", errno);
    // The buffer shrinks to what was actually read, in case the file got shorter between fstat and
    // pread.
    bytes.resize(got);
    return true;
}

bool FPTemplateStore::writeHeader(File &file, qint32 sequence)
{
    // Rewrites the whole header, so the signature becomes the current one as well.
    return file.writeAt(0, header(sequence)) || ioFailure("BlockWrite", errno);
}

// The file must be open for writing. The header is read, and its number plus one is written back;
// a file shorter than the header is reported as Corrupt rather than given a number.
bool FPTemplateStore::raiseSequence(File &file)
{
    char h[HeaderSize];
    const qint64 got = file.readAt(0, h, HeaderSize);
    if (got < 0)
        return ioFailure("BlockRead", errno);
    if (got < HeaderSize) {
        setStatus(FPRCode::Corrupt, FPRCode::message(FPRCode::Corrupt));
        trace(statusText, true);
        return false;
    }
    return writeHeader(file, i32At(h + 8) + 1);
}

// Opens the file read-only, with the same busy retries as any read, and reads only the header.
bool FPTemplateStore::readSequence(qint32 &sequence)
{
    File file;
    if (!openData(file, false))
        return false;
    char h[HeaderSize];
    const qint64 got = file.readAt(0, h, HeaderSize);
    if (got < 0)
        return ioFailure("BlockRead", errno);
    if (got < HeaderSize) {
        // A file holding no more than its header reads as empty; a shorter one has no number yet.
        sequence = 0;
        return true;
    }
    sequence = i32At(h + 8);
    return true;
}

// Walks the records from the end of the header. Each head gives the length at 0, the time at 8,
// the deleted flag at 16, the id count at 18 and the slot count at 20. The reader moves on by the
// stored length, so bytes after the templates inside a record are skipped. Any inconsistency fails
// the whole parse as Corrupt, and entries appended before it stay in the cache.
bool FPTemplateStore::parseRecords(const QByteArray &bytes, FPCache &cache, bool keepEmpty, bool keepDeleted)
{
    const char *data = bytes.constData();
    const qint64 size = bytes.size();
    auto corrupt = [this] {
        setStatus(FPRCode::Corrupt, FPRCode::message(FPRCode::Corrupt));
        trace(statusText, true);
        return false;
    };
    qint64 offset = HeaderSize;
    while (offset < size) {
        if (size - offset < HeadSize)
            return corrupt();
        const char *head = data + offset;
        FPRecord record;
        record.offset = offset;
        record.length = u32At(head);
        record.time = doubleAt(head + 8);
        record.deleted = head[16] != 0;
        const int n = u16At(head + 18);
        const int m = u16At(head + 20);
        // A length that cannot even hold the head would never move the reader on.
        if (record.length < quint32(HeadSize) || qint64(record.length) > size - offset)
            return corrupt();
        // A record with no ids is taken as wiped: its slots are not read, and it is kept only with
        // keepEmpty, whatever its deleted flag.
        if (n == 0) {
            if (keepEmpty)
                cache.entries << record;
            offset += record.length;
            continue;
        }
        // Bounds both counts before anything is resized from them.
        if (n > MaxSlots || m > MaxSlots)
            return corrupt();
        qint64 at = offset + HeadSize;
        // The id array and the size array must fit in the file before either is read.
        if (at + 4 * n + 2 * m > size)
            return corrupt();
        record.userIds.resize(n);
        for (int i = 0; i < n; ++i, at += 4)
            record.userIds[i] = i32At(data + at);
        QVector<quint16> sizes(m);
        qint64 total = 0;
        for (int i = 0; i < m; ++i, at += 2) {
            sizes[i] = u16At(data + at);
            total += sizes[i];
        }
        // The templates must lie inside the file and inside the record's own length.
        if (at + total > size || at + total > offset + qint64(record.length))
            return corrupt();
        record.templates.resize(m);
        for (int i = 0; i < m; ++i) {
            record.templates[i] = QByteArray(data + at, sizes[i]);
            at += sizes[i];
        }
        // Deleted records are dropped unless keepDeleted; Corrupt is still reported for a deleted
        // record whose layout is broken.
        if (keepDeleted || !record.deleted)
            cache.entries << record;
        offset += record.length;
    }
    return true;
}

bool FPTemplateStore::readCache(FPCache &cache, bool keepEmpty, bool keepDeleted)
{
    // Cleared first, so any failure below leaves valid false and the next refresh reads the file
    // again.
    cache.clear();
    File file;
    if (!openData(file, false))
        return false;
    QByteArray bytes;
    if (!readAll(file, bytes))
        return false;
    // Closing right after the read ends the shared read lock before the parse.
    file.close();
    // A file shorter than the header counts as sequence 0 with no records, matching readSequence.
    cache.sequence = bytes.size() >= HeaderSize ? i32At(bytes.constData() + 8) : 0;
    const bool ok = bytes.size() <= HeaderSize || parseRecords(bytes, cache, keepEmpty, keepDeleted);
    // Keys are rebuilt even after a failed parse, over whatever entries were read; only valid
    // tells whether to trust them.
    cache.rebuildKeys();
    cache.valid = ok;
    return ok;
}

// The cheap path reads only the header. keepEmpty and keepDeleted matter only when a full read
// happens, so a cache is left as it was first read while the number is unchanged.
bool FPTemplateStore::refreshCache(FPCache &cache, bool keepEmpty, bool keepDeleted)
{
    qint32 sequence = 0;
    if (!readSequence(sequence))
        return false;
    if (cache.valid && sequence == cache.sequence)
        return true;
    return readCache(cache, keepEmpty, keepDeleted);
}

// Both counts stay 0, so parseRecords treats such a head as a wiped record and skips its whole
// length.
QByteArray FPTemplateStore::emptyHead(quint32 length, double time, bool deleted)
{
    QByteArray head(HeadSize, '\0');
    putU32(head.data(), length);
    putDouble(head.data() + 8, time);
    head[16] = deleted ? 1 : 0;
    return head;
}

// Writes the layout parseRecords reads: head, ids, 16-bit sizes, then the template bytes in slot
// order.
QByteArray FPTemplateStore::encode(const FPRecord &record)
{
    QByteArray bytes = emptyHead(record.encodedLength(), record.time, record.deleted);
    putU16(bytes.data() + 18, quint16(record.userIds.size()));
    putU16(bytes.data() + 20, quint16(record.templates.size()));
    bytes.reserve(int(record.encodedLength()));
    char four[4];
    for (qint32 id : record.userIds) {
        putU32(four, quint32(id));
        bytes.append(four, 4);
    }
    for (const QByteArray &t : record.templates) {
        putU16(four, quint16(t.size()));
        bytes.append(four, 2);
    }
    for (const QByteArray &t : record.templates)
        bytes.append(t);
    return bytes;
}

bool FPTemplateStore::rewrite(const QVector<FPRecord> &records, qint32 sequence)
{
    // The new content goes to a file beside the old one and then takes its name, so that a failure on the
    // way (a full disk, a power cut) leaves the old templates whole. Its length is exactly the new content.
    QByteArray bytes = header(sequence);
    for (const FPRecord &record : records)
        bytes += encode(record);
    // Opening the data file for writing first means this waits, through openData's retries, for
    // other stations' opens to end, and holds the write lock while WholeFile puts the new content
    // in place.
    File current;
    if (!openData(current, true))
        return false;
    WholeFile file(m_fileName);
    if (!file.open())
        return ioFailure("Rewrite", file.systemError());
    if (!file.write(bytes) || !file.commit())
        return ioFailure("BlockWrite", file.systemError());
    return true;
}

bool FPTemplateStore::convert(const QByteArray &bytes)
{
    // The backup is made only once, while none exists. A failed copy is shown to the user, but
    // conversion still goes on.
    const QString backup = m_fileName + QStringLiteral(".03.bck");
    if (!exists(backup)) {
        WholeFile copy(backup);
        if (!copy.open() || !copy.write(bytes) || !copy.commit())
            ShowNotify(QStringLiteral("Copy of file <") + m_fileName + QStringLiteral("> to <") + backup +
                           QStringLiteral("> failed with Error code: ") + QString::number(copy.systemError()),
                       1, 1, true);
    }

    const char *data = bytes.constData();
    const qint64 size = bytes.size();
    const QByteArray signature = bytes.left(8);
    QVector<FPRecord> carried;
    // Every carried record holds exactly one user id and one template, the only shape the current
    // layout takes from older files.
    auto carry = [&carried](qint32 id, const QByteArray &fingerTemplate, double time, bool deleted) {
        FPRecord r;
        r.userIds = {id};
        r.templates = {fingerTemplate};
        r.time = time;
        r.deleted = deleted;
        carried << r;
    };
    // Only active records with one id and one template are carried. The ids of deleted and
    // multi-slot records, except -1, go to the delete list, which replaces any earlier one.
    if (signature == "RARIR 02") {
        FPCache old;
        if (!parseRecords(bytes, old, false, true))
            return false;
        QSet<qint32> dropped;
        for (const FPRecord &r : std::as_const(old.entries)) {
            if (!r.deleted && r.userIds.size() == 1 && r.templates.size() == 1) {
                carry(r.userIds.first(), r.templates.first(), r.time, r.deleted);
                continue;
            }
            for (qint32 id : r.userIds)
                if (id != -1)
                    dropped.insert(id);
        }
        ::unlink(QFile::encodeName(m_deleteName).constData());
        if (!dropped.isEmpty()) {
            QStringList lines;
            for (qint32 id : std::as_const(dropped))
                lines << QString::number(id);
            // The ids are sorted as text, so "10" comes before "9".
            lines.sort();
            // writeWholeFile's empty result is taken as success; a failure is only traced.
            if (!writeWholeFile(m_deleteName, lines.join(QLatin1Char('\n')).toLatin1() + '\n').isEmpty())
                trace(QStringLiteral("DeleteList could not be saved to file: ") + m_deleteName, true);
            else
                trace(QStringLiteral("DeleteList saved to file: ") + m_deleteName);
        }
    } else if (signature == "RARIR 01") {
        // This layout has 32-byte heads, each followed by its template: the id at 0, the time at
        // 8, the deleted byte at 16 and the template size at 18. Trailing bytes shorter than a
        // head are ignored.
        qint64 at = HeaderSize;
        while (size - at >= 32) {
            const char *head = data + at;
            const qint32 id = i32At(head);
            const quint16 templateSize = u16At(head + 18);
            if (at + 32 + templateSize > size) {
                setStatus(FPRCode::Corrupt, FPRCode::message(FPRCode::Corrupt));
                trace(statusText, true);
                return false;
            }
            // Records with id -1 or the deleted byte set are dropped.
            if (id != -1 && head[16] == 0)
                carry(id, QByteArray(head + 32, templateSize), doubleAt(head + 8), false);
            at += 32 + templateSize;
        }
    } else if (signature.startsWith("RARIR")) {
        // Not a layout this store knows: the file stays as it is and the store is not loaded.
        setStatus(FPRCode::IncompatibleFile, QLatin1Char('\'') + m_fileName + QStringLiteral("' is not a valid fingerprint data file"));
        trace(statusText, true);
        return false;
    } else {
        // A file without any signature is read from offset 0 as fixed 320-byte records: the id at
        // 4, the skip byte at 0, a 300-byte template from 12 and the time at 312. Except in a file
        // named FpVal.dat, an id below 1 at 4 is replaced by the one at 8.
        const bool validationFile = QFileInfo(m_fileName).fileName().compare(QLatin1String("FpVal.dat"), Qt::CaseInsensitive) == 0;
        for (qint64 at = 0; size - at >= 320; at += 320) {
            const char *r = data + at;
            qint32 id = i32At(r + 4);
            if (!validationFile && id < 1)
                id = i32At(r + 8);
            if (r[0] != 0 || id < 1)
                continue;
            carry(id, QByteArray(r + 12, 300), doubleAt(r + 312), false);
        }
    }
    // The carried records get the current signature and sequence 0.
    return rewrite(carried, 0);
}

bool FPTemplateStore::load(const QString &fileName, FPCache &cache)
{
    // Any exception thrown while loading becomes an Exception status and a false result.
    return guard([&] { return loadFile(fileName, cache); });
}

bool FPTemplateStore::loadFile(const QString &fileName, FPCache &cache)
{
    setFileName(fileName);
    // Stays false on every failure below, so the actions that check loaded refuse to run.
    loaded = false;
    if (!exists(m_fileName)) {
        trace(QStringLiteral("  File not found"));
        File file;
        int error = 0;
        // Creating takes the write lock. The header is written only when the size is 0, so a file
        // that another station created and filled in the meantime is not reset.
        if (file.open(m_fileName, true, true, &error) != File::Opened)
            return ioFailure("ReWrite", error);
        if (file.size() == 0 && !writeHeader(file, 0))
            return false;
        trace(QStringLiteral("  New file created"));
    } else {
        QByteArray bytes;
        {
            File file;
            if (!openData(file, false) || !readAll(file, bytes))
                return false;
        }
        // A file too short for a header gets one with sequence 0 over whatever bytes it had.
        if (bytes.size() < HeaderSize) {
            trace(QStringLiteral("  Data corrupt - File recreated"));
            File file;
            if (!openData(file, true) || !writeHeader(file, 0))
                return false;
        } else if (QString::fromLatin1(bytes.left(8)).trimmed().compare(QLatin1String(CurrentSignature), Qt::CaseInsensitive) != 0) {
            trace(QStringLiteral("  Old data file"));
            // Another station may be converting the same file: one at a time, and only while it is old.
            HeldLock lock(*this);
            if (!lock)
                return false;
            // Read again under the lock, because another station may have finished converting
            // while this one waited; convert runs only if the signature is still old.
            File file;
            if (!openData(file, false) || !readAll(file, bytes))
                return false;
            file.close();
            const bool current = QString::fromLatin1(bytes.left(8)).trimmed().compare(QLatin1String(CurrentSignature), Qt::CaseInsensitive) == 0;
            if (!current && !convert(bytes))
                return false;
            trace(QStringLiteral("  File convertion successful"));
        }
    }
    // The cache holds only active records, neither wiped nor deleted.
    if (!readCache(cache, false, false))
        return false;
    loaded = true;
    trace(QStringLiteral("  Load Done"));
    return true;
}

// ---- The lock file ----

bool FPTemplateStore::takeLock()
{
    // Returns at once if the lock is already held, so nested lockers do not deadlock on their own
    // lock.
    if (m_lockFd >= 0)
        return true;
    for (int attempt = 1;; ++attempt) {
        File file;
        int error = 0;
        const File::Result result = file.open(m_lockName, true, true, &error);
        if (result == File::Opened) {
            // Writes the time and the computer name into the lock file, and keeps the descriptor
            // in m_lockFd so the lock lasts until releaseLock.
            const QString text = now().toString(QStringLiteral("yyyyMMdd HH:mm:ss.zzz ")) + computerName;
            file.writeAt(0, text.toLocal8Bit());
            m_lockFd = file.fd;
            file.fd = -1;
            trace(QStringLiteral("Lock Get"));
            return true;
        }
        // An error other than a refused lock is reported under the lock file's name by swapping
        // m_fileName for the ioFailure message.
        if (result != File::Busy) {
            const QString name = m_fileName;
            m_fileName = m_lockName;
            ioFailure("Rewrite", error);
            m_fileName = name;
            return false;
        }
        // After the last refused attempt, the status is ProcessBusy.
        if (attempt >= retries) {
            setStatus(FPRCode::ProcessBusy, FPRCode::message(FPRCode::ProcessBusy));
            trace(statusText, true);
            return false;
        }
        Utils::WaitProcessingMessages(retryDelayMs);
    }
}

// Closing the descriptor is what drops the lock; nothing is written to or removed from the lock
// file.
void FPTemplateStore::releaseLock()
{
    if (m_lockFd < 0)
        return;
    ::close(m_lockFd);
    m_lockFd = -1;
    trace(QStringLiteral("Lock Released"));
}

// Returns work's own result. An exception becomes an Exception status with its text, is traced as
// an error, and gives false.
bool FPTemplateStore::guard(const std::function<bool()> &work)
{
    QString what;
    try {
        return work();
    } catch (const std::exception &e) {
        what = QString::fromLocal8Bit(e.what());
    } catch (...) {
        what = QStringLiteral("Unknown exception");
    }
    setStatus(FPRCode::Exception, what);
    trace(QStringLiteral("Exception: ") + what, true);
    return false;
}

// ---- Actions ----

int FPTemplateStore::lockFile(const QString &path)
{
    setStatus(FPRCode::Success);
    if (!exists(path)) {
        setStatus(FPRCode::FileMissing, FPRCode::message(FPRCode::FileMissing));
        return status;
    }
    for (const HeldFile &held : std::as_const(m_heldFiles))
        if (held.path == path)
            return status;
    File file;
    int error = 0;
    // Held for writing where it can be, so that others see it taken; held open even when another has it.
    File::Result result = file.open(path, true, false, &error);
    // A write open that fails, for instance for lack of permission, is tried again read-only.
    if (result == File::Failed)
        result = file.open(path, false, false, &error);
    // When another station holds the file, it is still opened, without a lock, so this process
    // keeps it open too.
    if (result == File::Busy) {
        const QByteArray name = QFile::encodeName(path);
        file.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        result = file.fd >= 0 ? File::Opened : File::Failed;
        // errno matters only when the plain open failed.
        error = errno;
    }
    if (result != File::Opened) {
        const QString name = m_fileName;
        m_fileName = path;
        ioFailure("Reset", error);
        m_fileName = name;
        reportStatus();
        return status;
    }
    m_heldFiles.push_back({path, file.fd});
    file.fd = -1;
    return status;
}

int FPTemplateStore::unlockFile(const QString &path)
{
    setStatus(FPRCode::Success);
    // An unknown path leaves Success. A failed close is reported, but the entry is removed anyway.
    for (qsizetype i = 0; i < m_heldFiles.size(); ++i) {
        if (m_heldFiles[i].path != path)
            continue;
        if (::close(m_heldFiles[i].fd) != 0) {
            const QString name = m_fileName;
            m_fileName = path;
            ioFailure("CloseFile 1", errno);
            m_fileName = name;
            reportStatus();
        }
        m_heldFiles.remove(i);
        break;
    }
    return status;
}

// On success the returned status is the sequence number itself, 0 for a file that has no full
// header.
int FPTemplateStore::sequenceAction()
{
    setStatus(FPRCode::Success);
    if (!exists(m_fileName)) {
        setStatus(FPRCode::FileMissing, FPRCode::message(FPRCode::FileMissing));
        return status;
    }
    trace(QStringLiteral("GetFPDataSeq"));
    qint32 sequence = 0;
    if (!readSequence(sequence))
        return status;
    setStatus(sequence);
    trace(QStringLiteral("  Seq: ") + QString::number(sequence));
    return status;
}

// Reads the file afresh, including deleted records, and puts one line per record into statusText.
// Each line holds the time, D or A, the ids four wide, then the template sizes, for example "{   7
// -1 } { 300 0 }", ending in CRLF.
int FPTemplateStore::listRecords()
{
    setStatus(FPRCode::Success);
    trace(QStringLiteral("GetInfo"));
    if (!loaded) {
        setStatus(FPRCode::NotLoaded, FPRCode::message(FPRCode::NotLoaded));
        return status;
    }
    FPCache all;
    if (!readCache(all, false, true))
        return status;
    QString text;
    for (const FPRecord &r : std::as_const(all.entries)) {
        text += fromFileTime(r.time).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + (r.deleted ? QStringLiteral(" D") : QStringLiteral(" A")) +
                QStringLiteral(" {");
        for (qint32 id : r.userIds)
            text += QString::asprintf("%4d ", id);
        text += QStringLiteral("} { ");
        for (const QByteArray &t : r.templates)
            text += QString::number(t.size()) + QLatin1Char(' ');
        text += QStringLiteral("}\r\n");
    }
    setStatus(FPRCode::Success, text);
    return status;
}

// Reads the file afresh. VerifyFailed means no active record holds the user with at least one
// template slot; that slot may itself be empty.
int FPTemplateStore::userHasPrints(int userId)
{
    setStatus(FPRCode::Success);
    trace(QStringLiteral("GetInfo"));
    if (!loaded) {
        setStatus(FPRCode::NotLoaded, FPRCode::message(FPRCode::NotLoaded));
        return status;
    }
    FPCache active;
    if (!readCache(active, false, false))
        return status;
    const bool has = std::any_of(active.entries.begin(), active.entries.end(),
                                 [userId](const FPRecord &r) { return r.holdsUser(userId) && !r.templates.isEmpty(); });
    setStatus(has ? FPRCode::Success : FPRCode::VerifyFailed);
    return status;
}

// Rewrites the file with every record that still has ids, deleted ones included, leaving out wiped
// records and their space, and raises the sequence. It takes no lock itself.
bool FPTemplateStore::packUnlocked()
{
    trace(QStringLiteral("PackDataFile ") + m_fileName);
    FPCache all;
    if (!readCache(all, false, true))
        return false;
    return rewrite(all.entries, all.sequence + 1);
}

int FPTemplateStore::pack()
{
    setStatus(FPRCode::Success);
    // While loading, packing is skipped and Success is returned.
    if (loading)
        return status;
    if (!loaded) {
        setStatus(FPRCode::NotLoaded, FPRCode::message(FPRCode::NotLoaded));
        return status;
    }
    guard([this] {
        HeldLock lock(*this);
        return lock && packUnlocked();
    });
    reportStatus();
    return status;
}

// Overwrites the record's whole length with zeros behind an empty head that has the deleted flag
// set and time 0. The length stays, so the parser skips the record and later records keep their
// offsets.
bool FPTemplateStore::wipeAt(File &file, const FPRecord &record)
{
    QByteArray zeros(int(record.length), '\0');
    zeros.replace(0, HeadSize, emptyHead(record.length, 0, true));
    return file.writeAt(record.offset, zeros) || ioFailure("BlockWrite", errno);
}

// Checks loaded and the user id, then under the lock file opens the data file for writing and
// parses every record, deleted ones included. change is applied to the first matching record only,
// followed by a sequence raise. With no match the file is untouched and the status stays Success.
int FPTemplateStore::changeFirstRecord(int userId, const char *traceText, bool slotZeroOnly,
                                       const std::function<bool(File &, FPRecord &)> &change)
{
    setStatus(FPRCode::Success);
    // The trace text is compared by content; only these two actions also trace userIndicator.
    const bool withIndicator = std::strcmp(traceText, "UnDeleteUser: Code ") == 0 || std::strcmp(traceText, "Wipeuserid: Code ") == 0;
    trace(QLatin1String(traceText) + QString::number(userId) +
          (withIndicator ? QStringLiteral(" (") + QString::number(userIndicator) + QLatin1Char(')') : QString()));
    if (!loaded) {
        setStatus(FPRCode::NotLoaded, FPRCode::message(FPRCode::NotLoaded));
        return status;
    }
    // Ids of 0 or less are refused with NoUserId before any file is touched.
    if (userId <= 0) {
        setStatus(FPRCode::NoUserId, FPRCode::message(FPRCode::NoUserId));
        reportStatus();
        return status;
    }
    guard([&] {
        HeldLock lock(*this);
        if (!lock)
            return false;
        File file;
        QByteArray bytes;
        FPCache all;
        // A file that holds no more than its header parses as no records, so nothing matches.
        if (!openData(file, true) || !readAll(file, bytes) || (bytes.size() > HeaderSize && !parseRecords(bytes, all, false, true)))
            return false;
        for (FPRecord &r : all.entries)
            if (slotZeroOnly ? r.firstUserId() == userId : r.holdsUser(userId))
                return change(file, r) && raiseSequence(file);
        return true;
    });
    reportStatus();
    return status;
}

int FPTemplateStore::deleteUser(int userId, bool restore)
{
    // The head is read back from the file rather than rebuilt from the parsed copy. Only the time
    // and the deleted flag change; the ids and templates are left as they are.
    return changeFirstRecord(userId, restore ? "UnDeleteUser: Code " : "DeleteUser: Code ", false, [this, restore](File &file, FPRecord &r) {
        QByteArray head(HeadSize, '\0');
        if (file.readAt(r.offset, head.data(), HeadSize) != HeadSize)
            return ioFailure("BlockRead", errno);
        putDouble(head.data() + 8, toFileTime(now()));
        head[16] = restore ? 0 : 1;
        return file.writeAt(r.offset, head) || ioFailure("BlockWrite", errno);
    });
}

int FPTemplateStore::wipeRecord(int userId)
{
    return changeFirstRecord(userId, "WipeRecord: Code ", false, [this](File &file, FPRecord &r) { return wipeAt(file, r); });
}

int FPTemplateStore::wipeUserId(int userId)
{
    // Slot 0 becomes -1. When no id is left, the record is wiped. Otherwise the head with the new
    // time and the full id list are written back over the same bytes, since the id count is
    // unchanged.
    return changeFirstRecord(userId, "Wipeuserid: Code ", true, [this](File &file, FPRecord &r) {
        r.userIds[0] = -1;
        if (std::all_of(r.userIds.begin(), r.userIds.end(), [](qint32 id) { return id == -1; }))
            return wipeAt(file, r);
        QByteArray head(HeadSize, '\0');
        if (file.readAt(r.offset, head.data(), HeadSize) != HeadSize)
            return ioFailure("BlockRead", errno);
        putDouble(head.data() + 8, toFileTime(now()));
        char four[4];
        for (qint32 id : std::as_const(r.userIds)) {
            putU32(four, quint32(id));
            head.append(four, 4);
        }
        return file.writeAt(r.offset, head) || ioFailure("BlockWrite", errno);
    });
}

// ---- Verification and enrolment ----

bool FPTemplateStore::markUsed(FPCache &cache, int index)
{
    // Stamps the verified entry with the current time, so mostRecentFirst tries it first next
    // time. When it already has the newest key, the file is not touched.
    if (index < 0 || index >= cache.entries.size())
        return false;
    if (!cache.keys.isEmpty() && FPCache::indexOfKey(cache.keys.last()) == index)
        return true;
    FPRecord &entry = cache.entries[index];
    File file;
    if (!openData(file, true))
        return false;
    // Reads the record back from the file, so a record that another station rewrote meanwhile is
    // not stamped blindly.
    QByteArray record(int(entry.length), '\0');
    if (file.readAt(entry.offset, record.data(), entry.length) != qint64(entry.length))
        return ioFailure("BlockRead", errno);
    // Zero bytes in front stand in for the header, because parseRecords starts at HeaderSize.
    // keepEmpty lets a wiped record parse, so it then fails the id comparison below.
    QByteArray bytes = QByteArray(HeaderSize, '\0') + record;
    FPCache found;
    if (!parseRecords(bytes, found, true, true) || found.entries.isEmpty() || found.entries.first().userIds != entry.userIds) {
        setStatus(FPRCode::Corrupt, QStringLiteral("The record of the verified user has changed in the file"));
        return false;
    }
    char h[HeaderSize];
    if (file.readAt(0, h, HeaderSize) != HeaderSize)
        return ioFailure("BlockRead", errno);
    const qint32 fileSequence = i32At(h + 8);
    const double time = toFileTime(now());
    QByteArray head = record.left(HeadSize);
    putDouble(head.data() + 8, time);
    // The sequence is raised from the number read just now, not from the cache's.
    if (!file.writeAt(entry.offset, head) || !writeHeader(file, fileSequence + 1))
        return ioFailure("BlockWrite", errno);
    // The entry's key moves to its new place; nothing else in the cache changed.
    const QString oldKey = FPCache::keyOf(entry.time, index);
    // keys are sorted, so the old key is found by binary search and the new one inserted in order.
    const auto old = std::lower_bound(cache.keys.begin(), cache.keys.end(), oldKey);
    if (old != cache.keys.end() && *old == oldKey)
        cache.keys.erase(old);
    entry.time = time;
    const QString newKey = FPCache::keyOf(time, index);
    cache.keys.insert(std::lower_bound(cache.keys.begin(), cache.keys.end(), newKey), newKey);
    // Our own change keeps the cache current; one made by another station meanwhile makes it read again.
    if (fileSequence == cache.sequence)
        cache.sequence = fileSequence + 1;
    return true;
}

FPTemplateStore::DuplicateResult FPTemplateStore::handleDuplicates(int userId, const QSet<QByteArray> &matched, FPCache &cache)
{
    // Clears stale records before an enrolment. The user's first active record becomes ownIndex,
    // and their other records are wiped. Among the others, checked newest first, the first active
    // record whose template matches a matched entry becomes the match; later or deleted matches
    // are wiped.
    DuplicateResult result;
    qint32 sequence = 0;
    if (!readSequence(sequence)) {
        trace(QStringLiteral("Enrolment GetSeq failed:- File ") + m_fileName + QLatin1Char(' ') + statusText, true);
        setStatus(FPRCode::DuplicatesSeqFailed, FPRCode::message(FPRCode::DuplicatesSeqFailed));
        return result;
    }
    // A reload includes deleted records, because those must be found to be wiped.
    if (!cache.valid || sequence != cache.sequence) {
        if (!readCache(cache, false, true)) {
            setStatus(FPRCode::DuplicatesLoadFailed, FPRCode::message(FPRCode::DuplicatesLoadFailed));
            return result;
        }
    }

    QVector<int> wipe;
    for (int i = 0; i < cache.entries.size(); ++i) {
        const FPRecord &r = cache.entries[i];
        if (!r.holdsUser(userId))
            continue;
        if (!r.deleted && result.ownIndex < 0)
            result.ownIndex = i;
        else
            wipe << i;
    }
    // Entries with time 0 are left out of the search order, so records already wiped are never
    // taken as matches.
    cache.rebuildKeys(true);
    int match = -1;
    for (int i : cache.mostRecentFirst()) {
        const FPRecord &r = cache.entries[i];
        if (wipe.contains(i))
            continue;
        // Templates are compared byte for byte with the matched set; empty slots never match.
        const bool matches = std::any_of(r.templates.begin(), r.templates.end(), [&](const QByteArray &t) { return !t.isEmpty() && matched.contains(t); });
        if (!matches)
            continue;
        if (!r.deleted && match < 0)
            match = i;
        else if (!wipe.contains(i))
            wipe << i;
    }
    // The wiped records leave the file and the cache; the indexes found above stay valid.
    if (!wipe.isEmpty()) {
        File file;
        if (!openData(file, true)) {
            setStatus(FPRCode::DuplicatesLoadFailed, statusText);
            return result;
        }
        for (int i : std::as_const(wipe)) {
            FPRecord &r = cache.entries[i];
            for (qint32 id : std::as_const(r.userIds))
                trace(QStringLiteral("  Delete Entry: ") + QString::number(id));
            if (!wipeAt(file, r))
                return result;
            // Emptied in the cache too, so they no longer hold the user or match later; the
            // cache's sequence is not raised, so the next refresh reads the file again.
            r.userIds.clear();
            r.templates.clear();
            r.deleted = true;
            r.time = 0;
        }
        // One sequence raise covers all the wipes.
        if (!raiseSequence(file))
            return result;
    }
    cache.rebuildKeys();

    setStatus(FPRCode::Success);
    // No match gives NewFinger or AddToOwn, depending on ownIndex; a match on the user's own
    // record gives AlreadyOwn; any other gives OtherUser, with that record's first id as
    // statusText under AlreadyEnrolled.
    if (match < 0) {
        result.outcome = result.ownIndex < 0 ? Duplicate::NewFinger : Duplicate::AddToOwn;
    } else if (match == result.ownIndex) {
        result.outcome = Duplicate::AlreadyOwn;
    } else {
        result.outcome = Duplicate::OtherUser;
        result.otherUser = cache.entries[match].firstUserId();
        setStatus(FPRCode::AlreadyEnrolled, QString::number(result.otherUser));
        trace(QStringLiteral("Enrolment Fingerprint already linked to ") + statusText);
    }
    return result;
}

bool FPTemplateStore::saveTemplate(int userId, const QByteArray &fingerTemplate, const QVector<qint32> &ownIds, FPCache &cache)
{
    trace(QStringLiteral("  SaveData"));
    if (fingerTemplate.isEmpty() || fingerTemplate.size() > 0xFFFF) {
        // The size field holds 16 bits: a longer template would be stored cut and never match again.
        setStatus(FPRCode::IoError, QStringLiteral("BlockWrite of file ") + m_fileName + QStringLiteral(" failed: a fingerprint template of ") +
                                          QString::number(fingerTemplate.size()) + QStringLiteral(" bytes cannot be stored"));
        trace(statusText, true);
        return false;
    }
    // Packing first removes wiped records, so the offsets read next are current; the lock file is
    // not taken here.
    if (!packUnlocked())
        return false;
    FPCache all;
    if (!readCache(all, true, true))
        return false;

    int index = -1;
    bool bySlots = false;
    // A record whose id list equals ownIds exactly is preferred, and only that choice allows a
    // write in place; otherwise the first record holding the user is taken.
    if (!ownIds.isEmpty())
        for (int i = 0; i < all.entries.size() && index < 0; ++i)
            if (all.entries[i].userIds == ownIds) {
                index = i;
                bySlots = true;
            }
    for (int i = 0; i < all.entries.size() && index < 0; ++i)
        if (all.entries[i].holdsUser(userId))
            index = i;

    File file;
    if (!openData(file, true))
        return false;
    // A file without its header gets one; a header alone keeps its number, which the other stations compare.
    if (file.size() < HeaderSize && !writeHeader(file, 0))
        return false;
    // A deleted target is wiped and a fresh record appended instead.
    if (index >= 0 && all.entries[index].deleted) {
        if (!wipeAt(file, all.entries[index]))
            return false;
        index = -1;
    }
    FPRecord record;
    const double time = toFileTime(now());
    bool inPlace = false;
    if (index >= 0) {
        record = all.entries[index];
        if (record.userIds.isEmpty())
            record.userIds << -1;
        record.userIds[0] = userId;
        if (record.templates.isEmpty())
            record.templates << QByteArray();
        record.templates[0] = fingerTemplate;
        // In place only when the new encoding has the stored length. For example, a 300-byte
        // template replacing another 300-byte one in a record found by ownIds qualifies.
        inPlace = bySlots && record.encodedLength() == all.entries[index].length;
        if (!inPlace) {
            const FPRecord &old = all.entries[index];
            QByteArray cleared(int(old.length), '\0');
            // The old space is cleared behind a head with no ids, which the parser skips as wiped
            // although its deleted flag is false.
            cleared.replace(0, HeadSize, emptyHead(old.length, time, false));
            if (!file.writeAt(old.offset, cleared))
                return ioFailure("BlockWrite", errno);
        }
    } else {
        record.userIds = {userId};
        record.templates = {fingerTemplate};
    }
    record.time = time;
    record.deleted = false;
    // A record not written in place is appended at the current end of the file.
    const qint64 at = inPlace ? record.offset : file.size();
    if (!file.writeAt(at, encode(record)))
        return ioFailure("BlockWrite", errno);

    trace(QStringLiteral("  Updated Data:-"));
    QStringList codes;
    for (int slot = 0; slot < record.userIds.size(); ++slot)
        if (record.userIds[slot] != -1)
            codes << QString::number(record.userIds[slot]) + QLatin1Char('(') + QString::number(slot) + QLatin1Char(')');
    trace(QStringLiteral("    Code: ") + codes.join(QStringLiteral(", ")));
    trace(QStringLiteral("    #Fingerprints: ") + QString::number(record.templateCount()));
    trace(QStringLiteral("    Status: ") + (record.deleted ? QStringLiteral("Deleted") : QStringLiteral("Active")));
    if (!raiseSequence(file))
        return false;
    file.close();
    // The caller's cache is read afresh and holds active records only.
    if (!readCache(cache, false, false))
        return false;
    trace(QStringLiteral("  SaveData Done"));
    setStatus(FPRCode::Success);
    return true;
}

// ---- Trace ----

void FPTemplateStore::setTraceFolder(const QString &folder)
{
    // Set under the mutex because trace reads it under the same mutex.
    QMutexLocker guard(&traceMutex);
    traceFolder = folder;
}

void FPTemplateStore::setTraceOn(bool on)
{
    tracing = on;
}

bool FPTemplateStore::traceOn()
{
    return tracing;
}

bool FPTemplateStore::traceSwitchGiven(const QStringList &arguments)
{
    // arguments[0] is skipped, as it is taken to be the program; "-TraceOn" or "/TraceOn" in any
    // letter case turns tracing on.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if ((a.startsWith(QLatin1Char('-')) || a.startsWith(QLatin1Char('/'))) && a.mid(1).compare(QLatin1String("TraceOn"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void FPTemplateStore::trace(const QString &message, bool error) const
{
    // Error lines are written even with tracing off.
    if (!tracing && !error)
        return;
    QMutexLocker guard(&traceMutex);
    // With no folder set, the current folder at the time of each call is used.
    const QString folder = traceFolder.isEmpty() ? QDir::currentPath() : traceFolder;
    QString line;
    try {
        line = now().toString(QStringLiteral("yyyyMMdd HHmmss.zzz "));
    } catch (...) {
        return; // a trace is given up rather than end the work it tells of
    }
    if (!computerName.isEmpty())
        line += computerName + QLatin1Char(' ');
    line += message + QLatin1Char('\n');
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("FPRTrace.txt")));
    // Another program may be writing its own line: ten tries, 250 ms apart; a trace that cannot be
    // written is given up without a word.
    for (int attempt = 1; attempt <= 10; ++attempt) {
        // O_APPEND places each line at the end. The whole-file write lock keeps another program's
        // line from being written at the same moment; a failed open gives up at once.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0)
            return;
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            const QByteArray bytes = line.toUtf8();
            const ssize_t ignored = ::write(fd, bytes.constData(), size_t(bytes.size()));
            Q_UNUSED(ignored);
            ::close(fd);
            return;
        }
        ::close(fd);
        // Waits 250 ms while processing messages, with the trace mutex still held.
        Utils::WaitProcessingMessages(250);
    }
}
