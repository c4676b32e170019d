#include "BackupDigest.h"

#include "BackupFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <openssl/evp.h>

namespace BackupDigest {

namespace {

// SHA-256 through libcrypto, which uses the processor's SHA instructions where it has them: a backup of a
// gigabyte is digested in well under a second's share of the time it takes to read.
class Sha256
{
public:
    Sha256() : m_context(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(m_context); }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void add(const char *data, qint64 size) { EVP_DigestUpdate(m_context, data, size_t(size)); }
    QByteArray hex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context, digest, &length);
        return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
    }

private:
    EVP_MD_CTX *m_context;
};

// A digest file is a few short lines; anything longer is not one.
constexpr qint64 MostRead = 16 * 1024;

// The well-formed lines of a digest file ("<hex>  <name>"), each with its digest in lower case.
struct DigestLine {
    QByteArray digest;
    QByteArray text;
};

QList<DigestLine> linesOf(const QString &digestFile)
{
    QList<DigestLine> lines;
    QFile f(digestFile);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    static const QRegularExpression form(QStringLiteral("^([0-9a-fA-F]{64})[ \\t]"));
    for (const QByteArray &line : f.read(MostRead).split('\n')) {
        const QRegularExpressionMatch m = form.match(QString::fromLatin1(line));
        if (m.hasMatch())
            lines.append({m.captured(1).toLower().toLatin1(), line.trimmed()});
    }
    return lines;
}

bool writeLines(const QString &target, const QByteArray &lines, QString *error)
{
    const QString temporary = BackupFiles::temporaryBeside(target);
    QFile f(temporary);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(lines) != lines.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("%1 could not be written: %2").arg(target, f.errorString());
        f.close();
        QFile::remove(temporary);
        return false;
    }
    f.close();
    return BackupFiles::replaceWith(temporary, target, error);
}

QByteArray lineFor(const QByteArray &digest, const QString &backup)
{
    return digest + "  " + QFile::encodeName(QFileInfo(backup).fileName()) + '\n';
}

// Puts temporary, whose digest is digest, under target's name: see the header for the order.
bool place(const QString &temporary, const QByteArray &digest, const QString &target, QString *error)
{
    const QString digestFile = fileOf(target);
    const QByteArray line = lineFor(digest, target);
    if (QFileInfo::exists(target) && !QFileInfo::exists(digestFile)) {
        // No digest vouches for the file that stands: the new file takes the name first, then its digest,
        // so neither is ever beside a digest that refuses it.
        return BackupFiles::replaceWith(temporary, target, error) && writeLines(digestFile, line, error);
    }
    QByteArray during;
    for (const DigestLine &old : linesOf(digestFile))
        if (old.digest != digest && !during.contains(old.text))
            during += old.text + '\n';
    if (!writeLines(digestFile, during + line, error)) {
        QFile::remove(temporary);
        return false;
    }
    if (!BackupFiles::replaceWith(temporary, target, error))
        return false;
    return during.isEmpty() || writeLines(digestFile, line, error);
}

} // namespace

QString fileOf(const QString &backup)
{
    return backup + QStringLiteral(".sha256");
}

bool isMissing(const QString &backup)
{
    return !QFileInfo::exists(fileOf(backup));
}

QByteArray digestOf(const QString &file, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(file, f.errorString());
        return {};
    }
    Sha256 hash;
    QByteArray block(4 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = f.read(block.data(), block.size());
        if (got < 0) {
            if (error)
                *error = QStringLiteral("%1 could not be read: %2").arg(file, f.errorString());
            return {};
        }
        if (got == 0)
            break;
        hash.add(block.constData(), got);
    }
    return hash.hex();
}

QByteArray copyDigesting(const QString &file, const QString &fresh, QString *error)
{
    Sha256 hash;
    if (!BackupFiles::copyInto(file, fresh, error, [&hash](const QByteArray &block) { hash.add(block.constData(), block.size()); }))
        return {};
    return hash.hex();
}

bool write(const QString &content, const QString &backup, QString *error)
{
    const QByteArray digest = digestOf(content, error);
    return !digest.isEmpty() && writeLines(fileOf(backup), lineFor(digest, backup), error);
}

bool replaceWith(const QString &temporary, const QString &target, QString *error)
{
    const QByteArray digest = digestOf(temporary, error);
    if (digest.isEmpty()) {
        QFile::remove(temporary);
        return false;
    }
    return place(temporary, digest, target, error);
}

QString vouchedFor(const QString &backup, QList<QByteArray> *vouched)
{
    const QString digestFile = fileOf(backup);
    const QString name = QFileInfo(digestFile).fileName();
    if (!QFileInfo::exists(digestFile))
        return QStringLiteral("The backup has no digest (%1 is missing beside it), so its content cannot be trusted and it is not restored").arg(name);
    // One digest, or two while a new backup is taking the name: the file matches when it is either.
    const QList<DigestLine> lines = linesOf(digestFile);
    if (lines.isEmpty())
        return QStringLiteral("The backup's digest %1 cannot be read, so its content cannot be trusted and it is not restored").arg(name);
    vouched->clear();
    for (const DigestLine &line : lines)
        vouched->append(line.digest);
    return QString();
}

QString mismatch(const QByteArray &actual, const QList<QByteArray> &vouched, const QString &backup)
{
    if (vouched.contains(actual))
        return QString();
    return QStringLiteral("The backup file is damaged or was changed since it was made: its content does not match its digest %1, so it is not restored")
        .arg(QFileInfo(fileOf(backup)).fileName());
}

QString refusal(const QString &file, const QString &madeAs)
{
    const QString backup = madeAs.isEmpty() ? file : madeAs;
    QList<QByteArray> vouched;
    const QString none = vouchedFor(backup, &vouched);
    if (!none.isEmpty())
        return none;
    QString error;
    const QByteArray actual = digestOf(file, &error);
    if (actual.isEmpty())
        return QStringLiteral("The backup file is damaged: ") + error;
    return mismatch(actual, vouched, backup);
}

bool copyWith(const QString &backup, const QString &target, QString *error)
{
    // What a killed copy into this folder left (of this station, its process gone) goes first.
    BackupFiles::clearLeftovers(QFileInfo(target).absolutePath());
    QList<QByteArray> vouched;
    const QString unvouched = vouchedFor(backup, &vouched);
    if (!unvouched.isEmpty()) {
        if (error)
            *error = QStringLiteral("The copy %1 is not the backup it was copied from: %2").arg(target, unvouched);
        return false;
    }
    // Read once: the copy is digested as it is written.
    const QString temporary = BackupFiles::temporaryBeside(target);
    QString why;
    const QByteArray copied = copyDigesting(backup, temporary, &why);
    if (copied.isEmpty()) {
        if (error)
            *error = why.replace(temporary, target);
        return false;
    }
    // The copy takes the name only when it is the backup that was made.
    const QString wrong = mismatch(copied, vouched, backup);
    if (!wrong.isEmpty()) {
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("The copy %1 is not the backup it was copied from: %2").arg(target, wrong);
        return false;
    }
    return place(temporary, copied, target, error);
}

} // namespace BackupDigest
