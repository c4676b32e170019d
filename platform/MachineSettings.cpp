#include "MachineSettings.h"

#include "TextRules.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <cctype>
#include <stdexcept>

namespace MachineSettings {

namespace {

QString groupFor(const QString &keyPath)
{
    QString group = keyPath;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

QString fileFor(Hive hive)
{
    return hive == Hive::LocalMachine ? machineFile() : userFile();
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype start = 0;
    qsizetype end = bytes.size();
    while (start < end && isBlank(bytes[start]))
        ++start;
    while (end > start && isBlank(bytes[end - 1]))
        --end;
    return bytes.sliced(start, end - start);
}

// A name as the file writes it ("Marqueta\Setup", "[Software]") as a path ("Marqueta/Setup").
QString pathOf(QByteArrayView name)
{
    return QString::fromUtf8(trimmed(name)).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// One line of the file, as its bytes, and what it gives.
struct Line {
    QByteArray text; // without its line end
    QByteArray end;  // "\n", "\r\n" or nothing (the last line)
    QString key;     // the full path of the value it gives ("Software/Kelvoran/Connection"); empty when none
    qsizetype valueStart = 0; // where the value's text begins in text
};

struct SettingsFile {
    QList<Line> lines;
    QList<qsizetype> sections; // the lines that open a section, with sectionNames their paths
    QStringList sectionNames;

    // The line that gives key (the last one); -1 when none.
    qsizetype lineOf(const QString &key) const
    {
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (lines[i].key == key)
                return i;
        return -1;
    }
};

SettingsFile parse(const QByteArray &bytes)
{
    SettingsFile file;
    QString section;
    qsizetype from = 0;
    while (from < bytes.size()) {
        Line line;
        const qsizetype newline = bytes.indexOf('\n', from);
        const qsizetype to = newline < 0 ? bytes.size() : newline;
        line.text = bytes.mid(from, to - from);
        line.end = newline < 0 ? QByteArray() : QByteArray("\n");
        if (line.text.endsWith('\r')) {
            line.text.chop(1);
            line.end.prepend('\r');
        }
        from = newline < 0 ? bytes.size() : newline + 1;

        QByteArrayView content = line.text;
        if (file.lines.isEmpty() && content.startsWith("\xEF\xBB\xBF"))
            content = content.sliced(3); // the byte-order mark an editor may write
        qsizetype first = 0;
        while (first < content.size() && isBlank(content[first]))
            ++first;
        const QByteArrayView rest = content.sliced(first);
        if (rest.isEmpty() || rest.startsWith(';') || rest.startsWith('#')) {
            file.lines << line;
            continue;
        }
        if (rest.startsWith('[')) {
            const qsizetype close = rest.indexOf(']');
            section = pathOf(rest.sliced(1, (close < 0 ? rest.size() : close) - 1));
            if (section == QLatin1String("General"))
                section.clear();
            file.sections << file.lines.size();
            file.sectionNames << section;
            file.lines << line;
            continue;
        }
        const qsizetype equals = rest.indexOf('=');
        if (equals > 0) {
            const QString name = pathOf(rest.first(equals));
            line.key = section.isEmpty() ? name : section + QLatin1Char('/') + name;
            line.valueStart = (content.data() - line.text.constData()) + first + equals + 1;
        }
        file.lines << line;
    }
    return file;
}

QString lineProblem(const QString &fileName, qsizetype index, const QString &what)
{
    return QStringLiteral("cannot be read: line %1 of %2 %3").arg(QString::number(index + 1), fileName, what);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The escape that starts after the backslash at text[i - 1], as QSettings writes and reads it: appended to
// out, i moved past it. False (nothing appended, i as it was) when none starts there.
bool readEscape(QStringView text, qsizetype &i, QString &out)
{
    if (i >= text.size())
        return false;
    static constexpr struct {
        char16_t code, value;
    } simple[] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                  {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const char16_t c = text[i].unicode();
    for (const auto &s : simple)
        if (c == s.code) {
            out += QChar(s.value);
            ++i;
            return true;
        }
    // Every digit that follows belongs to the escape, as QSettings reads it (it writes the next digit as
    // an escape of its own).
    if (c == 'x' && i + 1 < text.size() && hexDigit(text[i + 1]) >= 0) {
        char16_t value = 0;
        for (i += 1; i < text.size() && hexDigit(text[i]) >= 0; ++i)
            value = char16_t(value * 16 + hexDigit(text[i]));
        out += QChar(value);
        return true;
    }
    if (c >= '0' && c <= '7') {
        char16_t value = 0;
        for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('7'); ++i)
            value = char16_t(value * 8 + (text[i].unicode() - '0'));
        out += QChar(value);
        return true;
    }
    return false;
}

// text with the escapes QSettings writes read; a backslash that starts none stays as it is.
QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i++];
        if (c == QLatin1Char('\\') && readEscape(text, i, out))
            continue;
        out += c;
    }
    return out;
}

// What a line's value is: text, or bytes (@ByteArray).
struct Value {
    bool bytes = false;
    QString text; // bytes: one character a byte
    QString problem;
};

Value valueOf(const SettingsFile &file, qsizetype index, const QString &fileName, bool scrambled)
{
    const Line &line = file.lines[index];
    Value v;
    if (const qsizetype bad = TextRules::firstByteNotUtf8(line.text); bad >= 0) {
        v.problem = lineProblem(fileName, index,
                                QStringLiteral("is not UTF-8 (the byte %1, at character %2 of the line); save the file in UTF-8")
                                    .arg(QString::number((unsigned char)line.text[bad], 16).toUpper().rightJustified(2, QLatin1Char('0')))
                                    .arg(QString::fromUtf8(line.text.first(bad)).size() + 1));
        return v;
    }
    const QString raw = QString::fromUtf8(trimmed(QByteArrayView(line.text).sliced(line.valueStart)));
    QString text;
    if (raw.startsWith(QLatin1Char('"'))) {
        qsizetype i = 1;
        bool closed = false;
        while (i < raw.size()) {
            const QChar c = raw[i++];
            if (c == QLatin1Char('"')) {
                closed = true;
                break;
            }
            if (c == QLatin1Char('\\') && readEscape(raw, i, text))
                continue;
            if (c != QLatin1Char('\\'))
                text += c;
        }
        if (!closed) {
            v.problem = lineProblem(fileName, index, QStringLiteral("opens a double quote and does not close it"));
            return v;
        }
        if (!raw.sliced(i).trimmed().isEmpty()) {
            v.problem = lineProblem(fileName, index,
                                    QStringLiteral("has text after its closing double quote (a comment goes on a line of its own)"));
            return v;
        }
    } else if (raw.startsWith(QLatin1String("@ByteArray(")) && raw.endsWith(QLatin1Char(')'))) {
        text = QStringLiteral("@ByteArray(") + unescaped(QStringView(raw).sliced(11).chopped(1)) + QLatin1Char(')');
    } else {
        // A scrambled value is a program's work, never typed letter by letter: it reads with the escapes
        // QSettings writes. Any other value is the rest of its line, as typed.
        text = scrambled ? unescaped(raw) : raw;
    }
    if (text.startsWith(QLatin1String("@ByteArray(")) && text.endsWith(QLatin1Char(')'))) {
        v.bytes = true;
        v.text = text.sliced(11).chopped(1);
        for (const QChar c : v.text)
            if (c.unicode() > 0xFF) {
                v.problem = lineProblem(fileName, index, QStringLiteral("holds \"%1\" among its bytes").arg(TextRules::shown(QString(c))));
                return v;
            }
    } else {
        // QSettings writes a text that begins with "@" with a second one.
        v.text = text.startsWith(QLatin1String("@@")) ? text.sliced(1) : text;
    }
    return v;
}

QByteArray fileBytes(const QString &fileName, bool *readable = nullptr)
{
    QFile f(fileName);
    const bool open = f.open(QIODevice::ReadOnly);
    if (readable)
        *readable = open || !f.exists();
    return open ? f.readAll() : QByteArray();
}

Reading readFrom(Hive hive, const QString &keyPath, const QString &valueName, bool scrambled)
{
    Reading reading;
    const QString fileName = fileFor(hive);
    if (!QFileInfo::exists(fileName))
        return reading;
    bool readable = false;
    const SettingsFile file = parse(fileBytes(fileName, &readable));
    if (!readable) {
        reading.problem = QStringLiteral("cannot be read: %1 cannot be opened").arg(fileName);
        return reading;
    }
    const qsizetype index = file.lineOf(groupFor(keyPath) + QLatin1Char('/') + valueName);
    if (index < 0)
        return reading;
    const Value v = valueOf(file, index, fileName, scrambled);
    if (!v.problem.isEmpty()) {
        reading.problem = v.problem;
        return reading;
    }
    if (v.bytes || scrambled) {
        for (const QChar c : v.text)
            if (c.unicode() > 0xFF) {
                // A scrambled text is one byte a character: no letter beyond Latin-1 is one of them.
                reading.problem = lineProblem(fileName, index,
                                              QStringLiteral("holds \"%1\", which no scrambled value holds").arg(TextRules::shown(QString(c))));
                return reading;
            }
        reading.value = v.text.toLatin1();
    } else {
        reading.value = v.text.toUtf8();
    }
    return reading;
}

// bytes as QSettings writes them, so that it and the earlier versions of the programs read them alike.
QByteArray byteArrayText(const QByteArray &bytes)
{
    const QByteArray value = "@ByteArray(" + bytes + ")";
    QByteArray out;
    bool quoted = false;
    bool escapeNextDigit = false;
    for (const char ch : value) {
        const unsigned char u = (unsigned char)ch;
        if (ch == ';' || ch == ',' || ch == '=')
            quoted = true;
        if (escapeNextDigit && std::isxdigit(u)) {
            out += "\\x" + QByteArray::number(u, 16);
            continue;
        }
        escapeNextDigit = false;
        switch (ch) {
        case '\0': out += "\\0"; escapeNextDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\': out += '\\'; out += ch; break;
        default:
            if (u <= 0x1F || u >= 0x7F) {
                out += "\\x" + QByteArray::number(u, 16);
                escapeNextDigit = true;
            } else {
                out += ch;
            }
        }
    }
    return quoted ? '"' + out + '"' : out;
}

} // namespace

QString machineFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("MARQUETA_MACHINE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QFileInfo etc(QStringLiteral("/etc/marqueta"));
    if (etc.isDir() && etc.isWritable())
        return etc.filePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/marqueta/machine");
}

QString machineFile()
{
    return machineFolder() + QStringLiteral("/registry.ini");
}

QString userFile()
{
    const QString fromEnvironment = qEnvironmentVariable("MARQUETA_MACHINE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment + QStringLiteral("/user-registry.ini");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/marqueta/user-registry.ini");
}

Reading readSetting(Hive hive, const QString &keyPath, const QString &valueName)
{
    return readFrom(hive, keyPath, valueName, false);
}

std::optional<QByteArray> readValue(Hive hive, const QString &keyPath, const QString &valueName)
{
    return readSetting(hive, keyPath, valueName).value;
}

Reading readScrambledValue(Hive hive, const QString &keyPath, const QString &valueName)
{
    return readFrom(hive, keyPath, valueName, true);
}

void writeValue(Hive hive, const QString &keyPath, const QString &valueName, const QByteArray &value)
{
    const QString fileName = fileFor(hive);
    const auto failed = [&fileName](const QString &why) {
        return std::runtime_error(QStringLiteral("Cannot write the settings file %1: %2").arg(fileName, why).toStdString());
    };
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        throw std::runtime_error(("Cannot create the settings folder for " + fileName).toStdString());
    bool readable = false;
    const QByteArray before = fileBytes(fileName, &readable);
    if (!readable)
        throw failed(QStringLiteral("it cannot be read"));
    SettingsFile file = parse(before);
    const QString group = groupFor(keyPath);
    const QByteArray text = byteArrayText(value);

    if (const qsizetype index = file.lineOf(group + QLatin1Char('/') + valueName); index >= 0) {
        Line &line = file.lines[index];
        // The value's name and what stands before the value stay as typed.
        qsizetype start = line.valueStart;
        while (start < line.text.size() && (line.text[start] == ' ' || line.text[start] == '\t'))
            ++start;
        line.text = line.text.left(start) + text;
    } else {
        // Where QSettings puts it: in the section of the path's first name, under the rest of the path.
        const qsizetype slash = group.indexOf(QLatin1Char('/'));
        const QString section = group.isEmpty() ? QString() : group.left(slash < 0 ? group.size() : slash);
        QString name = slash < 0 ? valueName : group.sliced(slash + 1) + QLatin1Char('/') + valueName;
        name.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QByteArray eol = !file.lines.isEmpty() && file.lines.first().end == "\r\n" ? QByteArray("\r\n") : QByteArray("\n");
        Line added;
        added.text = name.toUtf8() + '=' + text;
        added.end = eol;
        const qsizetype opened = file.sectionNames.lastIndexOf(section);
        qsizetype at = file.lines.size();
        if (opened >= 0) {
            // At the end of that section, before the blank lines that part it from the next.
            at = opened + 1 < file.sections.size() ? file.sections[opened + 1] : file.lines.size();
            while (at > file.sections[opened] + 1 && trimmed(file.lines[at - 1].text).isEmpty())
                --at;
        }
        // A last line without its line end gets one where a line follows it.
        if (at == file.lines.size() && !file.lines.isEmpty() && file.lines.last().end.isEmpty())
            file.lines.last().end = eol;
        if (opened >= 0) {
            file.lines.insert(at, added);
        } else {
            if (!file.lines.isEmpty() && !trimmed(file.lines.last().text).isEmpty())
                file.lines.append(Line{QByteArray(), eol, QString(), 0});
            file.lines.append(Line{'[' + (section.isEmpty() ? QByteArray("General") : section.toUtf8()) + ']', eol, QString(), 0});
            file.lines.append(added);
        }
    }
    QByteArray after;
    for (const Line &line : file.lines)
        after += line.text + line.end;

    // The file as it will be must give the value back as written.
    const SettingsFile check = parse(after);
    const qsizetype index = check.lineOf(group + QLatin1Char('/') + valueName);
    const Value written = index < 0 ? Value{} : valueOf(check, index, fileName, false);
    if (index < 0 || !written.bytes || !written.problem.isEmpty() || written.text.toLatin1() != value)
        throw failed(QStringLiteral("the new settings could not be composed"));
    if (const QString why = writeWholeFile(fileName, after); !why.isEmpty())
        throw std::runtime_error(why.toStdString());
}

} // namespace MachineSettings
