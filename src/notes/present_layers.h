#pragma once
// What the game shows over its presented picture and never draws into the
// canvas: the pause note, the help sheet, the mute note and the title's help
// hint. Each is a present layer (platform/present_overlay.h).

// Adds the layers once; later calls (a test booting the game again) keep them.
void addPresentLayers();
