#pragma once
// The difficulties, in menu order, named once: the menu, the new game, the
// best-score table and its file, and the simulator read them here.
#include <string_view>

constexpr int kDifficulties = 5;

struct Difficulty {
    const char* name;   // on the menu, over the best scores and for --difficulty
    const char* key;    // in the scores file
    float energy_rate;  // magnet drain per frame; gravity drifts toward it
    int ball_speed;     // top ball speed
    int level;          // the level a game begins at
};
extern const Difficulty difficulties[kDifficulties];

// The menu order of the difficulty called name; -1 for none.
int difficultyNamed(std::string_view name);
