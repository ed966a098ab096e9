#include "shell/keepsakes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "core/canvas.h"
#include "keep/paths.h"
#include "keep/stores.h"
#include "keep/warn.h"
#include "shell/command_line.h"
#include "shell/setting_rows.h"

KeepsakeState keepsakes;

void setUpKeepsakes(GameOptions& opts) {
    if (opts.no_save) return;
    KeepsakeState& k = keepsakes;
    setFrameWatcher(keepsakesFrame);
    k.settings_store = std::make_unique<keep::SettingsStore>(keep::ConfigFolder(), settingKeys());
    if (opts.reset_settings) {
        k.remembered = keep::Settings{};
        k.settings_store->Save(k.remembered);
    } else {
        k.remembered = k.settings_store->Load();
    }
    // What the command line gave is remembered once the window shows it (first frame).
    const std::span<const SettingRow> rows = settingRows();
    k.given.assign(rows.size(), std::nullopt);
    k.seen.assign(rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].given) k.given[i] = rows[i].given(opts);
    for (const SettingRow& r : rows)
        if (const std::optional<int> v = k.remembered.get(r.file.key)) r.apply(*v, opts);

    k.scores = std::make_unique<keep::ScoreStore>(keep::DataFolder());
    k.scores->Load();
}

int printScores(bool json) {
    keep::ScoreStore store(keep::DataFolder());
    const bool read = store.Peek();
    const std::string out =
        json ? keep::ScoresJson(store.table()) : keep::ScoresText(store.table());
    // A listing cut short by a full disk or a closed pipe is no listing.
    if (std::fputs(out.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        keep::Warn(std::string("cannot print the scores: ") + std::strerror(errno));
        return 1;
    }
    return read ? 0 : 1;
}

void keepScoresIn(const std::string& folder) {
    keep::SetWarnProgram("kelvorin-sim");
    keepsakes.scores.reset();
    if (folder.empty()) return;
    keepsakes.scores = std::make_unique<keep::ScoreStore>(folder);
    keepsakes.scores->Load();
    keepsakes.recorded = false;
}

void onScoreRecorded(std::function<void(int, const keep::ScoreEntry&, int, bool)> f) {
    keepsakes.recorded_listener = std::move(f);
}

void keepsakesFrame() {
    KeepsakeState& k = keepsakes;
    if (!k.settings_store) return;
    const std::span<const SettingRow> rows = settingRows();
    const keep::Settings before = k.remembered;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SettingRow& r = rows[i];
        if (!k.observed && k.given[i]) {
            // What was shown, not what was asked.
            const std::optional<int> v = r.shown ? r.shown(*k.given[i]) : k.given[i];
            if (v) k.remembered.values[r.file.key] = *v;
        }
        if (!r.now) continue;
        const int v = r.now();
        if (k.observed && v != k.seen[i]) k.remembered.values[r.file.key] = v;
        k.seen[i] = v;
    }
    k.observed = true;
    if (!(k.remembered == before)) k.settings_store->Save(k.remembered);
}

void keepsakesGameOver(long long score, int level, int difficulty) {
    KeepsakeState& k = keepsakes;
    if (k.recorded) return;
    k.recorded = true;
    k.place = 0;
    k.lost = false;
    k.difficulty_shown = difficulty;
    // A game started from the first title with Escape has no difficulty of the
    // menu; a game that scored nothing takes no place.
    if (!k.scores || difficulty < 0 || difficulty >= keep::kDifficulties || score <= 0) return;
    keep::ScoreEntry e;
    e.score = score;
    e.level = level < 1 ? 1 : level > keep::kMostLevel ? keep::kMostLevel : level;
    e.date = keep::DateNow();
    e.id = keep::NewEntryId();
    k.place = k.scores->Record(difficulty, e);
    k.lost = k.place == keep::kNotKept;
    if (k.lost) k.place = 0;
    if (k.recorded_listener) k.recorded_listener(difficulty, e, k.place, !k.lost);
}

void keepsakesNewGame() { keepsakes.recorded = false; }

const keep::ScoreTable* keptScores() {
    return keepsakes.scores ? &keepsakes.scores->table() : nullptr;
}
int lastPlace() { return keepsakes.place; }
bool lastScoreLost() { return keepsakes.lost; }
int lastDifficulty() { return keepsakes.difficulty_shown; }
