#pragma once
// Reading a keepsake file that anything may have happened to: a link to
// elsewhere, a folder, a huge file, no read permission. Such a file is
// moved aside as NAME.bad-DATE, never deleted.
#include <string>

namespace keep {

constexpr std::size_t kMostFileBytes = 1 << 20;  // larger is not ours

enum class ReadOutcome {
    Missing,  // no file: a first run
    Read,     // text holds the file
    Bad,      // the file is not one we trust; problem says why
    Failed,   // the folder cannot be looked into; problem says why
};

ReadOutcome ReadGuarded(const std::string& path, std::string& text, std::string& problem);

// Renames path to PATH.bad-YYYYMMDD-HHMMSS (with -2, -3... when taken).
// Returns the new path, or empty with a reason in error.
std::string MoveAside(const std::string& path, std::string& error);

}  // namespace keep
