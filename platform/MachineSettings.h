#pragma once
// Stand-in for the registry. Machine-wide keys (the old HKEY_LOCAL_MACHINE) live in one INI file in a
// machine folder: $MARQUETA_MACHINE_DIR when set (tests point it at a temporary folder), else
// /etc/marqueta when this user may write there, else the user's own config folder. Per-user keys
// (HKEY_CURRENT_USER) live in the user's config folder.
//
// The file is one an installer or a shop owner may write by hand, so it is read line by line as typed:
// - The line [Software] opens a section; the line Marqueta\Setup\Company=Café Müller under it gives the
//   value Company of the key Software\Marqueta\Setup (as does Company=Café Müller under [Software\Marqueta\Setup]).
// - A comment is a line of its own whose first character is ";" or "#". After "=" the whole rest of the
//   line is the value (the blanks at its ends dropped), ";", "#", "," and a closing "\" included; no value
//   goes on over the next line.
// - A value in double quotes is the text between them, with the escapes QSettings writes (\" \\ \xNN ...).
// - "@ByteArray(...)" is a value kept as bytes, as writeValue writes every value, so a scrambled value
//   reads back as exactly its bytes. QSettings, and so the earlier versions of the programs, read the lines
//   writeValue writes alike.
// - The file is UTF-8: a line that is not is refused, naming the line, never read as other letters.
// - Where a value is given twice, the last line counts.
//
// writeValue changes the one line that gives the value, or adds one; every other line of the file stays
// as it was, byte for byte.

#include <QByteArray>
#include <QString>
#include <optional>

namespace MachineSettings {

QString machineFolder();
QString machineFile();
QString userFile();

enum class Hive { LocalMachine, CurrentUser };

// What the file gives for one value.
struct Reading {
    std::optional<QByteArray> value; // nullopt when the value is missing or cannot be read
    // When the value is there but cannot be read: why, as the end of a sentence that begins with the value's
    // name ("cannot be read: line 3 of /etc/marqueta/registry.ini is not UTF-8 ..."); empty otherwise.
    QString problem;
};

// Reads a value of the key ("Software\Kelvoran" style path) as text: one typed or quoted as its UTF-8,
// one kept as bytes as its bytes.
Reading readSetting(Hive hive, const QString &keyPath, const QString &valueName);
// readSetting's value; nullopt also when it cannot be read.
std::optional<QByteArray> readValue(Hive hive, const QString &keyPath, const QString &valueName);

// Reads a value kept scrambled (InvertBits) as its scrambled bytes, whichever form it is kept in: as bytes,
// as the programs write it, or as text, one character a byte (Latin-1), as the registry kept it and as
// an installer's script writes it through QSettings (whose escapes, such as \x16, are read) or by hand.
Reading readScrambledValue(Hive hive, const QString &keyPath, const QString &valueName);

// Writes a value as bytes, creating the key. Throws std::runtime_error when the file cannot be written.
void writeValue(Hive hive, const QString &keyPath, const QString &valueName, const QByteArray &value);

} // namespace MachineSettings
