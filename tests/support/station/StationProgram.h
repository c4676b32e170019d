// What the test stations' own programs share: one answer a line on standard output, flushed at once so
// the test reading it sees each line as it is said, and the connection string as their one argument.
#pragma once

#include <QString>
#include <iostream>

namespace station {

inline void say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

// The connection string given, or empty after the usage line is written.
inline QString connectionArgument(int argc, char **argv, const char *program)
{
    if (argc < 2) {
        std::cerr << "usage: " << program << " <connection string>" << std::endl;
        return {};
    }
    return QString::fromLocal8Bit(argv[1]);
}

} // namespace station
