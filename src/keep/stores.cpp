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

bool ensure(const std::string& folder, const char* what) {
    std::string error;
    if (EnsureFolder(folder, error)) return true;
    WarnOnce("folder:" + folder, std::string("cannot keep the ") + what + ": " + error +
                                     "; playing on without saving them");
    return false;
}

bool save(const std::string& path, const std::string& bytes, const char* what) {
    std::string error;
    if (WriteAtomic(path, bytes, error)) return true;
    const bool replaced = error.rfind(kReplacedUnsynced, 0) == 0;
    WarnOnce("write:" + path, std::string("cannot save the ") + what + ": " + error +
                                  (replaced ? "; not counted as saved, playing on"
                                            : "; the old file is kept, playing on"));
    return false;
}

}  // namespace

ScoreStore::ScoreStore(std::string folder) : folder_(std::move(folder)) {}

std::string ScoreStore::path() const { return folder_ + "/scores.toml"; }

// Fine: table holds the file (or nothing, when there is none). SetAside: the
// file is bad; table holds what could be trusted and, when may_set_aside
// (the lock is held), the file is moved aside. Leave: the file must stay
// as it is and not be written over.
ScoreStore::Read ScoreStore::readInto(ScoreTable& table, bool may_set_aside) {
    std::string text, problem;
    bool newer = false;
    switch (ReadGuarded(path(), text, problem)) {
    case ReadOutcome::Missing:
        return Read::Fine;
    case ReadOutcome::Failed:
        blocked_ = true;
        WarnOnce("read:" + path(),
                 path() + ": " + problem + "; it is left as it is and no score is saved this run");
        return Read::Leave;
    case ReadOutcome::Bad:
        break;
    case ReadOutcome::Read:
        if (ParseScores(text, table, problem, &newer)) return Read::Fine;
        if (newer) {
            blocked_ = true;
            WarnOnce(
                "newer:" + path(),
                path() + ": " + problem + "; its scores are shown, but no score is saved this run");
            return Read::Leave;
        }
        break;
    }
    if (!may_set_aside) return Read::SetAside;
    return setAside(path(), problem) ? Read::SetAside : Read::Leave;
}

void ScoreStore::Load() {
    if (!folderExists(folder_)) return;
    // A good file needs no lock to be read: every write replaces it whole.
    ScoreTable disk;
    if (readInto(disk, false) == Read::SetAside) {
        FileLock lock(path());
        if (lock.held()) {
            disk = ScoreTable{};
            readInto(disk, true);
        } else {
            WarnOnce("aside:" + path(), path() + " is not readable TOML and " + lock.error() +
                                            "; it is left for now, playing on");
        }
    }
    table_.Merge(disk);
}

bool ScoreStore::Peek() {
    if (!folderExists(folder_)) return true;
    std::string text, problem;
    bool newer = false;
    switch (ReadGuarded(path(), text, problem)) {
    case ReadOutcome::Missing:
        return true;
    case ReadOutcome::Failed:
        Warn(path() + ": " + problem);
        return false;
    case ReadOutcome::Bad:
        Warn(path() + ": " + problem + "; the game moves it aside when it next starts");
        return true;
    case ReadOutcome::Read:
        break;
    }
    if (!ParseScores(text, table_, problem, &newer))
        Warn(path() + ": " + problem +
             (newer ? "; shown as far as this version understands it"
                    : "; shown as far as it can be trusted, and the game moves it aside when it "
                      "next starts"));
    return true;
}

int ScoreStore::Record(int difficulty, const ScoreEntry& e) {
    if (e.score <= 0) return 0;  // a game that scored nothing is no best
    if (folder_.empty()) {
        WarnOnce("home",
                 "no home folder (HOME and XDG_DATA_HOME are unset); playing on without keeping "
                 "the scores");
        return kNotKept;
    }
    if (blocked_ || !ensure(folder_, "scores")) return kNotKept;
    FileLock lock(path());
    if (!lock.held()) {
        WarnOnce("lock:" + path(), "cannot keep the scores: " + lock.error() + "; playing on");
        return kNotKept;
    }
    RemoveStaleTemporaries(path());
    ScoreTable merged;
    if (readInto(merged, true) == Read::Leave) return kNotKept;
    merged.Merge(table_);
    table_ = merged;
    const int place = merged.Insert(difficulty, e);
    if (place == 0) return 0;
    if (!save(path(), FormatScores(merged), "scores")) return kNotKept;
    table_ = merged;
    return place;
}

SettingsStore::SettingsStore(std::string folder, std::span<const SettingKey> keys)
    : folder_(std::move(folder)), keys_(keys.begin(), keys.end()) {}

std::string SettingsStore::path() const { return folder_ + "/settings.toml"; }

Settings SettingsStore::Load() {
    Settings settings;
    if (!folderExists(folder_)) return settings;
    std::string text, problem;
    switch (ReadGuarded(path(), text, problem)) {
    case ReadOutcome::Missing:
        return settings;
    case ReadOutcome::Failed:
        blocked_ = true;
        WarnOnce("read:" + path(), path() + ": " + problem +
                                       "; it is left as it is and no setting is saved this run");
        return settings;
    case ReadOutcome::Bad:
        break;
    case ReadOutcome::Read:
        if (ParseSettings(text, keys_, settings, problem)) return settings;
        break;
    }
    blocked_ = !setAside(path(), problem);
    return settings;
}

void SettingsStore::Save(const Settings& settings) {
    if (folder_.empty()) {
        WarnOnce("home",
                 "no home folder (HOME and XDG_CONFIG_HOME are unset); playing on without keeping "
                 "the settings");
        return;
    }
    if (blocked_ || !ensure(folder_, "settings")) return;
    FileLock lock(path());
    if (!lock.held()) {
        // Not again this run: each M, F or R would hold up play for the wait.
        blocked_ = true;
        WarnOnce("lock:" + path(),
                 "cannot keep the settings: " + lock.error() + "; playing on without saving them");
        return;
    }
    RemoveStaleTemporaries(path());
    save(path(), FormatSettings(settings, keys_), "settings");
}

}  // namespace keep
