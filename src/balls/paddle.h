#pragma once
// The paddle, drawn; drawing also animates the paddle's width by its size timer and fades its glow.
void drawPaddle(int ox, int oy, int frame);
