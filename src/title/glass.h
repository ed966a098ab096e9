#pragma once
// The glass lens over the title: traced on the processor, drawn over the canvas.
struct Pixmap;

void drawGlass();
struct CanvasBox {
    int x, y, w, h;
};
// Every canvas pixel the lens around (px, py) samples or covers; never empty.
CanvasBox lensBox(float px, float py);
// The lens pixels of one glass frame: the finished frame refracted through the
// distortion map and lit through the normal map, around the pointer (px, py).
// frame holds the canvas from (frame_x, frame_y) on and must cover every cell
// the lens samples. lens is at least 51 x 51; its last row and column are
// left untouched.
void traceLens(const Pixmap& frame, int frame_x, int frame_y, const Pixmap& normals,
               const Pixmap& distort, float px, float py, int ticks, Pixmap& lens);
// The same lens k times as fine for a canvas of resolution k > 1, into lens's
// fine pixels (51k x 51k, last k rows and columns clear): the maps read
// between their pixels, the canvas sampled in frame's fine pixels (its plain
// ones when it has none).
void traceLensFine(const Pixmap& frame, int frame_x, int frame_y, const Pixmap& normals,
                   const Pixmap& distort, float px, float py, int ticks, int k, Pixmap& lens);
