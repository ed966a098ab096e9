// STUB: replaced by the title work.
#include "title/title.h"
void titleScreen() {}
void drawLabel(const char*, float, float, float, int, int, int) {}
void drawGlass() {}
void newGameEntry() {}
void newGameStart() {}
void applyDifficulty(int) {}
