#pragma once
// Level table, level building and the slide from one level to the next.
#include <algorithm>

void placeLevel(int entry, int dy);

// Where a layout's rows are placed: the top row's y and the step; a layout has eight at most.
constexpr int kRowTop = 66, kRowStep = 24, kMostRows = 8;
// The row of a level layout (0 at the top, at most 7) a tile drawn at canvas y sits on.
inline int levelRowAt(float y) {
    const float row = (y - float(kRowTop) + 0.5f * float(kRowStep)) / float(kRowStep);
    return int(std::clamp(row, 0.0f, float(kMostRows - 1)));
}
void buildNextLevel();
void levelExitStep();
// Background image index per level, indexed by level mod 14.
extern const int back_pattern[14];
