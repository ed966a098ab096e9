// STUB: replaced by the playfield work.
#include "playfield/playfield.h"
void drawPlayfield() {}
void drawBackMap(float) {}
void drawPipeFrame(int, float, float, float) {}
void drawTiles(int, int, int) {}
