// Preloaded into a process that makes a backup: counts every write, sync and rename that touches a
// file below MARQUETA_KILL_FOLDER and kills the process with SIGKILL just before the call numbered
// MARQUETA_KILL_AT (never, when 0). Each counted call is logged to MARQUETA_KILL_LOG as "<n> <call>
// <path>". The variables are cleared at start, so the tools the process runs are not counted.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static char folder[PATH_MAX];
static size_t folderLength;
static long killAt;
static int logFd = -1;
static long counted;

static ssize_t (*realWrite)(int, const void *, size_t);

// Runs when the library loads, before the program's own code, so every later call sees the
// settings already read.
__attribute__((constructor)) static void start(void)
{
    // Resolved here rather than on first use because the log line in point is written through it,
    // so it never passes back through the write wrapper below and is never counted itself.
    realWrite = (ssize_t(*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    const char *f = getenv("MARQUETA_KILL_FOLDER");
    const char *at = getenv("MARQUETA_KILL_AT");
    const char *log = getenv("MARQUETA_KILL_LOG");
    // With no folder, folderLength stays 0 and every wrapper passes straight through.
    if (f && *f) {
        snprintf(folder, sizeof folder, "%s", f);
        folderLength = strlen(folder);
        // A missing or unparsable MARQUETA_KILL_AT gives 0, which only logs and never kills.
        killAt = at ? atol(at) : 0;
        if (log && *log)
            logFd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    // Cleared even when unset, so a child process started later inherits none of the three and
    // counts nothing.
    unsetenv("MARQUETA_KILL_FOLDER");
    unsetenv("MARQUETA_KILL_AT");
    unsetenv("MARQUETA_KILL_LOG");
}

static int below(const char *path)
{
    // The prefix must end at a path separator or the string's end: with folder "/t/b", "/t/b/x"
    // and "/t/b" match, "/t/bak" does not.
    return folderLength > 0 && path && strncmp(path, folder, folderLength) == 0 && (path[folderLength] == '/' || path[folderLength] == 0);
}

static int fdBelow(int fd, char *path, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not terminate the buffer, hence size - 1 and the explicit 0 below; a
    // descriptor with no link (closed, or not in /proc) counts as outside.
    const ssize_t n = readlink(link, path, size - 1);
    if (n <= 0)
        return 0;
    path[n] = 0;
    return below(path);
}

static void point(const char *call, const char *path)
{
    // Atomic, so calls from several threads each get their own number; with killAt 3 the third
    // counted call dies before reaching the real function.
    const long n = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
    if (logFd >= 0) {
        char line[PATH_MAX + 64];
        const int length = snprintf(line, sizeof line, "%ld %s %s\n", n, call, path);
        if (length > 0)
            realWrite(logFd, line, (size_t)length);
    }
    if (killAt > 0 && n == killAt)
        raise(SIGKILL);
}

#define NEXT(type, name, args) ((type(*) args)dlsym(RTLD_NEXT, name))

ssize_t write(int fd, const void *data, size_t size)
{
    char path[PATH_MAX];
    if (folderLength > 0 && fdBelow(fd, path, sizeof path))
        point("write", path);
    return realWrite(fd, data, size);
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    static ssize_t (*next)(int, const void *, size_t, off_t);
    if (!next)
        next = NEXT(ssize_t, "pwrite", (int, const void *, size_t, off_t));
    char path[PATH_MAX];
    if (folderLength > 0 && fdBelow(fd, path, sizeof path))
        point("pwrite", path);
    return next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void *data, size_t size, off64_t offset)
{
    static ssize_t (*next)(int, const void *, size_t, off64_t);
    if (!next)
        next = NEXT(ssize_t, "pwrite64", (int, const void *, size_t, off64_t));
    char path[PATH_MAX];
    // Logged as "pwrite", and fdatasync as "fsync", so the log shows one name per kind of call.
    if (folderLength > 0 && fdBelow(fd, path, sizeof path))
        point("pwrite", path);
    return next(fd, data, size, offset);
}

int fsync(int fd)
{
    static int (*next)(int);
    if (!next)
        next = NEXT(int, "fsync", (int));
    char path[PATH_MAX];
    if (folderLength > 0 && fdBelow(fd, path, sizeof path))
        point("fsync", path);
    return next(fd);
}

int fdatasync(int fd)
{
    static int (*next)(int);
    if (!next)
        next = NEXT(int, "fdatasync", (int));
    char path[PATH_MAX];
    if (folderLength > 0 && fdBelow(fd, path, sizeof path))
        point("fsync", path);
    return next(fd);
}

int rename(const char *from, const char *to)
{
    static int (*next)(const char *, const char *);
    if (!next)
        next = NEXT(int, "rename", (const char *, const char *));
    // Counted when either end is inside the folder, and logged under the destination path.
    if (below(from) || below(to))
        point("rename", to);
    return next(from, to);
}
