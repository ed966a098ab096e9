#pragma once
// The shell's side of the keepsakes: settings in and out of the command
// line, the best scores at a game over. Nothing here changes the game.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keep/score_table.h"
#include "keep/settings.h"
#include "keep/stores.h"

struct GameOptions;

// What the keepsakes hold during a run; the settings' lists run along the
// setting rows (shell/setting_rows.h).
struct KeepsakeState {
    std::unique_ptr<keep::ScoreStore> scores;
    std::unique_ptr<keep::SettingsStore> settings_store;  // null: --no-save
    keep::Settings remembered;                            // what the settings file holds
    std::vector<std::optional<int>> given;  // per row: the command line's value, if any
    std::vector<int> seen;                  // per row: the player's value in the last frame
    bool observed = false;                  // the first frame has been watched
    bool recorded = false;                  // this game's game over is in the table
    int place = 0;                          // the last game's place (0: none)
    int difficulty_shown = -1;              // the last game over's difficulty
    bool lost = false;                      // the last game's score could not be saved
    std::function<void(int, const keep::ScoreEntry&, int, bool)> recorded_listener;
};
extern KeepsakeState keepsakes;

// Reads the settings (unless --no-save) and fills what the command line left
// open; remembers --scale and --canvas-scale; --reset-settings starts afresh.
// Also opens the score store. Returns the lens to start the title with.
void setUpKeepsakes(GameOptions& opts);
// `kelvorin --scores [--json]`: prints and returns the exit status (1 when
// the file cannot be read or the listing cannot be written). Changes nothing
// on disk.
int printScores(bool json);

// The simulator keeps scores in folder and nothing else (empty: none).
void keepScoresIn(const std::string& folder);
// Heard once per game over that scored, with the entry, its difficulty, its
// place (0: not in the ten) and whether it is on disk for good (kept false:
// it could not be saved, and has no place).
void onScoreRecorded(
    std::function<void(int difficulty, const keep::ScoreEntry&, int place, bool kept)> f);

// Watches every frame (setUpKeepsakes hands it to the canvas): writes the
// settings when M, F or R changed them.
void keepsakesFrame();
// Called every game-over frame; records the game once.
void keepsakesGameOver(long long score, int level, int difficulty);
// A new game began: its game over will be recorded.
void keepsakesNewGame();

// This run's table and the last game's place in it, for the screens.
const keep::ScoreTable* keptScores();  // null when nothing is kept
int lastPlace();                       // 0: the last game did not place (or was not saved)
bool lastScoreLost();                  // the last game's score could not be saved
int lastDifficulty();                  // -1: no game over yet
