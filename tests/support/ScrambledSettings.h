#pragma once
// A scrambled value (InvertBits) stored in the machine settings in each form it may be found in: as bytes,
// as the programs write it; as text through QSettings, as an installer's script writes it; and as text
// typed into the file (one character a scrambled byte, the file in UTF-8), as a person writes it.
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"

#include <QFile>
#include <QSettings>

enum class ScrambledForm { Bytes, QSettingsText, TypedText };

inline const char *formName(ScrambledForm form)
{
    return form == ScrambledForm::Bytes ? "bytes" : form == ScrambledForm::QSettingsText ? "text through QSettings" : "text typed into the file";
}

// Stores InvertBits of plain under keyPath ("\Software\Kelvoran") in form.
inline void storeScrambled(ScrambledForm form, const QString &keyPath, const QString &valueName, const QString &plain)
{
    const QByteArray scrambled = InvertBits(plain.toLatin1());
    if (form == ScrambledForm::Bytes) {
        MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, keyPath, valueName, scrambled);
        return;
    }
    QString group = keyPath;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    if (form == ScrambledForm::QSettingsText) {
        QSettings settings(MachineSettings::machineFile(), QSettings::IniFormat);
        settings.beginGroup(group);
        settings.setValue(valueName, QString::fromLatin1(scrambled));
        settings.endGroup();
        settings.sync();
        return;
    }
    // A section given again at the end of the file: its line is the last that gives the value.
    const QString section = group.section(QLatin1Char('/'), 0, 0);
    const QString rest = group.section(QLatin1Char('/'), 1).replace(QLatin1Char('/'), QLatin1Char('\\'));
    QFile file(MachineSettings::machineFile());
    if (file.open(QIODevice::Append)) {
        file.write("\n[" + section.toUtf8() + "]\n" + (rest.isEmpty() ? QByteArray() : rest.toUtf8() + '\\') + valueName.toUtf8() + '=' +
                   QString::fromLatin1(scrambled).toUtf8() + '\n');
        file.close();
    }
}
