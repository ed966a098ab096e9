#include "keep/guarded_read.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace keep {

ReadOutcome ReadGuarded(const std::string& path, std::string& text, std::string& problem) {
    text.clear();
    struct stat st;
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
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        if (errno == ELOOP) {  // made a link since the look
            problem = "is a symbolic link";
            return ReadOutcome::Bad;
        }
        // No permission or a failing disk says nothing about what the file holds.
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return ReadOutcome::Failed;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            return ReadOutcome::Failed;
        }
        if (n == 0) break;
        text.append(buf, std::size_t(n));
        if (text.size() > kMostFileBytes) {
            problem = "is larger than 1 MB";
            close(fd);
            return ReadOutcome::Bad;
        }
    }
    close(fd);
    return ReadOutcome::Read;
}

namespace {

// An aside copy's age from its name: the date, then the -2, -3... of a busy second.
std::pair<std::string, int> asideAge(const std::string& suffix) {
    const std::size_t dash = suffix.find('-', 9);
    return {suffix.substr(0, dash),
            dash == std::string::npos ? 1 : std::atoi(suffix.c_str() + dash + 1)};
}

using AsideCopy = std::pair<std::pair<std::string, int>, std::string>;  // age, name

std::string folderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// The aside copies of path, oldest first.
std::vector<AsideCopy> asideCopies(const std::string& path) {
    const std::string folder = folderPart(path);
    const std::string prefix = path.substr(path.rfind('/') + 1) + ".bad-";  // npos + 1 is 0
    std::vector<AsideCopy> copies;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind(prefix, 0) == 0)
                copies.push_back({asideAge(name.substr(prefix.size())), name});
        }
        closedir(d);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Only the newest copies stay: a file gone bad at every start must not fill the folder.
void pruneAside(const std::string& path) {
    const std::vector<AsideCopy> copies = asideCopies(path);
    for (std::size_t i = 0; i + kKeptAside < copies.size(); ++i)
        std::remove(
            (folderPart(path) + copies[i].second).c_str());  // a folder with things in it stays
}

}  // namespace

std::string MoveAside(const std::string& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".bad-" + date;
    // After the newest copy of this second, so the order of the names stays the order of the
    // copies.
    int n = 1;
    for (const auto& [age, name] : asideCopies(path))
        if (age.first == date) n = std::max(n, age.second + 1);
    for (const int last = n + 1000; n < last; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st;
        if (lstat(aside.c_str(), &st) == 0) continue;
        if (rename(path.c_str(), aside.c_str()) == 0) {
            pruneAside(path);
            return aside;
        }
        error = std::string("cannot move it aside: ") + std::strerror(errno);
        return {};
    }
    error = "cannot move it aside: too many bad copies already";
    return {};
}

}  // namespace keep
