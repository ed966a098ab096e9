#pragma once
// The game-over screen.

// The game-over screen's part of a frame; it also narrows the paddle to nothing
// and speeds the background upward.
void gameOverFrame();
