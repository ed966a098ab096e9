#include "difficulty/difficulty.h"

const Difficulty difficulties[kDifficulties] = {
    {"Easy", "easy", 0.05f, 10, 1},
    {"Medium", "medium", 0.1f, 12, 1},
    {"quab mode", "quab_mode", 0.001f, 7, 10},
    {"Hard", "hard", 0.2f, 14, 1},
    {"Expert", "expert", 0.3f, 20, 1},
};

int difficultyNamed(std::string_view name) {
    for (int d = 0; d < kDifficulties; ++d)
        if (name == difficulties[d].name) return d;
    return -1;
}
