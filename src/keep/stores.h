#pragma once
// The two keepsake files on disk: the scores (read, merged and written under
// a lock, so two games never lose each other's) and the settings. Neither
// ever stops the game: trouble is one line on stderr and play goes on. A
// file that cannot be read, or that a newer game wrote, is never written
// over: nothing more is saved into it this run.
#include <span>
#include <string>
#include <vector>

#include "keep/score_table.h"
#include "keep/settings.h"

namespace keep {

// Record's answer when the score could not be saved.
constexpr int kNotKept = -1;

class ScoreStore {
public:
    // folder empty: nowhere to keep them.
    explicit ScoreStore(std::string folder);
    // Reads the file; a bad one is moved aside (under the lock) and what
    // could be trusted kept.
    void Load();
    // For `kelvorin --scores`: reads and changes nothing on disk, not even a
    // lock file; a bad file is told and left. False when it cannot be read.
    bool Peek();
    // Under the lock: re-reads the file, merges in what this run knows, places
    // e and writes. Returns e's place (1 = new best) once it is on disk for
    // good, 0 when it does not make the ten or scored nothing, kNotKept when
    // it could not be saved.
    int Record(int difficulty, const ScoreEntry& e);
    const ScoreTable& table() const { return table_; }
    std::string path() const;

private:
    enum class Read { Fine, SetAside, Leave };
    Read readInto(ScoreTable& table, bool may_set_aside);

    std::string folder_;
    ScoreTable table_;
    bool blocked_ = false;  // unreadable or newer: never written over this run
};

class SettingsStore {
public:
    // keys: the settings there are (the shell's rows).
    SettingsStore(std::string folder, std::span<const SettingKey> keys);
    Settings Load();
    void Save(const Settings& settings);
    std::string path() const;

private:
    std::string folder_;
    std::vector<SettingKey> keys_;
    bool blocked_ = false;  // a bad file stayed in place: never write over it
};

}  // namespace keep
