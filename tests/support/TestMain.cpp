// Every test program runs with an offscreen QApplication, a pinned locale and its own machine-settings folder.
// A program holds the tests of a whole folder; "--tests-of=test_Name.cpp[,...]" runs only those of the sources
// named (as each test of the folder is registered), unless a --gtest_filter of its own chooses.
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <set>
#include <string>

namespace {

const char TestsOf[] = "--tests-of=";

// The sources named by --tests-of, taken out of the arguments; empty when there is none.
std::set<std::string> takeSourcesNamed(int &argc, char **argv)
{
    std::set<std::string> sources;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], TestsOf, sizeof TestsOf - 1) == 0) {
            const QStringList names = QString::fromLocal8Bit(argv[i] + sizeof TestsOf - 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString &name : names)
                sources.insert(name.toStdString());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return sources;
}

// The filter that runs the tests written in those sources, or "" when none is.
std::string filterOfSources(const std::set<std::string> &sources)
{
    std::string filter;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo &test = *suite.GetTestInfo(t);
            if (sources.count(QFileInfo(QString::fromUtf8(test.file())).fileName().toStdString()) == 0)
                continue;
            if (!filter.empty())
                filter += ':';
            filter += std::string(test.test_suite_name()) + '.' + test.name();
        }
    }
    return filter;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    QTemporaryDir machineDir;
    qputenv("MARQUETA_MACHINE_DIR", machineDir.path().toLocal8Bit());
    const std::set<std::string> sources = takeSourcesNamed(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!sources.empty() && GTEST_FLAG_GET(filter) == "*") {
        const std::string filter = filterOfSources(sources);
        if (filter.empty()) {
            std::cerr << "No test of this program is written in the sources named by --tests-of.\n";
            return 1;
        }
        GTEST_FLAG_SET(filter, filter);
    }
    return RUN_ALL_TESTS();
}
