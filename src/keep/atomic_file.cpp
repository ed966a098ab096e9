#include "keep/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "keep/guarded_read.h"

namespace keep {

namespace {

WriteStepHook step_hook = nullptr;

// "scores.toml" gives ".", "/scores.toml" gives "/" and "/a/scores.toml" gives "/a". The temporary
// file has to be in this folder because rename cannot cross file systems.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryPrefix(const std::string& path) { return "." + baseOf(path) + ".tmp-"; }

// Text that is not a number, a negative value or one above 10000 turns the delay off rather than
// being clamped: "250" gives 250, "20000" gives 0.
int slowWriteMs() {
    const char* v = std::getenv("KELVORIN_KEEP_SLOW_WRITE");
    if (!v) return 0;
    const int ms = std::atoi(v);
    return ms > 0 && ms <= 10000 ? ms : 0;
}

// False when the test hook stops the write here.
bool reach(WriteStep step, int slow_ms) {
    if (slow_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slow_ms));
    return !step_hook || step_hook(step);
}

// Reads errno, so call it straight after the failed call, before another one can change the value.
std::string reason(const char* what, const std::string& path) {
    return std::string("cannot ") + what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

void SetWriteStepHook(WriteStepHook hook) { step_hook = hook; }

bool WriteAtomic(const std::string& path, const std::string& bytes, std::string& error) {
    const int slow_ms = slowWriteMs();
    const std::string folder = folderOf(path);
    std::random_device rd;
    const std::string tmp = folder + "/" + temporaryPrefix(path) + std::to_string(getpid()) + "-" +
                            std::to_string(rd() & 0xffffff);

    if (!reach(WriteStep::Open, slow_ms)) return false;
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = reason("create", tmp);
        return false;
    }
    auto fail = [&](const char* what, const std::string& name) {
        error = reason(what, name);
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
        return false;
    };

    // In pieces, so a slowed write can be killed half-way through the data.
    const std::size_t pieces = slow_ms > 0 ? 4 : 1;
    const std::size_t piece = bytes.size() / pieces + 1;
    for (std::size_t at = 0; at < bytes.size();) {
        if (!reach(WriteStep::Write, slow_ms)) return false;
        const std::size_t end = std::min(bytes.size(), at + piece);
        while (at < end) {
            const ssize_t n = write(fd, bytes.data() + at, end - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = ENOSPC;
                return fail("write", tmp);
            }
            at += std::size_t(n);
        }
    }
    if (!reach(WriteStep::Sync, slow_ms)) return false;
    if (fsync(fd) != 0) return fail("sync", tmp);
    if (!reach(WriteStep::Close, slow_ms)) return false;
    const int closed = close(fd);
    if (closed != 0) {
        error = reason("close", tmp);
        unlink(tmp.c_str());
        return false;
    }
    if (!reach(WriteStep::Rename, slow_ms)) return false;
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        error = reason("replace", path);
        unlink(tmp.c_str());
        return false;
    }
    if (!reach(WriteStep::SyncFolder, slow_ms)) return false;
    // The rename is durable only once the folder is on disk too; until then a
    // power cut may bring the old file back, so the write has not happened.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error = kReplacedUnsynced + reason("open the folder", folder);
        return false;
    }
    // EINVAL: a file system that cannot sync folders, where nothing better can be done.
    if (fsync(dir) != 0 && errno != EINVAL) {
        error = kReplacedUnsynced + reason("sync the folder", folder);
        close(dir);
        return false;
    }
    close(dir);
    return true;
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = temporaryPrefix(path);
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

namespace {

// The lock file, opened or made; a folder, a link or anything else that has
// taken its name is cleared away first (a folder with things in it is moved
// aside), since nothing of ours is ever there but an empty file.
int openLockFile(const std::string& lock, std::string& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat st;
        if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        if (fd >= 0) {
            close(fd);
        } else if (errno != ELOOP && errno != EISDIR && errno != ENXIO && errno != ETXTBSY) {
            error = reason("open", lock);
            return -1;
        }
        if (attempt > 0 || lstat(lock.c_str(), &st) != 0) break;
        const bool gone =
            S_ISDIR(st.st_mode) ? rmdir(lock.c_str()) == 0 : unlink(lock.c_str()) == 0;
        std::string ignored;
        if (!gone && S_ISDIR(st.st_mode)) MoveAside(lock, ignored);
    }
    error = "cannot lock " + lock + ": it is not a plain file and cannot be cleared away";
    return -1;
}

}  // namespace

FileLock::FileLock(const std::string& path) {
    const std::string lock = path + ".lock";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    for (;;) {
        fd_ = openLockFile(lock, error_);
        if (fd_ < 0) return;
        // Never waits for ever: a stopped game may hold the lock.
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if (e == EINTR) continue;
            close(fd_);
            fd_ = -1;
            if (e != EWOULDBLOCK) {
                errno = e;
                error_ = reason("lock", lock);
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                error_ = lock + " is held by another game that is not letting go";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            fd_ = openLockFile(lock, error_);
            if (fd_ < 0) return;
        }
        // Another game may have cleared the name away meanwhile; the lock
        // counts only on the file the name holds now.
        struct stat mine, named;
        if (fstat(fd_, &mine) == 0 && lstat(lock.c_str(), &named) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
            return;
        close(fd_);
        fd_ = -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = lock + " keeps changing under the game";
            return;
        }
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the flock
}

}  // namespace keep
