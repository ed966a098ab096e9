#pragma once
// The HUD over the playfield.

// Overlays and HUD, ending with Flip(-1); it also cuts the rope charges back to
// what the gauges hold.
void drawHud();
