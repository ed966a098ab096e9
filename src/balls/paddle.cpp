// The paddle: its width animation, glow decay and drawing.
#include "balls/paddle.h"

#include "core/game_state.h"
#include "platform/graphics.h"

void drawPaddle(int ox, int oy, int frame) {
    SetAlpha(1.0f);

    // A positive timer widens the paddle slowly; after it the width creeps back to 1.
    if (game.paddle_size_timer > 0.0f) {
        if (game.paddle_scale < 2.0f) game.paddle_scale += 0.001f;
        game.paddle_size_timer -= 0.1f;
    } else {
        if (game.paddle_scale > 1.0f) game.paddle_scale -= 0.0001f;
    }
    // A negative timer narrows it fast; after it the width returns to 1 quicker.
    if (game.paddle_size_timer < 0.0f) {
        if (game.paddle_scale > 0.2f) game.paddle_scale -= 0.01f;
        game.paddle_size_timer += 0.5f;
    } else {
        if (game.paddle_scale < 1.0f) game.paddle_scale += 0.005f;
    }

    const float px = game.paddle_x + float(ox);
    const float py = game.paddle_y + float(oy);
    SetDrawScale(game.paddle_scale, 1.0f);
    SetBlend(ALPHABLEND);
    DrawSprite(game.img_paddle_hard, px, py, 0);
    SetBlend(LIGHTBLEND);
    SetAlpha(game.paddle_glow * 4.0f);
    DrawSprite(game.img_paddle, px, py, frame);
    SetDrawScale(1.0f, 1.0f);

    if (game.paddle_glow > 0.03f) game.paddle_glow -= game.paddle_glow * game.paddle_glow;
}
