/*
 * Ties the folders, the lock, the guarded reader, the parsers and the atomic writer together, so
 * that trouble with a file costs the player a warning and not the game. Saving takes the lock
 * first, then clears leftovers, then writes. Scores are read again and merged under that lock,
 * while settings are written whole. A file that could be neither read nor moved away is not
 * written over.
 */
#include "keep/stores.h"

#include <sys/stat.h>

#include "keep/atomic_file.h"
#include "keep/guarded_read.h"
#include "keep/paths.h"
#include "keep/warn.h"

namespace keep {

namespace {

// Used on loading, so that starting the game does not create a folder; that waits for the first
// save.
bool folderExists(const std::string& folder) {
    struct stat st;
    return !folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A bad file is moved aside in one stderr line; false when it stays where it
// is (and so must not be written over).
bool setAside(const std::string& path, const std::string& problem) {
    std::string error;
    const std::string aside = MoveAside(path, error);
    if (aside.empty()) {
        Warn(path + ": " + problem + "; " + error + ", so it is left alone; playing on without it");
        return false;
    }
    Warn(path + ": " + problem + "; kept as " + aside.substr(aside.rfind('/') + 1) +
         ", playing on without it");
    return true;
}

// Reads path and hands its text to parse; false when the file must be left alone.
template <class Parse>
bool readKept(const std::string& path, Parse parse) {
    // The result says whether path may be written, not whether anything was read: a missing file
    // and one moved aside both give true.
    std::string text, problem;
    switch (ReadGuarded(path, text, problem)) {
    case ReadOutcome::Missing:
        return true;
    case ReadOutcome::Failed:
        WarnOnce("look:" + path, path + ": " + problem + "; playing on without it");
        return false;
    case ReadOutcome::Bad:
        return setAside(path, problem);
    case ReadOutcome::Read:
        break;
    }
    // The parsers fill in the good values before they return false, so the caller keeps those even
    // though the file is moved aside.
    if (!parse(text, problem)) return setAside(path, problem);
    return true;
}

bool ensure(const std::string& folder, const char* what) {
    std::string error;
    if (EnsureFolder(folder, error)) return true;
    WarnOnce("folder:" + folder, std::string("cannot keep the ") + what + ": " + error +
                                     "; playing on without saving them");
    return false;
}

void save(const std::string& path, const std::string& bytes, const char* what) {
    std::string error;
    if (!WriteAtomic(path, bytes, error))
        WarnOnce("write:" + path, std::string("cannot save the ") + what + ": " + error +
                                      "; the old file is kept, playing on");
}

}  // namespace

ScoreStore::ScoreStore(std::string folder) : folder_(std::move(folder)) {}

std::string ScoreStore::path() const { return folder_ + "/scores.toml"; }

bool ScoreStore::readInto(ScoreTable& table) {
    return readKept(path(), [&](const std::string& text, std::string& problem) {
        return ParseScores(text, table, problem);
    });
}

void ScoreStore::Load() {
    if (!folderExists(folder_)) return;
    FileLock lock(path());  // a read-only folder is still read, unlocked
    ScoreTable disk;
    readInto(disk);
    // Merges instead of assigning, so scores already in memory survive a load.
    table_.Merge(disk);
}

int ScoreStore::Record(int difficulty, const ScoreEntry& e) {
    if (folder_.empty()) {
        WarnOnce("home",
                 "no home folder (HOME and XDG_DATA_HOME are unset); playing on without keeping "
                 "the scores");
        // Here and in the two returns below the score still counts for this run, and the place is
        // the one among the scores in memory.
        return table_.Insert(difficulty, e);
    }
    if (!ensure(folder_, "scores")) return table_.Insert(difficulty, e);
    FileLock lock(path());
    if (!lock.held()) {
        WarnOnce("lock:" + path(), "cannot keep the scores: " + lock.error() + "; playing on");
        return table_.Insert(difficulty, e);
    }
    RemoveStaleTemporaries(path());
    // Another game may have saved since Load, so the file is read again under the lock; writing
    // table_ alone would drop its scores.
    ScoreTable merged;
    const bool writable = readInto(merged);
    // Adds scores that reached only memory, such as those from an earlier save that failed. Ones
    // already on disk are equal and are not doubled.
    merged.Merge(table_);
    const int place = merged.Insert(difficulty, e);
    table_ = merged;
    // table_ is updated even when the file must be left alone, so the game shows the merged scores
    // either way.
    if (writable) save(path(), FormatScores(table_), "scores");
    return place;
}

SettingsStore::SettingsStore(std::string folder) : folder_(std::move(folder)) {}

std::string SettingsStore::path() const { return folder_ + "/settings.toml"; }

Settings SettingsStore::Load() {
    Settings settings;
    if (!folderExists(folder_)) return settings;
    // Remembered for Save: a file that could not be looked at or moved aside stays blocked until
    // another Load gets past it.
    blocked_ = !readKept(path(), [&](const std::string& text, std::string& problem) {
        return ParseSettings(text, settings, problem);
    });
    return settings;
}

void SettingsStore::Save(const Settings& settings) {
    if (folder_.empty()) {
        WarnOnce("home",
                 "no home folder (HOME and XDG_CONFIG_HOME are unset); playing on without keeping "
                 "the settings");
        return;
    }
    // blocked_ is tested first, so a blocked store does not try to make the folder.
    if (blocked_ || !ensure(folder_, "settings")) return;
    FileLock lock(path());
    if (!lock.held()) {
        WarnOnce("lock:" + path(), "cannot keep the settings: " + lock.error() + "; playing on");
        return;
    }
    RemoveStaleTemporaries(path());
    // Unlike scores, nothing is merged: when two games save, the later one's settings replace the
    // whole file.
    save(path(), FormatSettings(settings), "settings");
}

}  // namespace keep
