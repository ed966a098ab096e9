#include "balls/pixies.h"

#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "sound/sound.h"

pixies* pixies::Create(float x, float y, float dx, float dy) {
    pixies* p = new pixies;
    p->x = x;
    p->y = y;
    p->dx = dx;
    p->dy = dy;
    p->alp = 0.0f;
    p->dalp = 0.05f;
    p->scl = RandomReal(0.1f, 0.8f);
    p->dscl = 0.01f;
    p->rot = 0.0f;
    p->drot = 20.0f;
    return p;
}

void pixies::Update() {
    x += dx;
    y += dy;
    alp += dalp;
    scl += dscl;
    dscl *= scl;  // small sparks stop growing almost at once
    rot += drot;
    if (alp > 1.0f) game.particles.Remove(this);
}

void pixies::Draw(int ox, int oy) {
    SetDrawAngle(rot);
    SetBlend(LIGHTBLEND);
    SetAlpha(alp);
    SetDrawScale(scl, scl);
    SetColor(255, RandomInt(1, 145) + 100, 255);  // flickers between pink and white
    DrawSprite(game.img_pix, x + float(ox), y + float(oy), 0);
    SetDrawAngle(0.0f);
    SetAlpha(1.0f);
    SetDrawScale(1.0f, 1.0f);
}

void drawParticles(float ox, float oy) {
    const int ix = int(ox), iy = int(oy);
    game.particles.Each([&](pixies* p) { p->Draw(ix, iy); });
}

void emitSpark() {
    const float r = float(RandomInt(20, 63));
    const float k = float(RandomInt(3, 6));
    const float a = float(game.ticks) * r;
    const float s = float(sind(a));
    const float c = float(cosd(a));
    game.paddle_glow = float(game.paddle_glow + (0.05f + 0.05f * sind(game.ticks)));
    EmitSound(Sound::MagnetSpark, game.paddle_x + (100.0f + r) * s, k / 6.0f);
    // Stored relative to half the paddle position: the spark follows half of
    // the paddle's later movement, so the stream bends as the paddle moves.
    game.particles.AddLast(pixies::Create(game.paddle_x * 0.5f + (100.0f + r) * s,
                                          game.paddle_y * 0.5f + (100.0f + r) * c - 12.0f, -s * k,
                                          -c * k));
}
