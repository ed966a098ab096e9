// An LD_PRELOAD shim that fails one file call of the keepsakes, as a bad
// disk, a full disk or a lost permission would, or kills the process there.
// Only calls on paths inside KELVORIN_FAULT_DIR (and on what was opened
// there) count:
//   KELVORIN_FAULT_DIR=DIR     the folder watched
//   KELVORIN_FAULT_AT=N        the N-th counted call fails (0 or unset: none)
//   KELVORIN_FAULT_ERRNO=E     EIO, ENOSPC, EACCES, or kill (SIGKILL before the call)
//   KELVORIN_FAULT_LOG=FILE    each counted call as "N call file" (file: the name in DIR)
// Used by tests/scripts/keep_faults.sh and keep_sim.sh.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#define MOST_FDS 1024

static const char* dir;
static size_t dir_len;
static long fault_at, calls;
static int fault_errno;  // 0: kill
static int log_fd = -1;
static char fd_names[MOST_FDS][256];  // empty: not watched

static void setUp(void) {
    static int done;
    if (done) return;
    done = 1;
    dir = getenv("KELVORIN_FAULT_DIR");
    dir_len = dir ? strlen(dir) : 0;
    const char* at = getenv("KELVORIN_FAULT_AT");
    fault_at = at ? atol(at) : 0;
    const char* e = getenv("KELVORIN_FAULT_ERRNO");
    fault_errno = !e                     ? EIO
                  : !strcmp(e, "ENOSPC") ? ENOSPC
                  : !strcmp(e, "EACCES") ? EACCES
                  : !strcmp(e, "kill")   ? 0
                                         : EIO;
    const char* log = getenv("KELVORIN_FAULT_LOG");
    if (log) {
        int (*real_open)(const char*, int, ...) =
            (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
        log_fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
}

// The name inside the watched folder ("." for the folder itself), or null.
static const char* watched(const char* path) {
    setUp();
    if (!dir_len || !path || strncmp(path, dir, dir_len) != 0) return NULL;
    if (path[dir_len] == '\0') return ".";
    if (path[dir_len] != '/') return NULL;
    return path[dir_len + 1] ? path + dir_len + 1 : ".";
}

static const char* watchedFd(int fd) {
    return fd >= 0 && fd < MOST_FDS && fd_names[fd][0] ? fd_names[fd] : NULL;
}

// Counts a call; nonzero when it must fail (errno set). Kills when asked to.
static int fault(const char* call, const char* name) {
    const long n = ++calls;
    if (log_fd >= 0) {
        char line[400];
        const int len = snprintf(line, sizeof line, "%ld %s %s\n", n, call, name);
        if (len > 0 && write(log_fd, line, (size_t)len) < 0) {
        }
    }
    if (n != fault_at) return 0;
    if (!fault_errno) raise(SIGKILL);
    errno = fault_errno;
    return 1;
}

static void remember(int fd, const char* name) {
    if (fd >= 0 && fd < MOST_FDS) snprintf(fd_names[fd], sizeof fd_names[fd], "%s", name);
}

#define REAL(fn)                 \
    static __typeof__(&fn) real; \
    if (!real) real = (__typeof__(&fn))dlsym(RTLD_NEXT, #fn)

static int openCommon(const char* sym, int at, int dirfd, const char* path, int flags,
                      mode_t mode) {
    const char* name = at && dirfd != AT_FDCWD ? NULL : watched(path);
    if (name && fault("open", name)) return -1;
    int fd;
    if (at) {
        int (*real)(int, const char*, int, ...) =
            (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, sym);
        fd = real(dirfd, path, flags, mode);
    } else {
        int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, sym);
        fd = real(path, flags, mode);
    }
    if (fd >= 0 && fd < MOST_FDS) fd_names[fd][0] = '\0';
    if (name) remember(fd, name);
    return fd;
}

#define MODE_ARG                           \
    mode_t mode = 0;                       \
    if (flags & (O_CREAT | __O_TMPFILE)) { \
        va_list ap;                        \
        va_start(ap, flags);               \
        mode = va_arg(ap, mode_t);         \
        va_end(ap);                        \
    }

int open(const char* path, int flags, ...) {
    MODE_ARG
    return openCommon("open", 0, AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    MODE_ARG
    return openCommon("open64", 0, AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
    MODE_ARG
    return openCommon("openat", 1, dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    MODE_ARG
    return openCommon("openat64", 1, dirfd, path, flags, mode);
}
int __open_2(const char* path, int flags) {
    return openCommon("open", 0, AT_FDCWD, path, flags, 0);
}
int __open64_2(const char* path, int flags) {
    return openCommon("open64", 0, AT_FDCWD, path, flags, 0);
}

ssize_t read(int fd, void* buf, size_t n) {
    REAL(read);
    const char* name = watchedFd(fd);
    if (name && fault("read", name)) return -1;
    return real(fd, buf, n);
}

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(write);
    const char* name = watchedFd(fd);
    if (name && fault("write", name)) return -1;
    return real(fd, buf, n);
}

int fsync(int fd) {
    REAL(fsync);
    const char* name = watchedFd(fd);
    if (name && fault("fsync", name)) return -1;
    return real(fd);
}

int close(int fd) {
    REAL(close);
    const char* name = watchedFd(fd);
    if (name) {
        char kept[256];
        snprintf(kept, sizeof kept, "%s", name);
        fd_names[fd][0] = '\0';
        // A failed close still closes the descriptor, as on Linux.
        if (fault("close", kept)) {
            const int e = errno;
            real(fd);
            errno = e;
            return -1;
        }
    }
    return real(fd);
}

int rename(const char* from, const char* to) {
    REAL(rename);
    const char* name = watched(to);
    if (name && fault("rename", name)) return -1;
    return real(from, to);
}

int flock(int fd, int op) {
    REAL(flock);
    const char* name = watchedFd(fd);
    if (name && fault("flock", name)) return -1;
    return real(fd, op);
}
