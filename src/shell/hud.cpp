#include "shell/hud.h"

#include <string>

#include "core/canvas.h"
#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"

namespace {

// A rope's charge as a glowing column in its glass tube; blue while the rope
// bounces, orange-red while it drags. Charges beyond the tube are cut back.
void drawGauge(float& charge, int drag, float x, float w, float w3) {
    if (charge > 133.0f) charge = 133.0f;
    int f = 100 * drag;
    SetColor(int(70.0f + w3 + float(f)), int(200.0f + w - 1.5f * float(f)), 245 - 2 * f);
    SetAlpha(0.2f + 0.01f * charge);
    SetDrawScale(charge, 0.8f);
    DrawSprite(game.img_energy, x, 477.0f - 0.5f * charge, 0);
}

}  // namespace

void drawHud() {
    SetColor(255, 255, 255);
    drawOverlays();

    const std::string score = "Score:" + std::to_string(game.score);
    const std::string lifes = "Lifes:" + std::to_string(game.lifes);
    SetAlpha(0.5f);
    SetColor(0, 0, 0);
    RenderText(score, 14, 4);
    RenderText(lifes, 554, 4);
    SetAlpha(1.0f);
    SetColor(255, 255, 255);
    RenderText(score, 12, 2);
    RenderText(lifes, 562, 2);

    SetDrawScale(0.95f, 0.98f);
    SetAlpha(0.5f);
    RenderText("magnet:" + std::to_string(int(game.magnet)), 156, 3);
    RenderText("active balls:" + std::to_string(game.active_balls), 272, 3);
    RenderText("brake:" + std::to_string(int(game.brake)), 429, 3);

    SetAlpha(1.0f);
    SetDrawScale(1.0f, 1.0f);
    DrawSprite(game.img_energy_case, 190, 11, 0);
    DrawSprite(game.img_energy_case, 460, 11, 0);

    // The 1-pixel column stretched by the energy is a bar that many pixels long.
    SetBlend(LIGHTBLEND);
    SetAlpha(0.35f);
    SetColor(255, 140, 200);
    SetDrawScale(game.magnet, 1.0f);
    DrawSprite(game.img_energy, 140.0f + 0.5f * game.magnet, 10, 0);
    SetColor(90, 255, 225);
    SetDrawScale(game.brake, 1.0f);
    DrawSprite(game.img_energy, 410.0f + 0.5f * game.brake, 10, 0);

    const float w = float(20.0 * sind(game.ticks));
    const float w3 = 3.0f * w;
    SetDrawAngle(90.0f);
    drawGauge(game.left_rope_charge, game.left_rope_drag, 13.0f, w, w3);
    drawGauge(game.right_rope_charge, game.right_rope_drag, 627.0f, w, w3);

    // The tube fronts go over the gauges; the state left here starts the next frame.
    SetBlend(ALPHABLEND);
    SetColor(255, 255, 255);
    SetDrawScale(1.0f, 1.0f);
    SetDrawAngle(0.0f);
    SetAlpha(1.0f);
    DrawSprite(game.img_crazycrap_mask, 320, 240, 0);
    SetAlpha(0.35f);
    Flip(-1);
}
