#include "playfield/tile.h"

#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "playfield/tile_kinds.h"

void Tile::Draw(int off_x, int off_y, int shadow) {
    const int T = game.ticks;

    // Tiles ride with the field while it slides in or out.
    if (game.field_top < 44.0f || game.field_exiting == 1) y += game.field_speed;
    x += tx;
    y += ty;
    size += tsize;

    if (state == 0) {
        SetBlend(ALPHABLEND);
        alp = 1.0f;
        anim = 0;
        SetDrawAngle(rot);
        // A new or freshly hit tile pops back to its normal size.
        if (size > 1.0f)
            size *= 0.9f;
        else
            size = 1.0f;
    } else if (state == 1) {
        SetBlend(LIGHTBLEND);
        anim = 6;
        SetDrawAngle(rot);
    }
    // A bounced piece keeps whatever blend and angle the previous drawing left.

    SetAlpha(alp - 0.5f * shadow);
    tmpx = x + off_x;
    tmpy = y + off_y;

    const TileKind& k = tileKind(typ);
    const int face = anim == 0 && k.in_place >= 0 ? k.in_place : k.loose;
    if (k.look) k.look(*this, k, {size, float(sind(T)), float(cosd(T)), T, shadow, face});

    SetBlend(ALPHABLEND);
    SetDrawScale(1.0f, 1.0f);
    SetDrawAngle(0.0f);
}
