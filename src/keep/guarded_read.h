#pragma once
// Reading a keepsake file that anything may have happened to: a link to
// elsewhere, a folder, a huge file. Such a file is moved aside as
// NAME.bad-DATE; the newest few of those are kept. A file that merely cannot
// be read (no permission, a disk error) is not bad and stays where it is.
#include <string>

namespace keep {

constexpr std::size_t kMostFileBytes = 1 << 20;  // larger is not ours
constexpr int kKeptAside = 3;                    // aside copies kept of each file

enum class ReadOutcome {
    Missing,  // no file: a first run
    Read,     // text holds the file
    Bad,      // the file is not one we trust; problem says why
    Failed,   // the file or its folder cannot be read now; problem says why
};

ReadOutcome ReadGuarded(const std::string& path, std::string& text, std::string& problem);

// Renames path to PATH.bad-YYYYMMDD-HHMMSS (with -2, -3... when taken), then
// removes all but the newest kKeptAside copies. Returns the new path, or
// empty with a reason in error.
std::string MoveAside(const std::string& path, std::string& error);

}  // namespace keep
