#include "playfield/playfield.h"

#include <string>

#include "balls/ball.h"
#include "balls/paddle.h"
#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "playfield/background.h"
#include "playfield/level.h"
#include "playfield/tile.h"

void drawPlayfield() {
    // The background only moves while the field does.
    game.back_scroll += game.field_speed;
    const float map_alpha = 0.5f + 0.15f * float(cosd(game.ticks / 20));
    if (CanvasResolution() >= 2 && game.back_scroll * 1.2f >= 0.0f) {
        // The map covers the whole canvas: on a finer canvas both layers may
        // go in one pass.
        const float f = scrollBackMap(game.back_scroll * 1.2f);
        SetDrawScale(1.0f, 1.0f);
        DrawFadeLayers(game.backs[1], game.back_scroll, backMapSprites(f), map_alpha);
    } else {
        TileFill(game.backs[1], 0.0f, game.back_scroll, 0);
        SetBlend(ALPHABLEND);
        SetAlpha(map_alpha);
        drawBackMap(game.back_scroll * 1.2f);
    }

    // The caption rides with the field: faint at rest, bold while a level arrives.
    const std::string caption = "Level " + std::to_string(game.level);
    SetAlpha(0.25f - game.field_top / 480.0f);
    SetDrawScale(2.0f, 2.0f);
    SetColor(255, 244, 240);
    RenderText(caption, 273.0f, game.field_top + 381.0f);
    SetAlpha(0.45f - game.field_top / 480.0f);
    SetColor(0, 0, 0);
    RenderText(caption, 271.0f, game.field_top + 379.0f);
    SetDrawScale(1.0f, 1.0f);

    // Shadows first, in black at half opacity, down and to the right.
    SetColor(0, 0, 0);
    SetBlend(ALPHABLEND);
    SetAlpha(0.5f);
    drawPipeFrame(21, game.field_top - 23.0f, float(game.opening_left), float(game.opening_right));
    drawTiles(21, 15, 1);
    drawBalls(5, 5, 1);
    drawPaddle(5, 5, 0);

    SetColor(255, 255, 255);
    SetBlend(MASKBLEND);
    SetAlpha(1.0f);
    drawPipeFrame(16, game.field_top - 28.0f, float(game.opening_left), float(game.opening_right));
    drawTiles(10, 10, 0);
    drawBalls(0, 0, 0);
    drawPaddle(0, 0, game.paddle_light_frame);

    SetBlend(MASKBLEND);
}

void drawPipeFrame(int x0, float y, float a, float b) {
    const ImagePtr& pipes = game.img_pipes;
    for (int i = 0; i <= 14; ++i) {
        DrawSprite(pipes, float(x0), float(16 + 32 * i), 2);
        DrawSprite(pipes, float(x0 + 608), float(16 + 32 * i), 2);
    }
    for (int i = 0; i <= 17; ++i) DrawSprite(pipes, float(x0 + 32 + 32 * i), y + 16.0f, 3);
    DrawSprite(pipes, float(x0), y + 16.0f, 0);
    DrawSprite(pipes, float(x0 + 608), y + 16.0f, 1);

    if (b > 0.0f) {
        // The opening's capsule grows to the right and glows while it grows.
        game.opening_grow += 0.005f;
        if (game.opening_grow > 1.0f) game.opening_grow = 1.0f;
        // The growth starts at a / b, so the right end e starts at a: for 200 to 500 it goes from
        // 0.4 to 1 in about 120 calls, 60 frames.
        const float e = b * game.opening_grow;
        const float k = (e - a) / 32.0f;
        const float mid = a + (e - a) * 0.5f;
        SetDrawScale(k, 1.0f);
        DrawSprite(pipes, mid, y + 16.0f, 5);
        SetDrawScale(1.0f, 1.0f);
        DrawSprite(pipes, a, y + 16.0f, 4);
        DrawSprite(pipes, e, y + 16.0f, 6);
        if (game.opening_grow < 1.0f) {
            SetBlend(LIGHTBLEND);
            SetDrawScale(k, 1.0f);
            DrawSprite(pipes, mid, y + 16.0f, 7);
            SetDrawScale(1.0f, 1.0f);
            SetBlend(ALPHABLEND);
        }
    }
}

void drawTiles(int off_x, int off_y, int shadow) {
    // A new field glides into place, slowing as it arrives.
    if (game.field_top < 44.0f) {
        game.field_top += game.field_speed;
        // This decay limits the whole glide to about 167 times the starting speed. An exit from
        // rest leaves about 2.96, enough for 493 of the 479 pixels needed, so a stronger decay
        // could stop the field short.
        game.field_speed *= 0.994f;
        if (game.field_top > 43.0f) {
            game.field_speed = 0.0f;
            game.field_top = 44.0f;
            // Only the top row changes here; drawBackMap copies it down on later wraps. Level 14
            // reads entry 0.
            for (int i = 0; i < 6; ++i) game.back_map[0][i] = back_pattern[game.level % 14];
        }
    }

    bool breakable_left = false;
    game.tiles.Each([&](Tile* t) {
        t->Draw(off_x, off_y, shadow);
        if (countsTowardClear(t->typ)) breakable_left = true;
    });
    // Kept outside the loop because the exit may replace game.tiles. An empty list also counts as
    // cleared.
    if (!breakable_left) levelExitStep();
}
