/*
 * Resolves the folders and helper programs that tests use. Each value comes from its environment
 * variable when that is set and non-empty, else from the folder of the running executable, and it
 * is computed once per process.
 */
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString fromEnvironment(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The build folder holds the test programs' folder and CMakeCache.txt.
QString buildDir()
{
    // The parent of the test program's folder: build/tests gives build.
    return QDir::cleanPath(TestPaths::programDir() + QStringLiteral("/.."));
}

QString sourceDirFromCache()
{
    QFile cache(buildDir() + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        return {};
    // CMake stores the source tree under this cache key; a missing cache file or a missing line
    // gives an empty string.
    static const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key))
            return QString::fromLocal8Bit(line.mid(key.size()));
    }
    return {};
}

} // namespace

namespace TestPaths {

QString programDir()
{
    // Works before the application object exists (and in the benchmarks, which may have none).
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
}

QString sourceDir()
{
    // The fallback is evaluated before the variable is looked at, so the cache file is read even
    // when the variable is set.
    static const QString dir = fromEnvironment("MARQUETA_TEST_SOURCE_DIR", sourceDirFromCache());
    return dir;
}

QString binDir()
{
    static const QString dir = fromEnvironment("MARQUETA_TEST_BIN_DIR", buildDir() + QStringLiteral("/bin"));
    return dir;
}

QString otherStation()
{
    static const QString program =
        fromEnvironment("MARQUETA_TEST_OTHER_STATION", buildDir() + QStringLiteral("/tests/marqueta_other_station"));
    return program;
}

QString officeStart()
{
    static const QString program =
        fromEnvironment("MARQUETA_TEST_OFFICE_START", buildDir() + QStringLiteral("/tests/marqueta_office_start"));
    return program;
}

} // namespace TestPaths
