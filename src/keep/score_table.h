#pragma once
// The best scores: ten per difficulty, best first, in a readable TOML file.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "difficulty/difficulty.h"

namespace keep {

using ::kDifficulties;  // rows in menu order
constexpr int kKeptPerDifficulty = 10;
constexpr int kMostLevel = 14;
constexpr long long kMostScore = 999999999999LL;

struct ScoreEntry {
    long long score = 0;
    int level = 1;      // level reached, 1..14
    std::string date;   // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    std::string id;     // tells apart two games that ended alike in the same second
    std::string extra;  // keys a newer game added to the entry, as TOML, written back as found
    bool operator==(const ScoreEntry&) const = default;
};

// Higher score first; on a tie the older entry keeps its place.
bool RanksBefore(const ScoreEntry& a, const ScoreEntry& b);

struct ScoreTable {
    std::array<std::vector<ScoreEntry>, kDifficulties> rows;

    // Places e in its difficulty's row; returns its place (1 = new best), or
    // 0 when it does not make the ten. An entry already there is not doubled.
    int Insert(int difficulty, const ScoreEntry& e);
    // Every entry of other that is not already here, then the ten best kept.
    void Merge(const ScoreTable& other);
    bool empty() const;
};

// The current time as an entry's date, and a fresh id.
std::string DateNow();
std::string NewEntryId();

// Fills table with every entry it can trust. False when anything in the
// text is wrong (not TOML, a wrong type, a value out of range, an unknown
// difficulty), with the first problem in one line. A file of a newer version
// is also false, with *newer set and every entry that reads as ours in table:
// it may be shown but never written over.
bool ParseScores(std::string_view text, ScoreTable& table, std::string& problem,
                 bool* newer = nullptr);
std::string FormatScores(const ScoreTable& table);
// For `kelvorin --scores` and `--scores --json`.
std::string ScoresText(const ScoreTable& table);
std::string ScoresJson(const ScoreTable& table);

}  // namespace keep
