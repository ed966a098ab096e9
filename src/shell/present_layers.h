#pragma once
// What the game shows over its presented picture and never draws into the
// canvas: the pause note (and the other notes and sheets added beside it).

// Adds the layers once; later calls (a test booting the game again) keep them.
void addPresentLayers();
// The pause note's layer: "Paused" and how to play on, over a dimmed picture.
void paintPauseNote();
