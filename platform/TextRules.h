#pragma once
// Rules for text that people type and files bring: what no database column can hold, how a text of any
// length is shown inside a message without filling the screen, how a text file from another program is
// read, and Windows-1252, the code page of the slips, the label scale and the clockings' readers.
//
//     const TextRules::DecodedFile file = TextRules::decodeTextFile(bytes);
//     if (file.damaged())
//         refuse(file.badLine);                            // UTF-8 letters and bytes that are not UTF-8
//     out += TextRules::toWindows1252(name);                // "?" for a letter the code page lacks
//     if (!TextRules::fitsWindows1252(name)) notExact << name; // ... and the user is told which

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace TextRules {

// True when text holds U+0000. PostgreSQL ends a text there and other programs read it as the end, so no
// column stores it.
bool holdsNul(const QString &text);

// The text as a message shows it: each control character as its visible picture (NUL as "␀", a line
// break as "␊"), other characters that print as nothing as "�", and no more than `visible` characters,
// the rest given as "…".
QString shown(const QString &text, int visible = 40);

// The bytes of text in Windows-1252: U+0000 to U+00FF as the byte of the same value (so raw command bytes
// pass as characters), the code page's own letters of 0x80-0x9F (the euro sign, curly quotes, dashes,
// Š, Ž, Œ) as theirs, and every other character as "?".
QByteArray toWindows1252(QStringView text);
// True when toWindows1252 writes every character of text as itself.
bool fitsWindows1252(QStringView text);
// What bytes in Windows-1252 say; the five bytes the code page leaves free stand for U+0081, U+008D,
// U+008F, U+0090 and U+009D, as Windows reads them.
QString fromWindows1252(QByteArrayView bytes);

// A text file as another program saved it: UTF-8 (its byte-order mark dropped) when every byte beyond
// ASCII is part of a UTF-8 letter, Windows-1252 when none is (as a Windows program saves a file). A file
// that holds UTF-8 letters and also bytes that are not UTF-8 is damaged: reading it in either code would
// change some of its letters, so it is not read.
struct DecodedFile {
    enum class Encoding { Utf8, Windows1252 };
    Encoding encoding = Encoding::Utf8;
    QString text; // empty when damaged
    // Where a damaged file's first byte that is not UTF-8 stands: its line (from 1) and the byte.
    int badLine = 0;
    unsigned char badByte = 0;
    QString badLineText; // that line, each byte that is not UTF-8 shown as "�"
    bool damaged() const { return badLine > 0; }
};
DecodedFile decodeTextFile(QByteArrayView bytes);
// Where the first byte of bytes stands that is not part of a well-formed UTF-8 letter; -1 when all are.
qsizetype firstByteNotUtf8(QByteArrayView bytes);

// Names for a message that says which ones something could not keep: each once, in the order given, each
// as shown() has it, one a line, at most `listed` of them and then "... and N more".
QString nameList(const QStringList &names, int listed = 8);

// The notice after a file in Windows-1252 was written whole while some of its names hold letters the code
// page lacks (written as "?"): what happened and which names, bounded in length; empty when names is
// empty. fileName as the user knows it ("ClockingExport.txt"); folder, where the message around it does
// not say already, is named so the user can find the file.
QString notWrittenExactly(const QString &fileName, const QStringList &names, const QString &folder = QString());

} // namespace TextRules
