#pragma once
// The pace of a still screen (the title, the game-over screen) nobody
// touches: after three seconds without a key, a button or a pointer move it
// draws on every fifth tick only, until input comes.

// Starts the count again, as input does (on entering a still screen).
void wakeStillScreen();
// Tells the count about an event: keys, buttons and pointer moves wake it.
void noteStillScreenEvent(int event_id);
// At a tick of a still screen: true when this tick draws a frame.
bool stillScreenDrawsOnTick();
