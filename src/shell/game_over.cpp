#include "shell/game_over.h"
#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "playfield/playfield.h"
#include "shell/keepsakes.h"
#include "title/new_game.h"
#include "title/title.h"

namespace {
bool onCanvas(int x, int y) { return x >= 0 && x < 640 && y >= 0 && y < 480; }
}  // namespace

void gameOverFrame() {
    keepsakesGameOver(game.score, game.level, pickedDifficulty());
    const int t4 = game.ticks / 4;
    const int t5 = game.ticks / 5;
    const int px = PointerX();
    const int py = PointerY();

    // The rope ends meet at the paddle centre; the background speeds up upward.
    game.paddle_scale = 0.0f;
    game.field_speed -= 0.01f;
    SetBlend(ALPHABLEND);
    SetAlpha(0.2f);
    game.back_scroll += game.field_speed;
    TileFill(game.backs[1], 0, game.back_scroll, 0);
    SetAlpha(0.2f);
    TileFill(game.backs[0], 0, game.back_scroll * 1.2f, 0);
    SetAlpha(0.02f);
    SetColor(50, 0, 0);
    DrawRect(0, 0, 640, 480);

    SetAlpha(1.0f);
    SetDrawScale(float(1.5f + 0.5f * sind(t4)), 1.5f);
    SetColor(200, 180, 190);
    RenderText("Game Over", float(230.0f - 6.0f * sind(t4) + 0.1f * float(px)),
               float(200.0f + 10.0f * sind(t5) + 0.1f * float(py)));
    SetDrawScale(1.0f, 1.0f);
    DrawSprite(game.img_title, float(290.0f - 2.0f * sind(t4) + 0.1f * float(px)),
               float(150.0f + 2.0f * sind(t5) + 0.1f * float(py)), 0);
    RenderText("mouse:title  escape:quit", 220, 290);

    // Holding is enough; the title returns with a new game set up. A tap
    // counts when it began and ended on the canvas.
    int dx = 0, dy = 0, ux = 0, uy = 0;
    const bool tap = TapPlace(MOUSE_LEFT, &dx, &dy, &ux, &uy) && onCanvas(dx, dy) &&
                     onCanvas(ux, uy) && ButtonTapped(MOUSE_LEFT);
    // Enter or Space as presses, so a tap between two frames is not missed.
    const int keys = KeyPresses(KEY_ENTER) + KeyPresses(KEY_SPACE);
    if (KeyHeld(KEY_SPACE) || keys != 0 || ButtonHeld(MOUSE_LEFT) || tap) {
        titleScreen();
        keepsakesNewGame();
    }

    SetAlpha(1.0f);
    drawPipeFrame(16, 16.0f, 0.0f, 0.0f);
}
