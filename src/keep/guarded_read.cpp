/*
 * Loads a small regular file into memory and sorts what can go wrong into outcomes the caller can
 * act on, and gives a rejected file a new name so that its contents survive. The reader checks the
 * path before opening it and again limits the size while reading, since the file can change
 * between the two. The rename is a separate step that the caller takes after a bad outcome or
 * after text that does not parse.
 */
#include "keep/guarded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace keep {

ReadOutcome ReadGuarded(const std::string& path, std::string& text, std::string& problem) {
    text.clear();
    struct stat st;
    // lstat looks at the link itself; stat would follow it and the link test below could not
    // succeed.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        problem = std::string("cannot look at it: ") + std::strerror(errno);
        return ReadOutcome::Failed;
    }
    // Written over, a link would carry our file somewhere we were never asked to write.
    if (S_ISLNK(st.st_mode)) {
        problem = "is a symbolic link";
        return ReadOutcome::Bad;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
        return ReadOutcome::Bad;
    }
    if (std::size_t(st.st_size) > kMostFileBytes) {
        problem = "is larger than 1 MB";
        return ReadOutcome::Bad;
    }
    // The path may have changed since lstat: O_NOFOLLOW makes the open fail on a link, and
    // O_NONBLOCK keeps it from hanging on a pipe.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return ReadOutcome::Bad;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            return ReadOutcome::Bad;
        }
        if (n == 0) break;
        text.append(buf, std::size_t(n));
        // Counts what was really read, as the file may have grown since lstat. Exactly 1048576
        // bytes still pass; on this return text holds the part read so far, so use it only after
        // Read.
        if (text.size() > kMostFileBytes) {
            problem = "is larger than 1 MB";
            close(fd);
            return ReadOutcome::Bad;
        }
    }
    close(fd);
    return ReadOutcome::Read;
}

std::string MoveAside(const std::string& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".bad-" + date;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st;
        // rename would silently replace an earlier bad copy, so a taken name is passed over: first
        // no suffix, then -2 up to -999. lstat also counts a dangling link as taken.
        if (lstat(aside.c_str(), &st) == 0) continue;
        if (rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = std::string("cannot move it aside: ") + std::strerror(errno);
        return {};
    }
    error = "cannot move it aside: too many bad copies already";
    return {};
}

}  // namespace keep
