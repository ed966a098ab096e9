// STUB: replaced by the playfield work.
#include "playfield/level.h"
const int back_pattern[14] = {0, 0, 0, 0, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};
void buildLevelTable() {}
void placeLevel(int, int) {}
void buildNextLevel() {}
void levelExitStep() {}
