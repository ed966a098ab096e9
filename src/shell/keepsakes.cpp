#include "shell/keepsakes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
bool scale_given = false;    // --scale was on the command line
int canvas_scale_given = 0;  // --canvas-scale's value, 0 when not given
int whole_scale_given = -1;  // --whole-scale 1, --fit-scale 0, -1 when neither
bool recorded = false;       // this game's game over is in the table
int place = 0, difficulty_shown = -1;
bool lost = false;  // the last game's score could not be saved
std::function<void(int, const keep::ScoreEntry&, int, bool)> recorded_listener;

}  // namespace

void setUpKeepsakes(GameOptions& opts) {
    if (opts.no_save) return;
    setFrameWatcher(keepsakesFrame);
    settings_store = std::make_unique<keep::SettingsStore>(keep::ConfigFolder());
    if (!opts.reset_settings) remembered = settings_store->Load();
    const keep::Settings before = remembered;
    if (opts.reset_settings) remembered = keep::Settings{};
    // The scales given are remembered once the window shows them (first frame).
    scale_given = opts.scale > 0;
    canvas_scale_given = opts.canvas_scale;
    whole_scale_given = opts.whole_scale_given ? int(opts.whole_scale) : -1;
    if (opts.reset_settings || !(remembered == before)) settings_store->Save(remembered);

    if (!opts.display_given && remembered.fullscreen) opts.fullscreen = *remembered.fullscreen;
    if (!opts.mute && remembered.sound) opts.mute = !*remembered.sound;
    if (opts.scale == 0 && remembered.scale) opts.scale = *remembered.scale;
    if (opts.canvas_scale == 0 && remembered.canvas_scale)
        opts.canvas_scale = *remembered.canvas_scale;
    if (!opts.whole_scale_given && remembered.whole_scale)
        opts.whole_scale = *remembered.whole_scale;
    if (remembered.lens) game.raytrace = *remembered.lens ? 1 : 0;

    scores = std::make_unique<keep::ScoreStore>(keep::DataFolder());
    scores->Load();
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
    scores.reset();
    if (folder.empty()) return;
    scores = std::make_unique<keep::ScoreStore>(folder);
    scores->Load();
    recorded = false;
}

void onScoreRecorded(std::function<void(int, const keep::ScoreEntry&, int, bool)> f) {
    recorded_listener = std::move(f);
}

void keepsakesFrame() {
    if (!settings_store) return;
    const bool muted = SoundMuted();
    const bool fullscreen = game.window && IsFullscreen(game.window);
    if (!observed) {
        observed = true;
        // What was shown, not what was asked: a scale too large for the
        // display opened smaller, and a run that never opened a window
        // keeps nothing.
        const keep::Settings before = remembered;
        if (scale_given && WindowOpenScale() > 0) remembered.scale = WindowOpenScale();
        if (canvas_scale_given > 0) remembered.canvas_scale = canvas_scale_given;
        if (whole_scale_given >= 0) remembered.whole_scale = whole_scale_given == 1;
        if (!(remembered == before)) settings_store->Save(remembered);
    } else if (muted != seen_muted || fullscreen != seen_fullscreen || game.raytrace != seen_lens) {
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
    recorded = true;
    place = 0;
    lost = false;
    difficulty_shown = difficulty;
    // A game started from the first title with Escape has no difficulty of the
    // menu; a game that scored nothing takes no place.
    if (!scores || difficulty < 0 || difficulty >= keep::kDifficulties || score <= 0) return;
    keep::ScoreEntry e;
    e.score = score;
    e.level = level < 1 ? 1 : level > keep::kMostLevel ? keep::kMostLevel : level;
    e.date = keep::DateNow();
    e.id = keep::NewEntryId();
    place = scores->Record(difficulty, e);
    lost = place == keep::kNotKept;
    if (lost) place = 0;
    if (recorded_listener) recorded_listener(difficulty, e, place, !lost);
}

void keepsakesNewGame() { recorded = false; }

const keep::ScoreTable* keptScores() { return scores ? &scores->table() : nullptr; }
int lastPlace() { return place; }
bool lastScoreLost() { return lost; }
int lastDifficulty() { return difficulty_shown; }
