/*
 * Works out the per-user folders from the environment and creates them on request. Finding a
 * folder touches no disk, and an empty result means there is nowhere to save, which the creating
 * function reports as an error.
 */
#include "keep/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace keep {

namespace {

// The XDG rule: a relative value is ignored as if unset.
std::string folderFrom(const char* xdg_var, const char* home_suffix) {
    // With XDG_DATA_HOME=/x the result is /x/kelvorin; with it unset or "x", and HOME=/home/u, it
    // is /home/u/.local/share/kelvorin.
    const char* xdg = std::getenv(xdg_var);
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/kelvorin";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + home_suffix + "/kelvorin";
    return {};
}

}  // namespace

std::string DataFolder() { return folderFrom("XDG_DATA_HOME", "/.local/share"); }
std::string ConfigFolder() { return folderFrom("XDG_CONFIG_HOME", "/.config"); }

bool EnsureFolder(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = "no home folder (HOME and the XDG variables are unset)";
        return false;
    }
    // Stops at each slash after the first character and at the end, so parents come first: "/a/b"
    // tries "/a", then "/a/b".
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        struct stat st;
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = part + " is not a folder";
                return false;
            }
            continue;
        }
        // mkdir is tried only when the part is missing. EEXIST is accepted because another process
        // may have made it since the stat.
        if (errno != ENOENT || (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)) {
            error = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace keep
