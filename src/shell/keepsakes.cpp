/*
 * Carries the player's settings and the best scores from one run to the next. setUpKeepsakes loads
 * both and fills options the command line left open; then keepsakesFrame compares the live toggles
 * with the previous frame's and saves a change, while keepsakesGameOver enters a finished game at
 * most once. A null store pointer means nothing of that kind is kept, so these functions test it
 * before use.
 */
#include "shell/keepsakes.h"

#include <cstdio>
#include <memory>

#include "core/canvas.h"
#include "core/game_state.h"
#include "keep/paths.h"
#include "keep/stores.h"
#include "keep/warn.h"
#include "platform/system.h"
#include "shell/command_line.h"
#include "sound/sound.h"

namespace {

std::unique_ptr<keep::ScoreStore> scores;
std::unique_ptr<keep::SettingsStore> settings_store;
keep::Settings remembered;  // what the file holds
bool observed = false;      // the toggles below hold the first frame's state
bool seen_muted = false, seen_fullscreen = false;
int seen_lens = 1;
bool recorded = false;  // this game's game over is in the table
int place = 0, difficulty_shown = -1;
std::function<void(int, const keep::ScoreEntry&, int)> recorded_listener;

}  // namespace

void setUpKeepsakes(GameOptions& opts) {
    if (opts.no_save) return;
    setFrameWatcher(keepsakesFrame);
    settings_store = std::make_unique<keep::SettingsStore>(keep::ConfigFolder());
    if (!opts.reset_settings) remembered = settings_store->Load();
    const keep::Settings before = remembered;
    if (opts.reset_settings) remembered = keep::Settings{};
    if (opts.scale > 0) remembered.scale = opts.scale;
    if (opts.canvas_scale > 0) remembered.canvas_scale = opts.canvas_scale;
    // A reset skips Load, so both copies hold defaults and the comparison alone could see no
    // change; the flag forces the write that replaces the old settings.
    if (opts.reset_settings || !(remembered == before)) settings_store->Save(remembered);

    // A remembered value is used only where the command line gave none. Unlike the scales above, a
    // display mode or mute given there is not stored.
    if (!opts.display_given && remembered.fullscreen) opts.fullscreen = *remembered.fullscreen;
    if (!opts.mute && remembered.sound) opts.mute = !*remembered.sound;
    if (opts.scale == 0 && remembered.scale) opts.scale = *remembered.scale;
    if (opts.canvas_scale == 0 && remembered.canvas_scale)
        opts.canvas_scale = *remembered.canvas_scale;
    if (remembered.lens) game.raytrace = *remembered.lens ? 1 : 0;

    scores = std::make_unique<keep::ScoreStore>(keep::DataFolder());
    scores->Load();
}

int printScores(bool json) {
    // A store of its own lets the scores be printed without setUpKeepsakes having run.
    keep::ScoreStore store(keep::DataFolder());
    store.Load();
    const std::string out =
        json ? keep::ScoresJson(store.table()) : keep::ScoresText(store.table());
    std::fputs(out.c_str(), stdout);
    return 0;
}

void keepScoresIn(const std::string& folder) {
    keep::SetWarnProgram("kelvorin-sim");
    scores.reset();
    if (folder.empty()) return;
    scores = std::make_unique<keep::ScoreStore>(folder);
    scores->Load();
    recorded = false;
}

void onScoreRecorded(std::function<void(int, const keep::ScoreEntry&, int)> f) {
    recorded_listener = std::move(f);
}

void keepsakesFrame() {
    if (!settings_store) return;
    const bool muted = SoundMuted();
    const bool fullscreen = game.window && IsFullscreen(game.window);
    // The first frame only sets the baseline, so a mute given on the command line is not taken for
    // a toggle and saved.
    if (!observed) {
        observed = true;
    } else if (muted != seen_muted || fullscreen != seen_fullscreen || game.raytrace != seen_lens) {
        // Only the toggle that moved is updated: after a start muted by option, switching to
        // fullscreen leaves the remembered sound as it was.
        if (muted != seen_muted) remembered.sound = !muted;
        if (fullscreen != seen_fullscreen) remembered.fullscreen = fullscreen;
        if (game.raytrace != seen_lens) remembered.lens = game.raytrace != 0;
        settings_store->Save(remembered);
    }
    seen_muted = muted;
    seen_fullscreen = fullscreen;
    seen_lens = game.raytrace;
}

void keepsakesGameOver(long long score, int level, int difficulty) {
    if (recorded) return;
    // Set before the checks below, so a game that cannot be kept is also settled on its first
    // game-over frame, with place 0.
    recorded = true;
    place = 0;
    difficulty_shown = difficulty;
    // A game started from the first title with Escape has no difficulty of the menu.
    if (!scores || difficulty < 0 || difficulty >= keep::kDifficulties) return;
    keep::ScoreEntry e;
    e.score = score;
    // The level is held to 1..kMostLevel, so level 0 is stored as 1.
    e.level = level < 1 ? 1 : level > keep::kMostLevel ? keep::kMostLevel : level;
    e.date = keep::DateNow();
    e.id = keep::NewEntryId();
    place = scores->Record(difficulty, e);
    if (recorded_listener) recorded_listener(difficulty, e, place);
}

void keepsakesNewGame() { recorded = false; }

const keep::ScoreTable* keptScores() { return scores ? &scores->table() : nullptr; }
int lastPlace() { return place; }
int lastDifficulty() { return difficulty_shown; }
