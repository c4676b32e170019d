/*
 * Checks a program taken from the database before it is installed. Its ELF header must match the
 * processor, word size and byte order this build was compiled for, and its Ed25519 signature must
 * verify with OpenSSL against a PEM public key read from a file. The key file's path comes from a
 * machine setting, else a default in the machine folder. The two checks are independent of each
 * other; the upgrade runs both.
 */
#include "ProgramSignature.h"

#include "platform/MachineSettings.h"

#include <QDir>
#include <QFile>
#include <elf.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

#if defined(__x86_64__)
// Machine, class and byte order are fixed at compile time from the build's own target, so a stored
// program built for another processor or word size is refused.
constexpr int ThisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int ThisMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int ThisMachine = EM_386;
#elif defined(__arm__)
constexpr int ThisMachine = EM_ARM;
#else
#error "Say which ELF machine this processor runs"
#endif

#if __SIZEOF_POINTER__ == 8
using Ehdr = Elf64_Ehdr;
constexpr unsigned char ThisClass = ELFCLASS64;
#else
using Ehdr = Elf32_Ehdr;
constexpr unsigned char ThisClass = ELFCLASS32;
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char ThisByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char ThisByteOrder = ELFDATA2MSB;
#endif

} // namespace

bool isExecutableForThisPlatform(const QByteArray &data)
{
    // Too short to hold a header: refused before any bytes are copied.
    if (data.size() < qsizetype(sizeof(Ehdr)))
        return false;
    Ehdr header;
    // Copied out rather than cast, so the header is read without relying on the alignment of the
    // array's buffer.
    memcpy(&header, data.constData(), sizeof header);
    if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ThisClass ||
        header.e_ident[EI_DATA] != ThisByteOrder || header.e_machine != ThisMachine)
        return false;
    // A shared library is ET_DYN too, but has no entry point to start.
    return (header.e_type == ET_EXEC || header.e_type == ET_DYN) && header.e_entry != 0;
}

QString upgradeKeyFile()
{
    const auto value = MachineSettings::readValue(MachineSettings::Hive::LocalMachine, QStringLiteral("\\Software\\Marqueta\\Upgrade"),
                                                  QStringLiteral("PublicKeyFile"));
    // An empty setting counts as unset and falls back to the default file.
    if (value && !value->isEmpty())
        return QFile::decodeName(*value);
    return QDir(MachineSettings::machineFolder()).filePath(QStringLiteral("upgrade-key.pem"));
}

SignatureCheck verifyProgramSignature(const QByteArray &data, const QByteArray &signature, const QString &publicKeyFile)
{
    QFile file(publicKeyFile);
    // An empty path and an unreadable file both give NoKey; a file that parses to no key, or to a
    // key other than Ed25519, gives BadKey.
    if (publicKeyFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return SignatureCheck::NoKey;
    const QByteArray pem = file.readAll();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr,
                                                            EVP_PKEY_free);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return SignatureCheck::BadKey;
    // The key is checked before the signature, so a station without a valid key reports that even
    // for an unsigned program.
    if (signature.isEmpty())
        return SignatureCheck::Missing;
    // An Ed25519 signature is 64 bytes; any other length is Invalid without calling OpenSSL.
    if (signature.size() != 64)
        return SignatureCheck::Invalid;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 takes no digest type: the null digest and the one-shot EVP_DigestVerify check the
    // whole message at once.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return SignatureCheck::BadKey;
    const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()), size_t(signature.size()),
                                    reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    // EVP_DigestVerify returns 1 only for a good signature; 0 and negative errors both map to
    // Invalid.
    return ok == 1 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}
