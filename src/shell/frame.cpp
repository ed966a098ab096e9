#include "shell/frame.h"

#include "shell/game_over.h"
#include "shell/hud.h"

#include "balls/ball.h"
#include "balls/pixies.h"
#include "balls/spring.h"
#include "core/canvas.h"
#include "core/game_state.h"
#include "notes/help_sheet.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/system.h"
#include "playfield/playfield.h"
#include "playfield/tile.h"
#include "playfield/tile_kinds.h"
#include "sound/sound.h"

namespace {

constexpr int kLifeRumbleMs = 250;

float minf(float a, float b) { return a >= b ? b : a; }
float maxf(float a, float b) { return a <= b ? b : a; }

// Play stops while the player is elsewhere; the window may change meanwhile.
void pauseWhileAway() {
    // The game-over screen has no play to pause; it only stops drawing.
    if (game.lifes < 1) {
        if (!WindowUnfocused()) return;
        RestWhileUnfocused();
        centreCanvas();
        return;
    }
    if (!WindowAway()) return;
    PauseWhileAway();
    centreCanvas();
}

// Keeps the pointer where the next frame's paddle lands exactly on the limit.
void correctPointer(float mx, float my, float lo, float hi) {
    const int cx = canvasOrigin().x, cy = canvasOrigin().y;
    if (mx > hi) MoveMouse(int(float(cx) + hi - 20.0f), PointerY() + cy);
    if (mx < lo) MoveMouse(int(float(cx) + lo - 20.0f), PointerY() + cy);
    if (my > 450.0f) MoveMouse(int(float(cx) + mx - 20.0f), cy + 430);
    if (my < 300.0f) MoveMouse(int(float(cx) + mx - 20.0f), cy + 280);
}

void useMagnet() {
    game.magnet -= game.energy_rate;
    EmitSound(Sound::MagnetHum, game.paddle_x, game.magnet / 100.0f);
    if (game.magnet <= 0.0f) EmitSound(Sound::EnergyEmpty, game.paddle_x, 1.0f);
    // Every rope in drag mode takes half of the pull away.
    magnetPull(int(game.paddle_x), int(game.paddle_y - 12.0f),
               float(2 - (game.left_rope_drag + game.right_rope_drag)) * 0.03f);
    game.paddle_light_frame = RandomInt(6, 8);
    emitSpark();
}

void brakeOrDrift() {
    if (ButtonHeld(MOUSE_RIGHT) && game.brake > 0.0f) {
        game.brake -= game.energy_rate * 2.0f;
        EmitSound(Sound::BrakeWhoosh, game.paddle_x, game.brake / 100.0f);
        if (game.brake <= 0.0f) EmitSound(Sound::EnergyEmpty, game.paddle_x, 1.0f);
        Ball::brakeAll(0.92f + 0.04f * float(game.left_rope_drag + game.right_rope_drag));
        game.paddle_light_frame = 10;
        game.paddle_glow = float(0.55f + 0.1f * sind(float(game.ticks) * 0.1f));
    } else {
        // A raised gravity eases back toward the difficulty's rate.
        game.gravity = game.gravity_target;
        if (game.gravity != game.energy_rate)
            game.gravity += (game.energy_rate - game.gravity) * 0.001f;
        game.gravity_target = game.gravity;
    }
}

void playStep(float mx, float my, float lo, float hi) {
    // Enter and Space pick on the title and after game over: pressed in play
    // they are spent, so none is left waiting for the game-over screen.
    KeyPresses(KEY_ENTER);
    KeyPresses(KEY_SPACE);
    const int lifes = game.lifes;
    updateBalls();
    // A life spent is felt in the hands of a pad player.
    if (game.lifes < lifes) RumblePads(kLifeRumbleMs);
    drawPlayfield();
    correctPointer(mx, my, lo, hi);
    if (game.magnet > 100.0f) game.magnet = 100.0f;
    if (game.brake > 100.0f) game.brake = 100.0f;
    if (game.paddle_light_frame > 0) game.paddle_light_frame -= 1;
    if (ButtonHeld(MOUSE_LEFT) && game.magnet > 0.0f) useMagnet();
    game.particles.Each([](pixies* p) { p->Update(); });
    drawParticles(game.paddle_x * 0.5f, game.paddle_y * 0.5f);
    brakeOrDrift();
}

}  // namespace

void runFrame() {
    centreCanvas();
    if (KeyPresses(KEY_ESCAPE) != 0) ExitProgram();
    // The key that ends the pause is used up by the wait, so Escape resumes.
    if (KeyPresses(KEY_P) != 0) {
        EmitSound(Sound::Pause, 320.0f, 1.0f);
        WaitAnyKey();
    }
    // The help sheet waits like the pause, and its key ends it the same way.
    if (KeyPresses(KEY_F1) != 0) showHelpSheet();
    pauseWhileAway();
    if (KeyPresses(KEY_F) != 0) toggleFullscreen();
    frameBody();
}

void frameBody() {
    // The paddle centre sits 20 pixels right of and below the hidden pointer.
    float mx = float(PointerX() + 20);
    float my = float(PointerY() + 20);
    float lo = 26.0f + 32.0f * game.paddle_scale;
    float hi = 616.0f - 32.0f * game.paddle_scale;
    game.paddle_x = minf(hi, maxf(lo, mx));
    game.paddle_y = minf(450.0f, maxf(300.0f, my));

    updateTiles();
    if (game.lifes < 1)
        gameOverFrame();
    else
        playStep(mx, my, lo, hi);

    game.ticks += 10;
    SetBlend(ALPHABLEND);
    drawSprings();
    drawHud();
}
