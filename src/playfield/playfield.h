#pragma once
// Background scroller and the playfield draw pass.
#include <vector>

#include "platform/graphics.h"

// The background, the level caption, and the shadow and main passes of the
// ceiling, tiles, balls and paddle; it also scrolls the background and runs
// every step the draws below take.
void drawPlayfield();
// The side and ceiling pipes, the ceiling at y, its opening from a to b; also
// grows the opening while one is shown (b > 0).
void drawPipeFrame(int x0, float y, float a, float b);
// Also slides a new field into place, moves every tile (Tile::Draw) and steps
// the level's exit once no tile that counts toward clearing it is left.
void drawTiles(int off_x, int off_y, int shadow);
