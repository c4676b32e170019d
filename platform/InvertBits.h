#pragma once
// The stored-value scramble of the system: every bit of every byte complemented. It undoes itself.
// Text columns hold the complemented bytes as Latin-1 characters; files hold the raw bytes.

#include <QByteArray>
#include <QString>

inline QByteArray InvertBits(const QByteArray &source)
{
    QByteArray result(source.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < source.size(); ++i)
        result[i] = static_cast<char>(~static_cast<unsigned char>(source[i]));
    return result;
}

// For text kept in a column: each character is one byte (Latin-1) before and after.
inline QString InvertBits(const QString &source)
{
    return QString::fromLatin1(InvertBits(source.toLatin1()));
}

// True when text comes back whole from a text column that keeps it through InvertBits: every character is one
// byte (Latin-1), and none is U+00FF, whose complement is NUL, which no column stores.
inline bool keepsThroughInvertBits(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFE)
            return false;
    return true;
}
