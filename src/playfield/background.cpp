#include "playfield/background.h"

#include <cmath>

#include "core/game_state.h"
#include "platform/graphics.h"

float scrollBackMap(float scroll) {
    // Remainder with the sign of the scroll, so a negative scroll draws higher.
    const float f = scroll - 128.0f * std::trunc(scroll / 128.0f);
    if (f < game.back_scroll_prev) {
        // Wrapped past a whole tile: the map moves down a row and the top row
        // spreads, so a new level's background scrolls in row by row.
        for (int r = 6; r >= 1; --r) game.back_map[r] = game.back_map[r - 1];
    }
    game.back_scroll_prev = f;
    return f;
}

std::vector<LayerSprite> backMapSprites(float f) {
    std::vector<LayerSprite> sprites;
    for (int r = 0; r <= 5; ++r)
        for (int c = 0; c <= 5; ++c)
            sprites.push_back(
                {game.backs[game.back_map[r][c]], float(128 * c), float(128 * r) + f - 128.0f});
    return sprites;
}

void drawBackMap(float scroll) {
    const float f = scrollBackMap(scroll);
    SetDrawScale(1.0f, 1.0f);
    for (const LayerSprite& s : backMapSprites(f)) DrawSprite(s.image, s.x, s.y, 0);
}
