#pragma once
// Title screen, difficulty menu, glass lens and new-game setup.
#include "difficulty/difficulty.h"

struct Pixmap;

void titleScreen();
// Gives the help sheet its pieces: every tile kind with a help line, as drawn.
void handDownHelpPieces();
void drawLabel(const char* text, int x, int y, float alpha, int r, int g, int b);
void drawGlass();
struct CanvasBox {
    int x, y, w, h;
};
// Every canvas pixel the lens around (px, py) samples or covers; never empty.
CanvasBox lensBox(float px, float py);
// The lens pixels of one glass frame: the finished frame refracted through the
// distortion map and lit through the normal map, around the pointer (px, py).
// frame holds the canvas from (frame_x, frame_y) on and must cover every cell
// the lens samples. lens is at least 51 x 51; its last row and column are
// left untouched.
void traceLens(const Pixmap& frame, int frame_x, int frame_y, const Pixmap& normals,
               const Pixmap& distort, float px, float py, int ticks, Pixmap& lens);
// The same lens k times as fine for a canvas of resolution k > 1, into lens's
// fine pixels (51k x 51k, last k rows and columns clear): the maps read
// between their pixels, the canvas sampled in frame's fine pixels (its plain
// ones when it has none).
void traceLensFine(const Pixmap& frame, int frame_x, int frame_y, const Pixmap& normals,
                   const Pixmap& distort, float px, float py, int ticks, int k, Pixmap& lens);
void newGameEntry();             // entry half: clears the last game, builds the ropes
void newGameStart();             // start half: first level and first ball
void applyDifficulty(int item);  // difficulty in menu order (difficulty/difficulty.h)
int pickedDifficulty();          // the last item applied; -1 before the first

// Where the menu shows each difficulty (difficulty/difficulty.h), in drawing
// order: item i is labelled with and applies difficulty i.
struct MenuItem {
    int x, y, w;
};
extern const MenuItem menu_items[kDifficulties];
// The item's hover box: x < px < x + w and y - 10 < py < y + 20.
bool overMenuItem(const MenuItem& item, int px, int py);
