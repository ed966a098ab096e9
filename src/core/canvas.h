#pragma once
// The canvas in the game window: its size, the window around it, and where
// it sits now.

constexpr int kCanvasWidth = 640, kCanvasHeight = 480;
constexpr int kCanvasMargin = 20;  // black around the canvas in the first window
constexpr int kClientWidth = kCanvasWidth + 2 * kCanvasMargin;
constexpr int kClientHeight = kCanvasHeight + 2 * kCanvasMargin;

struct CanvasOrigin {
    int x, y;
};
// Draws into the canvas from here on, with the game's font, the canvas centred
// again in the window's client area (which may have been resized); returns
// where it now sits.
CanvasOrigin centreCanvas();
// Where the last centreCanvas put the canvas in the client area.
CanvasOrigin canvasOrigin();
// Called by centreCanvas, at the start of every frame of play and of the
// title: what is kept around the game (the settings) watches from here.
void setFrameWatcher(void (*watch)());
// Fullscreen on or off; the canvas is centred in the new client area at once.
void toggleFullscreen();
// The vignette and the ornamental frame over the whole canvas, in the current colour.
void drawOverlays();
