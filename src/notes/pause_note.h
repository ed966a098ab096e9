#pragma once
// "Paused" and how to play on, over a dimmed picture.

// The note's layer: below "Game Over" on the game-over screen, so both read,
// or above the logo while the best-score table fills the space below.
void paintPauseNote();
// Whether the game-over screen shows the table (or why the score was not
// kept) in this presentation; set by that layer before the note paints.
void setGameOverTableShown(bool shown);
