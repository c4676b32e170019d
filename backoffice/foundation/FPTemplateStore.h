#pragma once
// The fingerprint template store: every user's enrolled fingers in one file of raw bytes, "FPRDAT.DAT",
// in a folder that several back-office stations share. Beside it lie the lock file "FPRlock.dat" and,
// after converting a "RARIR 02" file, the list of users who must enrol again, "FPRdelete.dat".
//
// The file is a 12-byte header ("RARIR 03" and a sequence number raised by every change) followed by
// records: a 40-byte head, up to ten user ids and up to ten templates. Templates are the reader's own
// bytes; the store copies them and never looks inside.
//
// Stations coordinate through the folder alone: each open of the data file takes an open-file-description
// lock (a read lock for reading, a write lock for writing), every change runs while this store holds a
// write lock on "FPRlock.dat" and raises the sequence number, and a station reads the file again whenever
// the number differs from the one its cache was read at. A lock another station holds is asked for ten
// times, 250 ms apart, with the event loop running meanwhile.
//
//     FPTemplateStore store;
//     store.onStatus = [](int code, const QString &text) { ... };
//     if (store.load("/srv/fp/FPRDAT.DAT")) ...        // creates, converts or reads the file
//     store.deleteUser(12);                             // action 1, under the lock

#include "DModule.h"
#include "FPRStatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// One record of the file, as the cache keeps it.
struct FPRecord {
    qint64 offset = 0;   // where its head starts
    quint32 length = 0;  // head included
    double time = 0;     // days since 30 December 1899, the fraction the time of day
    bool deleted = false;
    QVector<qint32> userIds;      // -1: an empty slot
    QVector<QByteArray> templates; // an empty array: an empty slot

    bool isEmpty() const { return userIds.isEmpty(); }
    bool holdsUser(int userId) const { return userIds.contains(userId); }
    // The id in slot 0, -1 when there is none.
    int firstUserId() const { return userIds.isEmpty() ? -1 : userIds.first(); }
    int templateCount() const;
    // The length the record takes in the file: 40 + 4N + 2M + the templates.
    quint32 encodedLength() const;
};

// The records read at one sequence number, with their keys from the least to the most recently used.
struct FPCache {
    QVector<FPRecord> entries;
    QStringList keys; // "yyyyMMddHHmmss" of the time, a blank and the entry's index in ten digits
    qint32 sequence = -1;
    bool valid = false;

    void clear();
    // Rebuilds and sorts the keys; onlyTimed leaves out entries whose time is 0.
    void rebuildKeys(bool onlyTimed = false);
    static QString keyOf(double time, int index);
    static int indexOfKey(const QString &key) { return key.mid(15, 10).toInt(); }
    // The entries' indexes from the most to the least recently used.
    QVector<int> mostRecentFirst() const;
};

class FPTemplateStore
{
public:
    FPTemplateStore();
    ~FPTemplateStore();
    FPTemplateStore(const FPTemplateStore &) = delete;
    FPTemplateStore &operator=(const FPTemplateStore &) = delete;

    static constexpr int HeaderSize = 12;
    static constexpr int HeadSize = 40;
    static constexpr int MaxSlots = 10;

    // Where the file, the lock and the delete list are.
    void setFileName(const QString &fileName);
    QString fileName() const { return m_fileName; }
    QString lockFileName() const { return m_lockName; }
    QString deleteListName() const { return m_deleteName; }

    // The status of the last operation (-1 success) and its text.
    int status = FPRCode::Success;
    QString statusText;
    void setStatus(int code, const QString &text = QString());
    // Where failures and reader changes are reported.
    std::function<void(int code, const QString &text)> onStatus;
    void reportStatus(); // calls onStatus with the current status unless it is -1

    // The clock of the record times and the lock text; tests pin it.
    std::function<QDateTime()> now = [] { return TDM::programNow(); };
    QString computerName;
    // A lock another station holds is asked for this many times, this far apart.
    int retries = 10;
    int retryDelayMs = 250;

    bool loaded = false;
    bool loading = false;
    int userIndicator = 0; // the user-id slot the caller named, for the traces

    // ---- The file ----
    // Opens, creates, repairs or converts the file and reads it into cache (action 6's file work).
    bool load(const QString &fileName, FPCache &cache);
    // Reads the header's sequence number.
    bool readSequence(qint32 &sequence);
    // Reads every record into cache; keepEmpty and keepDeleted keep those records too.
    bool readCache(FPCache &cache, bool keepEmpty, bool keepDeleted);
    // Reads the cache again when the file's sequence number differs from the cache's.
    bool refreshCache(FPCache &cache, bool keepEmpty, bool keepDeleted);

    // ---- The lock file ----
    bool takeLock();
    void releaseLock();
    bool holdsLock() const { return m_lockFd >= 0; }

    // The lock for one piece of work: taken when made (unless this store holds it already, for an
    // enrolment that holds it around its steps), released when it goes however the work ends: a return,
    // a failure or an exception. False (with the status set) when it could not be taken.
    class HeldLock
    {
    public:
        explicit HeldLock(FPTemplateStore &store) : m_store(store), m_took(!store.holdsLock()), m_held(store.takeLock()) {}
        ~HeldLock() { release(); }
        HeldLock(const HeldLock &) = delete;
        HeldLock &operator=(const HeldLock &) = delete;
        explicit operator bool() const { return m_held; }
        // Gives the lock back before the work's end (a callback that must not run under it).
        void release()
        {
            if (m_took && m_held)
                m_store.releaseLock();
            m_held = false;
        }

    private:
        FPTemplateStore &m_store;
        bool m_took;
        bool m_held;
    };

    // Runs work and turns an exception it throws into status -12 with the exception's message (traced as
    // an error). False when work returned false or threw. A HeldLock inside has let go before the status
    // is set, so whoever is told of it finds the lock free.
    bool guard(const std::function<bool()> &work);

    // ---- Actions ----
    int lockFile(const QString &path);   // 4
    int unlockFile(const QString &path); // 5
    int sequenceAction();                // 7: the status is the sequence number
    int listRecords();                   // 9: the status text lists every record
    int userHasPrints(int userId);       // 10: -1 yes, -3 no
    int pack();                          // 11
    int deleteUser(int userId, bool restore); // 1 and 19
    int wipeRecord(int userId);          // 17
    int wipeUserId(int userId);          // 18

    // ---- Verification and enrolment ----
    // After a successful verification: the entry's time becomes now, in the file and the cache.
    bool markUsed(FPCache &cache, int index);

    // The enrolment's confirming finger matched these templates (the new one among them, or not).
    enum class Duplicate { NewFinger, AddToOwn, AlreadyOwn, OtherUser, Failed };
    struct DuplicateResult {
        Duplicate outcome = Duplicate::Failed;
        int ownIndex = -1;    // the user's own record in the cache
        int otherUser = -1;   // the user whose record the finger matched
    };
    DuplicateResult handleDuplicates(int userId, const QSet<QByteArray> &matched, FPCache &cache);
    // Stores the template in slot 0 of the user's record (ownIds: that record's ids, when it has one)
    // and reads cache again. The caller holds the lock.
    bool saveTemplate(int userId, const QByteArray &fingerTemplate, const QVector<qint32> &ownIds, FPCache &cache);

    // ---- Trace ----
    // "FPRTrace.txt" in traceFolder (the station folder); written when tracing is on, errors always.
    static void setTraceFolder(const QString &folder);
    static void setTraceOn(bool on);
    static bool traceOn();
    // True when the program's arguments hold "-TraceOn" or "/TraceOn" in any case.
    static bool traceSwitchGiven(const QStringList &arguments);
    void trace(const QString &message, bool error = false) const;

    // Days since 30 December 1899 and back.
    static double toFileTime(const QDateTime &time);
    static QDateTime fromFileTime(double days);

private:
    class File;
    bool loadFile(const QString &fileName, FPCache &cache);
    bool openData(File &file, bool forWriting);
    bool ioFailure(const char *operation, int error);
    bool raiseSequence(File &file);
    bool readAll(File &file, QByteArray &bytes);
    bool parseRecords(const QByteArray &bytes, FPCache &cache, bool keepEmpty, bool keepDeleted);
    bool writeHeader(File &file, qint32 sequence);
    bool convert(const QByteArray &bytes);
    bool rewrite(const QVector<FPRecord> &records, qint32 sequence);
    bool wipeAt(File &file, const FPRecord &record);
    int changeFirstRecord(int userId, const char *traceText, bool slotZeroOnly, const std::function<bool(File &, FPRecord &)> &change);
    bool packUnlocked();
    static QByteArray encode(const FPRecord &record);
    static QByteArray emptyHead(quint32 length, double time, bool deleted);

    QString m_fileName, m_lockName, m_deleteName;
    int m_lockFd = -1;
    struct HeldFile {
        QString path;
        int fd;
    };
    QVector<HeldFile> m_heldFiles; // actions 4 and 5
};
