#pragma once
// The help sheet: every capsule and token with the game's own pictures, the
// ropes, magnet and brake, and the keys. Shown until a key is pressed; play
// waits meanwhile. F1 anywhere, H on the title. Also the title's hint of it.
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/present_overlay.h"

void showHelpSheet();
bool helpSheetShown();
void paintHelpSheet();
// One falling piece on the sheet: its picture as the playfield draws it, then its line.
struct HelpPiece {
    const ImagePtr* image;
    int frame;
    OverlayColor tint;
    const ImagePtr* light;  // drawn over it additively, or null
    std::string name, does;
};
// What the sheet lists under "Catch what falls:", handed down from the tile kinds.
void setHelpPieces(std::vector<HelpPiece> pieces);

// The title screen is showing (set by it): its hint and bests go over it.
void setOnTitleScreen(bool on);
bool onTitleScreen();
// The title's extra help line, in the gap of its own help lines.
void paintTitleHint();
