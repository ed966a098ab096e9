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
void handleEvent();     // acts on the current event
void runFrame();        // frame prologue, then frameBody
void frameBody();       // paddle, tiles, balls or game over, playfield, powers, tail
void gameOverFrame();
void drawHud();         // overlays and HUD; ends with Flip(-1)
