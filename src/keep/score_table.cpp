#include "keep/score_table.h"
#include "keep/toml_text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <sstream>

namespace keep {

namespace {

// Also bounds the line built in ScoresJson: with a 64-character id, a 12-digit score and a
// 20-character date the longest item is 147 characters, within its 160-byte buffer.
constexpr std::size_t kMostIdLength = 64;

int difficultyOf(std::string_view key) {
    for (int d = 0; d < kDifficulties; ++d)
        if (key == difficulties[d].key) return d;
    return -1;
}

// Ids are ours, but a hand-edited file may hold anything; only plain
// characters can go into a JSON line unescaped.
bool plainId(std::string_view id) {
    if (id.size() > kMostIdLength) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

// The fixed width with leading zeros matters: RanksBefore compares dates as strings, and only this
// shape sorts them by time. Fractions of a second are dropped.
std::string dateText(const toml::date_time& dt) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", int(dt.date.year),
                  int(dt.date.month), int(dt.date.day), int(dt.time.hour), int(dt.time.minute),
                  int(dt.time.second));
    return buf;
}

// Fields that sscanf does not reach keep their defaults, so an empty date becomes
// 1970-01-01T00:00:00Z. The empty time_offset is zero minutes, which readEntry demands when the
// file is read back.
toml::date_time dateValue(const std::string& text) {
    int y = 1970, mo = 1, d = 1, h = 0, mi = 0, s = 0;
    std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    return toml::date_time{toml::date{y, mo, d}, toml::time{h, mi, s}, toml::time_offset{}};
}

// One entry, or a problem.
bool readEntry(const toml::table& t, ScoreEntry& e, std::string& problem) {
    const auto score = t["score"].value_exact<int64_t>();
    const auto level = t["level"].value_exact<int64_t>();
    const auto date = t["date"].value_exact<toml::date_time>();
    if (!score || !level || !date) {
        problem = "an entry needs a whole-number score and level and a date-time";
        return false;
    }
    if (*score < 0 || *score > kMostScore) {
        problem = "score " + std::to_string(*score) + " is out of range";
        return false;
    }
    if (*level < 1 || *level > kMostLevel) {
        problem = "level " + std::to_string(*level) + " is not 1 to 14";
        return false;
    }
    if (!date->offset || date->offset->minutes != 0) {
        problem = "a date must be in UTC (ending in Z)";
        return false;
    }
    e.score = *score;
    e.level = int(*level);
    e.date = dateText(*date);
    e.id.clear();
    if (const toml::node* id = t.get("id")) {
        if (!id->is_string() || !plainId(id->as_string()->get())) {
            problem = "an id must be letters, digits, '-' or '_'";
            return false;
        }
        e.id = id->as_string()->get();
    }
    toml::table extra;
    for (const auto& [key, node] : t)
        if (key != "score" && key != "level" && key != "date" && key != "id")
            extra.insert(key, node);
    e.extra.clear();
    if (!extra.empty() && !KeptText(extra, e.extra)) {
        problem = "an entry holds a key that cannot be written back as it is";
        return false;
    }
    return true;
}

}  // namespace

// Looks at all four fields, so two entries tie only when they are equal. That makes the order of a
// row independent of the order in which its entries arrived.
bool RanksBefore(const ScoreEntry& a, const ScoreEntry& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.date != b.date) return a.date < b.date;
    if (a.level != b.level) return a.level > b.level;
    return a.id < b.id;
}

int ScoreTable::Insert(int difficulty, const ScoreEntry& e) {
    if (difficulty < 0 || difficulty >= kDifficulties) return 0;
    std::vector<ScoreEntry>& row = rows[difficulty];
    // Equality covers the id too, so merging the same file twice adds nothing, while two games
    // with equal scores but different ids both stay.
    auto same = std::find(row.begin(), row.end(), e);
    if (same == row.end()) {
        // The row may hold eleven entries for a moment. An entry ranked below ten others lands at
        // index 10, resize cuts it off, the search below misses it and the result is 0.
        row.insert(std::upper_bound(row.begin(), row.end(), e, RanksBefore), e);
        if (row.size() > std::size_t(kKeptPerDifficulty)) row.resize(kKeptPerDifficulty);
        // insert and resize can invalidate iterators, so the place is looked up afresh.
        same = std::find(row.begin(), row.end(), e);
    }
    return same == row.end() ? 0 : int(same - row.begin()) + 1;
}

void ScoreTable::Merge(const ScoreTable& other) {
    for (int d = 0; d < kDifficulties; ++d)
        for (const ScoreEntry& e : other.rows[d]) Insert(d, e);
}

bool ScoreTable::empty() const {
    return std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.empty(); });
}

std::string DateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Two 32-bit values in hex give 16 characters, all of them accepted by plainId.
std::string NewEntryId() {
    std::random_device rd;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
    return buf;
}

bool ParseScores(std::string_view text, ScoreTable& table, std::string& problem, bool* newer) {
    table = ScoreTable{};
    if (newer) *newer = false;
    toml::table doc;
    if (!ParseTomlText(text, doc, problem)) return false;
    // A newer game's file: what reads as ours is taken, the rest passed over.
    const std::optional<int64_t> version = doc["version"].value_exact<int64_t>();
    const bool from_newer = version && *version > 1;
    std::string ignored;
    FirstProblem problems(from_newer ? ignored : problem);
    auto note = [&](const std::string& p) { problems.note(p); };
    for (const auto& [key, node] : doc) {
        if (key.str() == "version") {
            if (version != 1 && !from_newer) note("version must be 1");
            continue;
        }
        const int d = difficultyOf(key.str());
        if (d < 0) {
            note("unknown difficulty '" + std::string(key.str().substr(0, 40)) + "'");
            continue;
        }
        const toml::array* list = node.as_array();
        if (!list || !list->is_array_of_tables()) {
            note(std::string(key.str()) + " must be a list of entries ([[" +
                 std::string(key.str()) + "]])");
            continue;
        }
        for (const toml::node& item : *list) {
            ScoreEntry e;
            std::string p;
            if (readEntry(*item.as_table(), e, p))
                table.Insert(d, e);
            else
                note(std::string(key.str()) + ": " + p);
        }
    }
    if (from_newer) {
        if (newer) *newer = true;
        problem = "written by a newer Kelvorin (file version " + std::to_string(*version) + ")";
        return false;
    }
    return problems.good();
}

std::string FormatScores(const ScoreTable& table) {
    toml::table doc;
    doc.insert("version", 1);
    for (int d = 0; d < kDifficulties; ++d) {
        if (table.rows[d].empty()) continue;
        toml::array list;
        for (const ScoreEntry& e : table.rows[d]) {
            toml::table t;
            t.insert("score", int64_t(e.score));
            t.insert("level", e.level);
            t.insert("date", dateValue(e.date));
            t.insert("id", e.id);
            if (!e.extra.empty()) {
                toml::table extra;
                std::string ignored;
                if (ParseTomlText(e.extra, extra, ignored))
                    for (auto&& [key, node] : extra) t.insert(key, std::move(node));
            }
            list.push_back(std::move(t));
        }
        doc.insert(difficulties[d].key, std::move(list));
    }
    std::ostringstream out;
    out << "# Kelvorin's best scores: ten per difficulty, best first.\n"
        << toml::toml_formatter(doc) << "\n";
    return out.str();
}

std::string ScoresText(const ScoreTable& table) {
    std::string out;
    char line[128];
    for (int d = 0; d < kDifficulties; ++d) {
        out += difficulties[d].name;
        out += "\n";
        if (table.rows[d].empty()) out += "   no scores yet\n";
        int place = 0;
        for (const ScoreEntry& e : table.rows[d]) {
            std::snprintf(line, sizeof line, "  %2d. %12lld  level %2d  %.10s %.5s\n", ++place,
                          e.score, e.level, e.date.c_str(),
                          e.date.size() > 11 ? e.date.c_str() + 11 : "");
            out += line;
        }
    }
    return out;
}

std::string ScoresJson(const ScoreTable& table) {
    std::string out = "{";
    char item[160];
    for (int d = 0; d < kDifficulties; ++d) {
        out += std::string(d ? "," : "") + "\"" + difficulties[d].name + "\":[";
        int place = 0;
        for (const ScoreEntry& e : table.rows[d]) {
            std::snprintf(
                item, sizeof item,
                "%s{\"place\":%d,\"score\":%lld,\"level\":%d,\"date\":\"%s\",\"id\":\"%s\"}",
                place ? "," : "", place + 1, e.score, e.level, e.date.c_str(), e.id.c_str());
            ++place;
            out += item;
        }
        out += "]";
    }
    return out + "}\n";
}

}  // namespace keep
