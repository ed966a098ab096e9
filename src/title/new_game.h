#pragma once
// A new game: the difficulty picked, the last game cleared, the first ball.
void newGameEntry();             // entry half: clears the last game, builds the ropes
void newGameStart();             // start half: first level and first ball
void applyDifficulty(int item);  // difficulty in menu order (difficulty/difficulty.h)
int pickedDifficulty();          // the last item applied; -1 before the first
