#include "playfield/tile.h"

#include <cmath>

#include "balls/ball.h"
#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/system.h"
#include "playfield/level.h"
#include "sound/sound.h"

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

void magnetPull(int x, int y, float strength) {
    Ball::pullAll(x, y, strength);
    const float px = float(x), py = float(y);
    game.tiles.Each([&](Tile* t) {
        if (t->typ != kTileToken) return;
        const Pull u = pullToward(px, py, t->x, t->y, 8.0f);
        t->tx += u.x * strength;
        if (t->y > py) t->ty += u.y * strength;
    });
}

namespace {

// Probes of the push-out before giving up: a ball resting on a tile's centre
// has no way out, and every real retreat is free long before this.
constexpr int kMaxPushOutProbes = 10000;

// The ball mask at the current scale against the tile in layer 1.
bool ballOverlapsLayer1(float px, float py) {
    return !PixelCollide(game.img_ball, float(int(px)), float(int(py)), 0, 1, 0, 0).empty();
}

// A bend sends the ball along its radius: outward on the outer side of the
// pipe, inward on the inner side, always at the ball's own speed.
void deflectAbout(Ball* b, float cx, float cy) {
    const float vx = b->x - cx, vy = b->y - cy;
    if (vx == 0.0f && vy == 0.0f) return;
    const float d = std::sqrt(vx * vx + vy * vy);
    if (d >= 16.0f) {
        b->dx = vx / d * b->ballspeed;
        b->dy = vy / d * b->ballspeed;
    } else {
        b->dx = -vx / d * b->ballspeed;
        b->dy = -vy / d * b->ballspeed;
    }
}

// What a ball hitting an in-place tile of this kind sounds like.
Sound hitSound(int typ) {
    switch (typ) {
    case kTileDouble:
    case kTileCracked:
        return Sound::TileGlass;
    case kTileArmoured:
    case kTileArmouredCracked:
    case kTileArmouredCrackedTwice:
    case kTileArmouredGlowing:
        return Sound::TileArmour;
    case kTileMagnet:
    case kTileMultiBall:
    case kTileBrake:
    case kTileGrowth:
    case kTileSkull:
        return Sound::TileMetal;
    default:
        return Sound::TilePlain;
    }
}

void extraLifeTest() {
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

    switch (typ) {
    case kTileMagnet:
    case kTileMultiBall:
        ty += 0.05f;
        alp *= 0.99f;
        break;
    case kTileGrowth:
        ty -= 0.1f;
        size += 0.02f;
        alp *= 0.99f;
        break;
    case kTileShrinkCapsule:
    case kTileGravityCapsule:
        ty += 0.04f;
        size -= 0.001f;
        alp *= 0.999f;
        break;
    case kTileSparkCapsule:
        ty += 0.02f;
        alp *= 0.999f;
        rot -= 4.0f;
        break;
    case kTileDrainCapsule:
        ty += 0.016f;
        size += 0.0001f;
        alp *= 0.999f;
        rot -= 9.0f;
        break;
    default:
        ty += 0.1f;
        alp *= 0.99f;
        break;
    }

    // Off screen or faded out. The update goes on: a piece leaving over the
    // paddle can still be caught this frame.
    if (y > 480.0f || alp < 0.1f || size <= 0.0f || y < -20.0f) game.tiles.Remove(this);

    const int half = int(44.0f * game.paddle_scale);
    rot += 5.0f;
    size -= 0.005f;

    if (state == 1 && game.paddle_y - 8.0f < tmpy && tmpy < game.paddle_y + 8.0f &&
        game.paddle_x - half < tmpx && tmpx < game.paddle_x + half) {
        state = 2;
        catchSound();
        if (typ == kTileToken) {
            game.tiles.Remove(this);
            game.score += pay;
            game.magnet += 1.0f;
            game.brake += 1.0f;
            game.paddle_light_frame = 9;
        } else {
            // Bounces off the paddle, sideways by where it landed.
            tx = 3.0f * (tmpx - game.paddle_x) / float(half);
            ty = -ty;
            switch (typ) {
            case kTileMagnet:
                tsize -= 0.01f;
                game.magnet += 10.0f;
                break;
            case kTileBrake:
                tsize -= 0.01f;
                game.brake += 10.0f;
                break;
            case kTileShrinkCapsule:
                game.paddle_size_timer = -1000.0f;
                game.tiles.Remove(this);
                break;
            case kTileGravityCapsule:
                game.gravity_target += 0.5f;
                game.tiles.Remove(this);
                break;
            case kTileSparkCapsule:
                game.left_rope_drag = 1;
                game.right_rope_drag = 1;
                game.tiles.Remove(this);
                break;
            case kTileDrainCapsule:
                game.left_rope_charge = 0.0f;
                game.right_rope_charge = 0.0f;
                game.magnet = 0.0f;
                game.brake = 0.0f;
                game.tiles.Remove(this);
                break;
            case kTileMultiBall:
                game.balls.AddLast(
                    Ball::Create(int(tmpx), int(tmpy), RandomReal(-0.5f, 0.5f), -6.0f));
                break;
            default:
                break;
            }
        }
    }

    // A token's size swings between 0.2 and 1.4, out of step with tokens made at other times.
    if (typ == kTileToken)
        size = float(0.8f + 0.6f * cosd(double(game.ticks) + 10.7f * double(blink_off)));

    extraLifeTest();
}

void Tile::catchSound() const {
    switch (typ) {
    case kTileToken:
        EmitSound(Sound::TokenCatch, tmpx, 1.0f, pay >= 400 ? 1.0f : 0.0f);
        break;
    case kTileMagnet:
        EmitSound(Sound::CapsuleCatch, tmpx, 1.0f, 0.0f);
        break;
    case kTileBrake:
        EmitSound(Sound::CapsuleCatch, tmpx, 1.0f, 1.0f);
        break;
    case kTileGrowth:
        EmitSound(Sound::CapsuleCatch, tmpx, 1.0f, 2.0f);
        break;
    case kTileMultiBall:
        EmitSound(Sound::ExtraBall, tmpx, 1.0f);
        break;
    case kTileShrinkCapsule:
        EmitSound(Sound::CurseShrink, tmpx, 1.0f);
        break;
    case kTileGravityCapsule:
        EmitSound(Sound::CurseGravity, tmpx, 1.0f);
        break;
    case kTileSparkCapsule:
        EmitSound(Sound::CurseDrag, tmpx, 1.0f);
        break;
    case kTileDrainCapsule:
        EmitSound(Sound::CurseDrain, tmpx, 1.0f);
        break;
    default:
        break;
    }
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
    if (countsTowardClear(typ)) {
        EmitSound(hitSound(typ), tmpx, b->ballspeed / 10.0f, TileTone(levelRowAt(tmpy)));
        // Level with the tile's middle it struck a side; otherwise the top or bottom.
        if (tmpy - t < b->y && b->y < tmpy + t)
            b->dx = -b->dx;
        else
            b->dy = -b->dy;

        switch (typ) {
        case kTilePlain:
            state = 1;
            pay = 100;
            typ = kTileToken;
            break;
        case kTileMagnet:
            magnetPull(int(tmpx), int(tmpy), 0.5f);
            state = 1;
            break;
        case kTileDouble:
            typ = kTileCracked;
            size = 1.5f;
            break;
        case kTileArmoured:
            typ = kTileArmouredCracked;
            size = 1.5f;
            break;
        case kTileArmouredCracked:
            typ = kTileArmouredCrackedTwice;
            size = 1.5f;
            break;
        case kTileArmouredCrackedTwice:
            typ = kTileArmouredGlowing;
            size = 1.9f;
            break;
        case kTileArmouredGlowing:
            pay = 400;
            typ = kTileToken;
            size = 2.5f;
            state = 1;
            blink_off = game.ticks;
            break;
        case kTileBrake:
            Ball::brakeAll(0.5f);
            state = 1;
            break;
        case kTileGrowth:
            b->size += 0.25f;
            state = 1;
            size = 1.9f;
            break;
        case kTileSkull:
            typ = RandomInt(kTileShrinkCapsule, kTileDrainCapsule);
            state = 1;
            size = 1.1f;
            break;
        case kTileMultiBall:
            game.paddle_size_timer = 1000.0f;
            for (int i = 0; i < 2; ++i)
                game.balls.AddLast(
                    Ball::Create(int(b->x), int(b->y), RandomReal(-2.0f, 2.0f), -4.0f));
            state = 1;
            size = 1.0f;
            break;
        default:
            state = 1;
            typ = kTileToken;
            break;
        }
        if (state == 1) EmitSound(Sound::TileBreak, tmpx, 1.0f);
        if (typ == kTileMultiBall) EmitSound(Sound::ExtraBall, tmpx, 1.0f);
        return;
    }
    EmitSound(typ == kTileKnob ? Sound::KnobFling : Sound::PipeHit, tmpx, b->ballspeed / 10.0f);

    switch (typ) {
    case kTilePipeBottomRight:
        deflectAbout(b, tmpx + 16.0f, tmpy + 10.0f);
        break;
    case kTilePipeVertical:
    case kTilePipeVertical2:
        b->dx = -b->dx;
        break;
    case kTilePipeTopRight:
        deflectAbout(b, tmpx + 16.0f, tmpy - 10.0f);
        break;
    case kTilePipeBottomLeft:
        deflectAbout(b, tmpx - 16.0f, tmpy + 10.0f);
        break;
    case kTilePipeTopLeft:
        deflectAbout(b, tmpx - 16.0f, tmpy - 10.0f);
        break;
    case kTilePipeLow:
    case kTilePipeHigh:
        b->dy = -b->dy;
        break;
    case kTileKnob: {
        // The knob fires the ball away from its centre at a fixed speed.
        const float vx = b->x - tmpx, vy = b->y - tmpy;
        if (vx != 0.0f || vy != 0.0f) {
            const float len = std::sqrt(vx * vx + vy * vy);
            b->dx = 6.0f * vx / len;
            b->dy = 6.0f * vy / len;
            b->ballspeed = 6.0f;
        }
        discharge = 0.5f;
        break;
    }
    default:
        break;
    }
}
