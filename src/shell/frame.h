#pragma once
// One game frame (one GadgetPaint) and the start-up / event loop around it.

void startup();         // start-up steps up to and including the first title screen
[[noreturn]] void eventLoop();
void handleEvent();     // acts on the current event
void runFrame();        // frame prologue, then frameBody
void frameBody();       // paddle, tiles, balls or game over, playfield, powers, tail
void gameOverFrame();
void drawHud();         // overlays and HUD; ends with Flip(-1)
