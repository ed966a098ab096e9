#pragma once
// Fills game.levels with the fourteen layouts and the empty placeholders.
void buildLevelTable();
