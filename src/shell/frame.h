#pragma once
// One game frame (one GadgetPaint) and the start-up / event loop around it.

// Start-up steps up to and including the first title screen. The simulator
// and tests seed the random generator themselves and pass false.
void startup(bool seed_from_clock = true);
// The start-up steps before the title screen: media, drawing layer, level
// table, window, canvas and timer. startup() runs it, then the title.
void bootGame(bool seed_from_clock = true);
// The last start-up steps: the game window, its canvas and the 60 Hz timer.
void openGameWindow();
[[noreturn]] void eventLoop();
void handleEvent();  // acts on the current event
void runFrame();     // frame prologue, then frameBody
void frameBody();    // paddle, tiles, balls or game over, playfield, powers, tail
// The game-over screen's part of a frame; it also narrows the paddle to nothing
// and speeds the background upward.
void gameOverFrame();
// Overlays and HUD, ending with Flip(-1); it also cuts the rope charges back to
// what the gauges hold.
void drawHud();
// The vignette and the ornamental frame over the whole canvas, in the current colour.
void drawOverlays();

struct CanvasOrigin {
    int x, y;
};
// Draws into the canvas from here on, with the game's font, the canvas centred
// again in the window's client area (which may have been resized); returns
// where it now sits.
CanvasOrigin centreCanvas();
void toggleFullscreen();
