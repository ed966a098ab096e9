#pragma once
// Background scroller and the playfield draw pass.

void drawPlayfield();
void drawBackMap(float scroll);
void drawPipeFrame(int x0, float y, float a, float b);
void drawTiles(int off_x, int off_y, int shadow);
