#pragma once
// What the upgrader checks before it runs a program taken from the database: the bytes are an executable
// for this computer, and the publisher's Ed25519 signature over them verifies against the public key
// installed on this station. The key never comes from the database.

#include <QByteArray>
#include <QString>

// An ELF executable (or position-independent executable) for this processor and byte order.
bool isExecutableForThisPlatform(const QByteArray &data);

// The PEM public key file of the program publisher: the machine setting
// \Software\Marqueta\Upgrade "PublicKeyFile" when set, else "upgrade-key.pem" in the machine folder.
QString upgradeKeyFile();

enum class SignatureCheck { Valid, NoKey, BadKey, Missing, Invalid };

// Verifies signature (64 raw bytes, as "openssl pkeyutl -sign -rawin" writes it) over data.
SignatureCheck verifyProgramSignature(const QByteArray &data, const QByteArray &signature, const QString &publicKeyFile);
