#pragma once
// The background map: its scroll and the rows it draws.
#include <vector>

#include "platform/graphics.h"

// Also moves the background map down a row each time the scroll wraps.
void drawBackMap(float scroll);
// drawBackMap's two halves: the scroll (returns where the rows begin) and
// the pictures it then draws.
float scrollBackMap(float scroll);
std::vector<LayerSprite> backMapSprites(float f);
