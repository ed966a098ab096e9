#include "playfield/tile.h"

#include <cmath>

#include "balls/ball.h"
#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "playfield/level.h"
#include "playfield/tile_kinds.h"
#include "sound/sound.h"

// Fields not set here keep the struct's defaults, among them state 0, size 1.5 and pay 100, so a
// new tile starts in place and Draw shrinks it to normal size.
Tile* Tile::Create(int x, int y, int anim, int typ) {
    Tile* t = new Tile;
    t->x = float(x);
    t->y = float(y);
    t->tx = 0.0f;
    t->ty = 0.0f;
    t->anim = anim;
    t->typ = typ;
    return t;
}

void updateTiles() {
    game.tiles.Each([](Tile* t) { t->Update(); });
}

namespace {

// Probes of the push-out before giving up: a ball resting on a tile's centre
// has no way out, and every real retreat is free long before this.
constexpr int kMaxPushOutProbes = 10000;

// The ball mask at the current scale against the tile in layer 1.
bool ballOverlapsLayer1(float px, float py) {
    // Reads layer 1 and writes to no layer, so onHit can probe again and again without the ball's
    // own mask getting in the way. Coordinates are cut to whole pixels.
    return !PixelCollide(game.img_ball, float(int(px)), float(int(py)), 0, 1, 0, 0).empty();
}

void extraLifeTest() {
    // A score equal to the mark earns nothing yet. A jump past two marks pays one life here and
    // the next on a later call.
    if (game.score > game.next_life_score) {
        game.lifes += 1;
        game.next_life_score += 100000;
    }
}

}  // namespace

void Tile::Update() {
    if (state == 0) {
        const bool pipe = isPipePiece(typ);
        const ImagePtr& mask =
            pipe ? game.img_collide_tiles[typ - kTileFirstPipe] : game.img_tiles_collide;
        const float mask_sy = pipe ? 1.2f : 1.0f;  // pipes are drawn taller so they join
        alp = 1.0f;
        if (game.field_speed > 1.0f) return;  // a moving field is not solid

        // Layer 1 holds this tile alone, so each test sees only this tile.
        ClearCollisionLayers(0);
        SetDrawScale(1.0f, mask_sy);
        PixelCollide(mask, float(int(tmpx)), float(int(tmpy)), 0, 0, 1, 0);

        Ball* hit = nullptr;
        for (Ball* b = game.balls.First(); b; b = game.balls.After(b)) {
            SetDrawScale(b->size, b->size);
            if (ballOverlapsLayer1(b->x, b->y)) {
                hit = b;
                break;
            }
        }
        if (!hit) {
            extraLifeTest();
            return;
        }
        onHit(hit);
        return;
    }

    const TileKind& k = tileKind(typ);
    ty += k.fall.ty;
    size += k.fall.size;
    alp *= k.fall.alp;
    rot += k.fall.rot;

    // Off screen or faded out. The update goes on: a piece leaving over the
    // paddle can still be caught this frame.
    if (y > 480.0f || alp < 0.1f || size <= 0.0f || y < -20.0f) game.tiles.Remove(this);

    const int half = int(44.0f * game.paddle_scale);
    rot += 5.0f;
    size -= 0.005f;

    if (state == 1 && game.paddle_y - 8.0f < tmpy && tmpy < game.paddle_y + 8.0f &&
        game.paddle_x - half < tmpx && tmpx < game.paddle_x + half) {
        state = 2;
        // A token from armour (worth 400) rings a tone higher.
        if (k.catch_sound)
            EmitSound(*k.catch_sound, tmpx, 1.0f, k.catch_tone + (pay >= 400 ? 1.0f : 0.0f));
        if (!k.taken) {
            // Bounces off the paddle, sideways by where it landed.
            tx = 3.0f * (tmpx - game.paddle_x) / float(half);
            ty = -ty;
        }
        if (k.caught) k.caught(*this);
        if (k.taken) game.tiles.Remove(this);
    }

    // A token's size swings between 0.2 and 1.4, out of step with tokens made at other times.
    if (typ == kTileToken)
        size = float(0.8f + 0.6f * cosd(double(game.ticks) + 10.7f * double(blink_off)));

    extraLifeTest();
}

void Tile::onHit(Ball* b) {
    b->block = 1;

    // Back the ball out along its incoming path, drifting away from the tile's centre.
    float step_x = -0.5f * b->dx, step_y = -0.5f * b->dy;
    float px = b->x + step_x, py = b->y + step_y;
    step_x += 0.01f * (b->x - tmpx);
    step_y += 0.01f * (b->y - tmpy);
    bool free = false;
    for (int probe = 0; probe < kMaxPushOutProbes; ++probe) {
        if (!ballOverlapsLayer1(px, py)) {
            free = true;
            break;
        }
        px += step_x;
        py += step_y;
    }
    if (free) {
        b->x = px + step_x;
        b->y = py + step_y;
    } else {
        b->x = px;
        b->y = py;
    }

    const float t = 12.0f - std::fabs(b->dy);
    const TileKind& k = tileKind(typ);
    if (!countsTowardClear(typ)) {
        EmitSound(k.hit_sound, tmpx, b->ballspeed / 10.0f);
        if (k.hit) k.hit(*this, b);
        return;
    }
    EmitSound(k.hit_sound, tmpx, b->ballspeed / 10.0f, TileTone(levelRowAt(tmpy)));
    // Level with the tile's middle it struck a side; otherwise the top or bottom.
    if (tmpy - t < b->y && b->y < tmpy + t)
        b->dx = -b->dx;
    else
        b->dy = -b->dy;

    if (k.becomes != 0) typ = k.becomes;
    if (k.points != 0) pay = k.points;
    if (k.hit_size != 0.0f) size = k.hit_size;
    if (k.loosens) state = 1;
    if (k.hit) k.hit(*this, b);
    if (state == 1) EmitSound(Sound::TileBreak, tmpx, 1.0f);
    if (k.broke_with) EmitSound(*k.broke_with, tmpx, 1.0f);
}
