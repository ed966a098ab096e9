#pragma once
// What the game shows over its presented picture and never draws into the
// canvas: the pause note, the help sheet, the mute note and the title's help
// hint. Each is a present layer (platform/present_overlay.h).
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/present_overlay.h"

// The title screen is showing (set by it): its hint and bests go over it.
void setOnTitleScreen(bool on);
bool onTitleScreen();

// Adds the layers once; later calls (a test booting the game again) keep them.
void addPresentLayers();

// "Paused" and how to play on, over a dimmed picture; below "Game Over" on
// the game-over screen, so both read, or above the logo while the best-score
// table fills the space below.
void paintPauseNote();
// Whether the game-over screen shows the table (or why the score was not
// kept) in this presentation; set by that layer before the note paints.
void setGameOverTableShown(bool shown);

// The help sheet: every capsule and token with the game's own pictures, the
// ropes, magnet and brake, and the keys. Shown until a key is pressed; play
// waits meanwhile. F1 anywhere, H on the title.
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

// "sound off" / "sound on" for a moment after M, and a small mark while muted.
void paintMuteNote();
// How long the M note stays, in presentations (a second and a half of play).
constexpr int kMuteNoteFrames = 90;

// The title's extra help line, in the gap of its own help lines.
void paintTitleHint();
