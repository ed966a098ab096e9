#pragma once
// Level table, level building and the slide from one level to the next.

// Fills game.levels with the fourteen layouts and the empty placeholders.
void buildLevelTable();
void placeLevel(int entry, int dy);
void buildNextLevel();
void levelExitStep();
// Background image index per level, indexed by level mod 14.
extern const int back_pattern[14];
