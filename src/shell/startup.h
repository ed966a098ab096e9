#pragma once
// Start-up and the event loop around the frames.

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
