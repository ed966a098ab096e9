#pragma once
// The title screen and its difficulty menu.
#include "difficulty/difficulty.h"

void titleScreen();
// Gives the help sheet its pieces: every tile kind with a help line, as drawn.
void handDownHelpPieces();
void drawLabel(const char* text, int x, int y, float alpha, int r, int g, int b);

// Where the menu shows each difficulty (difficulty/difficulty.h), in drawing
// order: item i is labelled with and applies difficulty i.
struct MenuItem {
    int x, y, w;
};
extern const MenuItem menu_items[kDifficulties];
// The item's hover box: x < px < x + w and y - 10 < py < y + 20.
bool overMenuItem(const MenuItem& item, int px, int py);
