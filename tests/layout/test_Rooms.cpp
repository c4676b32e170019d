// The rooms of the code: every include of the programs' sources and every link of their libraries runs
// from a room to one below it, in the order rooms.txt gives. A room that includes one above it, or two
// rooms that include each other, are named with the file and line.
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Folders that are no room: they mirror the rooms (tests, benchmarks) or only serve the build.
const QStringList NotRooms = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("cmake"), QStringLiteral("build")};

// Holds the room order read from rooms.txt, where a room's index is its height: a lower index is a
// lower room, so comparing two indexes tells which room is above. When error is set, rooms is
// empty and both checks return that text as their only fault.
struct RoomOrder {
    QStringList rooms; // from the ground up
    QString error;

    // The room of a file or folder: the longest room that holds it; -1 for none.
    int roomOf(const QString &path) const
    {
        // Nested rooms can both match. With rooms "backoffice" and "backoffice/frame", the path
        // "backoffice/frame/Window.h" starts with both, and the longer one wins. The added '/'
        // keeps "backofficex/a.h" out of "backoffice", while a folder path equal to a room still
        // matches.
        int best = -1;
        for (int i = 0; i < rooms.size(); ++i)
            if ((path == rooms[i] || path.startsWith(rooms[i] + QLatin1Char('/'))) && (best < 0 || rooms[i].size() > rooms[best].size()))
                best = i;
        return best;
    }
};

// Rooms are the trimmed lines of root/rooms.txt that are neither blank nor start with '#', kept in
// file order. An unreadable file yields no rooms, only the error text.
RoomOrder readRooms(const QString &root)
{
    RoomOrder order;
    QFile file(root + QStringLiteral("/rooms.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        order.error = QStringLiteral("rooms.txt cannot be read");
        return order;
    }
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            order.rooms << line;
    }
    return order;
}

// Only the first path segment decides. A hidden folder, a NotRooms folder or any top folder whose
// name begins with "build" (such as "build-debug") is skipped along with everything beneath it.
bool skipped(const QString &relative)
{
    const QString top = relative.section(QLatin1Char('/'), 0, 0);
    return top.startsWith(QLatin1Char('.')) || NotRooms.contains(top) || top.startsWith(QStringLiteral("build"));
}

// Returns paths relative to root with '/' separators.
QStringList sourceFiles(const QString &root, const QStringList &patterns)
{
    QStringList files;
    QDirIterator it(root, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(it.next());
        if (!skipped(relative))
            files << relative;
    }
    // Sorting makes the order of faults, and so the test output, the same whatever order the file
    // system lists files in.
    files.sort();
    return files;
}

// Every include that runs up, every file outside a room, and every pair of rooms that include each other.
QStringList includeFaults(const QString &root)
{
    const RoomOrder order = readRooms(root);
    if (!order.error.isEmpty())
        return {order.error};
    QStringList faults;
    // uses collects every (from, to) pair of distinct rooms seen in any file. insert replaces an
    // existing value, so firstUse keeps, for each pair, the last place found in sorted file and
    // line order.
    QSet<QPair<int, int>> uses;
    QHash<QPair<int, int>, QString> firstUse;
    // Only quoted includes match; angle-bracket includes are never looked at. Spaces are allowed
    // before and after the '#'.
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    for (const QString &file : sourceFiles(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        const int from = order.roomOf(file);
        if (from < 0) {
            faults << QStringLiteral("%1 is in no room of rooms.txt").arg(file);
            continue;
        }
        QFile source(root + QLatin1Char('/') + file);
        // A file that cannot be opened is skipped and produces no fault.
        if (!source.open(QIODevice::ReadOnly))
            continue;
        // Lines count from 1, to match the "file:line" text in the faults.
        int lineNumber = 0;
        for (const QByteArray &line : source.readAll().split('\n')) {
            ++lineNumber;
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(line));
            if (!m.hasMatch())
                continue;
            // An include names a path from the top of the tree or one beside the file; other names are
            // generated (moc files) or not ours.
            QString target = m.captured(1);
            // A name is tried first from the top of the tree, then beside the including file, and
            // cleanPath folds any "..". In low/Low.cpp, "Low.h" does not exist at the top, so it
            // becomes "low/Low.h".
            if (!QFile::exists(root + QLatin1Char('/') + target)) {
                target = QDir::cleanPath(QFileInfo(file).path() + QLatin1Char('/') + target);
                if (!QFile::exists(root + QLatin1Char('/') + target))
                    continue;
            }
            const int to = order.roomOf(target);
            // A target in no room, or in the including file's own room, needs no check.
            if (to < 0 || to == from)
                continue;
            const QString where = QStringLiteral("%1:%2").arg(file).arg(lineNumber);
            // An upward include is reported at once. Downward includes are still recorded, so a
            // pair of rooms that include each other also shows up in the loop below.
            if (to > from)
                faults << QStringLiteral("%1 includes %2: %3 is above %4").arg(where, m.captured(1), order.rooms[to], order.rooms[from]);
            uses.insert({from, to});
            firstUse.insert({from, to}, where);
        }
    }
    // The from < to test reports each mutual pair only once, with the lower room first.
    for (const auto &[from, to] : uses)
        if (from < to && uses.contains({to, from}))
            faults << QStringLiteral("%1 and %2 include each other (%3, %4)")
                          .arg(order.rooms[from], order.rooms[to], firstUse.value({from, to}), firstUse.value({to, from}));
    return faults;
}

// Every library of ours that a room's CMakeLists.txt links must be made in a room below it.
QStringList linkFaults(const QString &root)
{
    const RoomOrder order = readRooms(root);
    if (!order.error.isEmpty())
        return {order.error};
    // The first marqueta_ name after marqueta_library( or add_library( is a library made in the
    // room of that CMakeLists.txt's folder.
    static const QRegularExpression made(QStringLiteral(R"re((?:marqueta_library|add_library)\(\s*(marqueta_\w+))re"));
    static const QRegularExpression linked(QStringLiteral(R"re(\bmarqueta_\w+)re"));
    // The arguments are the text from the call's opening parenthesis up to the first closing one.
    static const QRegularExpression call(QStringLiteral(R"re((marqueta_library|target_link_libraries)\(([^)]*)\))re"));
    QHash<QString, int> roomOfLibrary;
    const QStringList lists = sourceFiles(root, {QStringLiteral("CMakeLists.txt")});
    QHash<QString, QString> texts;
    for (const QString &list : lists) {
        QFile file(root + QLatin1Char('/') + list);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        texts[list] = QString::fromUtf8(file.readAll());
        // A list at the top of the tree has the folder path ".", which lies in no room unless "."
        // is listed. A name made in two lists keeps the room of the later one in sorted order.
        for (auto it = made.globalMatch(texts[list]); it.hasNext();)
            roomOfLibrary[it.next().captured(1)] = order.roomOf(QFileInfo(list).path());
    }
    QStringList faults;
    for (const QString &list : lists) {
        const int from = order.roomOf(QFileInfo(list).path());
        // Lists outside every room are not checked.
        if (from < 0)
            continue;
        for (auto calls = call.globalMatch(texts[list]); calls.hasNext();) {
            const QString arguments = calls.next().captured(2);
            // The library's own name in marqueta_library(...) also matches, but it lies in the
            // list's own room, so it is never above it.
            for (auto it = linked.globalMatch(arguments); it.hasNext();) {
                const QString library = it.next().captured(0);
                // Names that no list makes get -1, which is never above any room. Only upward
                // links are faults; links that run both ways are not checked here.
                const int to = roomOfLibrary.value(library, -1);
                if (to > from)
                    faults << QStringLiteral("%1 links %2: %3 is above %4").arg(list, library, order.rooms[to], order.rooms[from]);
            }
        }
    }
    return faults;
}

TEST(Rooms, everyIncludeRunsDownTheRooms)
{
    const QStringList faults = includeFaults(TestPaths::sourceDir());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(Rooms, everyLibraryLinksOnlyRoomsBelowIt)
{
    const QStringList faults = linkFaults(TestPaths::sourceDir());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(Rooms, theFrameKnowsNoCapability)
{
    // The frame sits below every capability, so rooms.txt alone keeps it so; this holds the order itself.
    const RoomOrder order = readRooms(TestPaths::sourceDir());
    // ASSERT stops the test here, since the comparisons below mean nothing without the frame. A
    // capability missing from rooms.txt gives -1 and fails its comparison, so each one must also
    // be present.
    const int frame = order.rooms.indexOf(QStringLiteral("backoffice/frame"));
    ASSERT_GE(frame, 0);
    for (const char *capability : {"backoffice/reports", "backoffice/cashup", "backoffice/catalogue", "backoffice/stock", "backoffice/system"})
        EXPECT_GT(order.rooms.indexOf(QLatin1String(capability)), frame) << capability;
    // app must sit directly above system.
    EXPECT_EQ(order.rooms.indexOf(QStringLiteral("backoffice/app")), order.rooms.indexOf(QStringLiteral("backoffice/system")) + 1)
        << "the composition is the back office's top room";
}

// A small tree with a planted fault of each kind.
struct PlantedTree {
    // The temporary folder and everything written into it are removed when the tree goes out of
    // scope.
    QTemporaryDir dir;
    void write(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(dir.filePath(path)).path());
        QFile file(dir.filePath(path));
        // A failed ASSERT returns only from write; the test goes on and fails at its later checks.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST(Rooms, aPlantedUpwardIncludeOrLinkIsNamedWithItsFileAndLine)
{
    PlantedTree tree;
    tree.write(QStringLiteral("rooms.txt"), "# ground up\nlow\nmiddle\nhigh\n");
    tree.write(QStringLiteral("low/Low.h"), "#pragma once\n");
    tree.write(QStringLiteral("middle/Middle.h"), "#pragma once\n#include \"low/Low.h\"\n");
    tree.write(QStringLiteral("high/High.h"), "#pragma once\n#include \"middle/Middle.h\"\n");
    tree.write(QStringLiteral("middle/CMakeLists.txt"), "marqueta_library(marqueta_middle LIBS marqueta_low)\n");
    tree.write(QStringLiteral("low/CMakeLists.txt"), "marqueta_library(marqueta_low LIBS Qt6::Core)\n");
    tree.write(QStringLiteral("high/CMakeLists.txt"), "marqueta_library(marqueta_high LIBS marqueta_middle)\n");
    // Folders under tests are skipped, so this include from a test file is not a fault.
    tree.write(QStringLiteral("tests/test_Any.cpp"), "#include \"high/High.h\"\n");
    // Every include and link runs downward here, so both checks must be empty.
    EXPECT_TRUE(includeFaults(tree.dir.path()).isEmpty()) << includeFaults(tree.dir.path()).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(linkFaults(tree.dir.path()).isEmpty());

    tree.write(QStringLiteral("low/Low.cpp"), "#include \"Low.h\"\n\n#include \"middle/Middle.h\"\n");
    // Rewriting low's list makes low link marqueta_high, the only upward link. middle and high
    // still link downward.
    tree.write(QStringLiteral("low/CMakeLists.txt"), "marqueta_library(marqueta_low LIBS marqueta_high)\n");
    tree.write(QStringLiteral("loose/Loose.h"), "#pragma once\n");
    const QStringList includes = includeFaults(tree.dir.path());
    EXPECT_TRUE(includes.contains(QStringLiteral("low/Low.cpp:3 includes middle/Middle.h: middle is above low"))) << includes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(includes.contains(QStringLiteral("low and middle include each other (low/Low.cpp:3, middle/Middle.h:2)")))
        << includes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(includes.contains(QStringLiteral("loose/Loose.h is in no room of rooms.txt")));
    // Exactly three: the upward include, the mutual pair and the file outside every room.
    EXPECT_EQ(includes.size(), 3);
    EXPECT_EQ(linkFaults(tree.dir.path()), QStringList{QStringLiteral("low/CMakeLists.txt links marqueta_high: high is above low")});
}

} // namespace
