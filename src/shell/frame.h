#pragma once
// One game frame (one GadgetPaint).

void runFrame();   // frame prologue, then frameBody
void frameBody();  // paddle, tiles, balls or game over, playfield, powers, tail
