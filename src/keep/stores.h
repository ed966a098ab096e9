#pragma once
// The two keepsake files on disk: the scores (read, merged and written under
// a lock, so two games never lose each other's) and the settings. Neither
// ever stops the game: trouble is one line on stderr and play goes on.
#include <string>

#include "keep/score_table.h"
#include "keep/settings.h"

namespace keep {

class ScoreStore {
public:
    // folder empty: nowhere to keep them (the table lives for this run only).
    explicit ScoreStore(std::string folder);
    // Reads the file; a bad one is moved aside and what could be trusted kept.
    void Load();
    // Under the lock: re-reads the file, merges in what this run knows, places
    // e and writes. Returns e's place (1 = new best) or 0.
    int Record(int difficulty, const ScoreEntry& e);
    const ScoreTable& table() const { return table_; }
    std::string path() const;

private:
    bool readInto(ScoreTable& table);  // false: the file must not be written over

    std::string folder_;
    ScoreTable table_;
};

class SettingsStore {
public:
    explicit SettingsStore(std::string folder);
    Settings Load();
    void Save(const Settings& settings);
    std::string path() const;

private:
    std::string folder_;
    bool blocked_ = false;  // a bad file stayed in place: never write over it
};

}  // namespace keep
