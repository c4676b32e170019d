#pragma once
// Template files written byte by byte as the layouts define them, so that the store's reading and
// writing are compared against the layout itself rather than against its own code.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVector>
#include <cstring>

// The two moments the readers' and the store's tests stamp their templates with.
inline const QDateTime Noon(QDate(2024, 3, 5), QTime(12, 0, 0));
inline const QDateTime Later(QDate(2024, 3, 5), QTime(14, 3, 22, 125));

namespace files {

inline void append32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
inline void append16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void appendDouble(QByteArray &b, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        b.append(char((bits >> (8 * i)) & 0xFF));
}
inline double days(const QDateTime &t)
{
    return double(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

inline QByteArray header(const char *signature, qint32 sequence)
{
    QByteArray h(signature, 8);
    append32(h, quint32(sequence));
    return h;
}

// A record of the current layout.
inline QByteArray record(const QVector<qint32> &ids, const QVector<QByteArray> &templates, double time, bool deleted = false)
{
    quint32 length = 40 + 4 * ids.size() + 2 * templates.size();
    for (const QByteArray &t : templates)
        length += t.size();
    QByteArray r;
    append32(r, length);
    append32(r, 0);
    appendDouble(r, time);
    r.append(char(deleted ? 1 : 0));
    r.append('\0');
    append16(r, quint16(ids.size()));
    append16(r, quint16(templates.size()));
    r.append(QByteArray(18, '\0'));
    for (qint32 id : ids)
        append32(r, quint32(id));
    for (const QByteArray &t : templates)
        append16(r, quint16(t.size()));
    for (const QByteArray &t : templates)
        r.append(t);
    return r;
}

// A record of the first layout: a 32-byte head and one template.
inline QByteArray recordV1(qint32 id, const QByteArray &fingerTemplate, double time, bool deleted = false)
{
    QByteArray r;
    append32(r, quint32(id));
    append32(r, 0);
    appendDouble(r, time);
    r.append(char(deleted ? 1 : 0));
    r.append('\0');
    append16(r, quint16(fingerTemplate.size()));
    r.append(QByteArray(12, '\0'));
    return r + fingerTemplate;
}

// A fixed record of the header-less layout: 320 bytes with a 300-byte template.
inline QByteArray recordV0(bool deleted, qint32 id, qint32 alternative, char fill, double time)
{
    QByteArray r;
    r.append(char(deleted ? 1 : 0));
    r.append(QByteArray(3, '\0'));
    append32(r, quint32(id));
    append32(r, quint32(alternative));
    r.append(QByteArray(300, fill));
    appendDouble(r, time);
    return r;
}

inline void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

inline QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace files
