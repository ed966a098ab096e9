#include "playfield/tile_kinds.h"

#include <cmath>
#include <vector>

#include "balls/ball.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "platform/random.h"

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

float fsin(int degrees) { return float(sind(degrees)); }
float fcos(int degrees) { return float(cosd(degrees)); }

// Frame of the three-frame capsule overlays: changes about every ten frames.
int overlayFrame() { return (game.ticks % 300) / 101; }

void wobble(const TileLook& l, float w) { SetDrawScale(l.s + w * l.cosT, l.s + w * l.sinT); }
// Drawn bobbing up and down by a pixels with the clock.
void bob(const Tile& t, const TileLook& l, const ImagePtr& img, int frame, float a) {
    DrawSprite(img, t.tmpx, t.tmpy + a * l.sinT, frame);
}

// The looks: how Draw shows each kind.

void flat(Tile& t, const TileKind&, const TileLook& l) {
    SetDrawScale(l.s, l.s);
    DrawSprite(game.img_tiles, t.tmpx, t.tmpy, l.face);
}

void wobbling(Tile& t, const TileKind&, const TileLook& l) {
    wobble(l, 0.05f);
    bob(t, l, game.img_tiles, l.face, 1.1f);
}

void wobblingHigh(Tile& t, const TileKind&, const TileLook& l) {
    wobble(l, 0.05f);
    bob(t, l, game.img_tiles, l.face, 2.3f);
}

void glowing(Tile& t, const TileKind&, const TileLook& l) {
    SetDrawScale(l.s + 0.07f * fcos(2 * l.T), l.s + 0.07f * fsin(2 * l.T));
    bob(t, l, game.img_tiles, l.face, 1.1f);
}

void bobbing(Tile& t, const TileKind& k, const TileLook& l) {
    SetDrawScale(l.s, l.s);
    // An untinted face keeps the colour the drawing before it left.
    const bool tinted = k.tint.r != 255 || k.tint.g != 255 || k.tint.b != 255;
    if (tinted) SetColor(k.tint.r, k.tint.g, k.tint.b);
    bob(t, l, game.img_tiles, l.face, 1.1f);
    if (tinted) SetColor(255, 255, 255);
}

// The magnet and brake tiles: tinted, glowing and arcing in place, arcing loose.
void charged(Tile& t, const TileKind& k, const TileLook& l) {
    const TileTint c = k.tint;
    wobble(l, 0.05f);
    if (l.shadow == 0) {
        SetColor(c.r, c.g, c.b);
        if (t.anim == 6) {
            SetAlpha(t.alp * 0.7f);
            bob(t, l, game.img_tile_arc, RandomInt(0, 2), 3.0f);
        }
        bob(t, l, game.img_tiles, l.face, 3.0f);
        if (t.anim == 0) {
            // In place the face glows and arcs.
            SetBlend(LIGHTBLEND);
            const int n = RandomInt(2, 4);
            SetAlpha(0.3f + 0.4f * fcos(l.T * n));
            SetColor(c.r, c.g, c.b);
            bob(t, l, game.img_tiles, k.loose, 3.0f);
            SetColor(255, 255, 255);
            bob(t, l, game.img_tile_arc, RandomInt(0, 2), 3.0f);
            SetBlend(ALPHABLEND);
        }
        SetColor(255, 255, 255);
    } else {
        // The shadow is a plain tile's.
        bob(t, l, game.img_tiles, t.anim, 3.0f);
        SetAlpha(t.alp - 0.5f);
    }
}

void skull(Tile& t, const TileKind& k, const TileLook& l) {
    bobbing(t, k, l);
    if (l.shadow != 0) return;
    // The skull's eye flashes now and then and fades over ten draws.
    SetBlend(LIGHTBLEND);
    if (RandomInt(0, 50) == 1) t.special = 1.0f;
    if (t.special > 0.0f) {
        SetAlpha(t.special * t.alp);
        DrawSprite(game.img_tile_evileye, t.tmpx - 1.0f, t.tmpy + 1.1f * l.sinT - 4.0f, 0);
        t.special -= 0.1f;
        SetAlpha(t.alp);
    }
    SetBlend(ALPHABLEND);
}

void sparking(Tile& t, const TileKind& k, const TileLook& l) {
    bobbing(t, k, l);
    if (l.shadow != 0) return;
    SetBlend(LIGHTBLEND);
    SetAlpha(RandomReal(10.0f, 100.0f) / 100.0f);
    bob(t, l, game.*k.light, overlayFrame(), 1.1f);
    SetBlend(ALPHABLEND);
    SetAlpha(t.alp);
}

void draining(Tile& t, const TileKind& k, const TileLook& l) {
    bobbing(t, k, l);
    if (l.shadow != 0) return;
    SetBlend(LIGHTBLEND);
    SetAlpha(RandomReal(0.1f, 1.0f));
    const float sx = l.s * RandomReal(0.9f, 2.0f);
    const float sy = l.s * RandomReal(0.9f, 2.0f);
    SetDrawScale(sx, sy);
    bob(t, l, game.*k.light, overlayFrame(), 1.1f);
    SetBlend(ALPHABLEND);
    SetAlpha(t.alp);
    SetDrawScale(l.s, l.s);
}

void token(Tile& t, const TileKind& k, const TileLook& l) {
    const float c = 0.05f * l.cosT;
    SetDrawScale(l.s + c, l.s + 0.05f * l.sinT);
    bob(t, l, game.*k.picture, l.face, 1.1f);
    // The halo shows only while the cosine is positive.
    SetAlpha(t.alp * c * 4.0f);
    SetDrawScale(1.0f, 1.0f);
    SetDrawAngle(0.0f);
    bob(t, l, game.*k.light, 0, 1.1f);
}

void pipe(Tile& t, const TileKind&, const TileLook&) {
    SetBlend(ALPHABLEND);
    SetDrawScale(1.0f, 1.2f);  // pipes are 24 high so vertical runs join
    DrawSprite(game.img_tile_pipes, t.tmpx, t.tmpy, t.typ - kTileFirstPipe);
}

void knob(Tile& t, const TileKind& k, const TileLook& l) {
    pipe(t, k, l);
    if (t.discharge > 0.0f) {
        SetBlend(LIGHTBLEND);
        SetAlpha(4.0f * t.discharge);
        DrawSprite(game.img_tileball_lite, t.tmpx, t.tmpy, 0);
        t.discharge -= t.discharge * t.discharge;
    } else {
        t.discharge = 0.0f;
    }
    SetAlpha(t.alp - 0.5f * l.shadow);
}

// What a hit does beyond turning the tile.

void pullOnHit(Tile& t, Ball*) { magnetPull(int(t.tmpx), int(t.tmpy), 0.5f); }
void brakeOnHit(Tile&, Ball*) { Ball::brakeAll(0.5f); }
void growBall(Tile&, Ball* b) { b->size += 0.25f; }
// A glowing armoured tile's token pulses out of step with tokens made at other times.
void startPulse(Tile& t, Ball*) { t.blink_off = game.ticks; }

void breakIntoCurse(Tile& t, Ball*) {
    const std::span<const TileKind* const> curses = curseKinds();
    t.typ = curses[std::size_t(RandomInt(0, int(curses.size()) - 1))]->typ;
}

void letOutBalls(Tile&, Ball* b) {
    game.paddle_size_timer = 1000.0f;
    for (int i = 0; i < 2; ++i)
        game.balls.AddLast(Ball::Create(int(b->x), int(b->y), RandomReal(-2.0f, 2.0f), -4.0f));
}

// A bend sends the ball along its radius about the point (dx, dy) from the
// tile: outward on the outer side of the pipe, inward on the inner side,
// always at the ball's own speed.
template <int dx, int dy>
void bend(Tile& t, Ball* b) {
    const float cx = t.tmpx + float(dx), cy = t.tmpy + float(dy);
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

void turnAcross(Tile&, Ball* b) { b->dx = -b->dx; }
void turnUpright(Tile&, Ball* b) { b->dy = -b->dy; }

// The knob fires the ball away from its centre at a fixed speed.
void fling(Tile& t, Ball* b) {
    const float vx = b->x - t.tmpx, vy = b->y - t.tmpy;
    if (vx != 0.0f || vy != 0.0f) {
        const float len = std::sqrt(vx * vx + vy * vy);
        b->dx = 6.0f * vx / len;
        b->dy = 6.0f * vy / len;
        b->ballspeed = 6.0f;
    }
    t.discharge = 0.5f;
}

// What a catch does.

void payToken(Tile& t) {
    game.score += t.pay;
    game.magnet += 1.0f;
    game.brake += 1.0f;
    game.paddle_light_frame = 9;
}
void chargeMagnet(Tile& t) {
    t.tsize -= 0.01f;
    game.magnet += 10.0f;
}
void chargeBrake(Tile& t) {
    t.tsize -= 0.01f;
    game.brake += 10.0f;
}
void oneMoreBall(Tile& t) {
    game.balls.AddLast(Ball::Create(int(t.tmpx), int(t.tmpy), RandomReal(-0.5f, 0.5f), -6.0f));
}
void shrinkPaddle(Tile&) { game.paddle_size_timer = -1000.0f; }
void raiseGravity(Tile&) { game.gravity_target += 0.5f; }
void dragRopes(Tile&) {
    game.left_rope_drag = 1;
    game.right_rope_drag = 1;
}
void drainEnergy(Tile&) {
    game.left_rope_charge = 0.0f;
    game.right_rope_charge = 0.0f;
    game.magnet = 0.0f;
    game.brake = 0.0f;
}

constexpr TileFall kLazyFall{0.05f, 0.0f, 0.99f, 0.0f};
constexpr TileFall kCapsuleFall{0.04f, -0.001f, 0.999f, 0.0f};

// Pipe pieces never break; a hit sounds and turns the ball.
constexpr TileKind pipePiece(int typ, void (*turn)(Tile&, Ball*)) {
    return {.typ = typ, .look = pipe, .hit_sound = Sound::PipeHit, .hit = turn};
}

// One row per kind; a row names only what differs from a plain piece.
// clang-format off
const TileKind kKinds[] = {
    {.typ = kTilePlain, .in_place = 0, .loose = 6, .look = flat, .points = 100},
    {.typ = kTileDouble, .in_place = 2, .loose = 8, .look = flat,
     .hit_sound = Sound::TileGlass, .becomes = kTileCracked, .hit_size = 1.5f, .loosens = false},
    {.typ = kTileCracked, .in_place = 8, .loose = 8, .look = wobbling,
     .hit_sound = Sound::TileGlass},
    {.typ = kTileArmoured, .in_place = 3, .loose = 9, .look = flat,
     .hit_sound = Sound::TileArmour, .becomes = kTileArmouredCracked, .hit_size = 1.5f,
     .loosens = false},
    {.typ = kTileArmouredCracked, .in_place = 4, .loose = 10, .look = flat,
     .hit_sound = Sound::TileArmour, .becomes = kTileArmouredCrackedTwice, .hit_size = 1.5f,
     .loosens = false},
    {.typ = kTileArmouredCrackedTwice, .in_place = 9, .loose = 9, .look = wobbling,
     .hit_sound = Sound::TileArmour, .becomes = kTileArmouredGlowing, .hit_size = 1.9f,
     .loosens = false},
    {.typ = kTileArmouredGlowing, .in_place = 6, .loose = 6, .look = glowing,
     .hit_sound = Sound::TileArmour, .points = 400, .hit_size = 2.5f, .hit = startPulse},
    {.typ = kTileToken, .in_place = 0, .loose = 0, .picture = &GameMedia::img_lite,
     .light = &GameMedia::img_halo, .look = token,
     .catch_sound = Sound::TokenCatch, .taken = true, .caught = payToken,
     .name = "token", .help = "100 points (400 from armour), +1 magnet and brake"},
    {.typ = kTileMagnet, .in_place = 1, .loose = 7, .tint = {255, 150, 230}, .look = charged,
     .hit_sound = Sound::TileMetal, .becomes = 0, .hit = pullOnHit,
     .fall = kLazyFall,
     .catch_sound = Sound::CapsuleCatch, .catch_tone = 0.0f, .caught = chargeMagnet,
     .name = "magnet", .help = "pulls the balls when hit; caught: +10 magnet",
     .help_in_place = true},
    {.typ = kTileBrake, .in_place = 1, .loose = 7, .tint = {200, 255, 250}, .look = charged,
     .hit_sound = Sound::TileMetal, .becomes = 0, .hit = brakeOnHit,
     .catch_sound = Sound::CapsuleCatch, .catch_tone = 1.0f, .caught = chargeBrake,
     .name = "brake", .help = "slows the balls when hit; caught: +10 brake",
     .help_in_place = true},
    {.typ = kTileMultiBall, .in_place = 5, .loose = 11, .look = wobblingHigh,
     .hit_sound = Sound::TileMetal, .becomes = 0, .hit_size = 1.0f, .hit = letOutBalls,
     .broke_with = Sound::ExtraBall,
     .fall = kLazyFall,
     .catch_sound = Sound::ExtraBall, .caught = oneMoreBall,
     .name = "multi-ball", .help = "two more balls when hit; caught: one more"},
    {.typ = kTileGrowth, .in_place = 12, .loose = 13, .look = flat,
     .hit_sound = Sound::TileMetal, .becomes = 0, .hit_size = 1.9f, .hit = growBall,
     .fall = {-0.1f, 0.02f, 0.99f, 0.0f},
     .catch_sound = Sound::CapsuleCatch, .catch_tone = 2.0f,
     .name = "growth", .help = "the ball that hits it grows"},
    {.typ = kTileSkull, .in_place = 14, .loose = 14, .look = skull,
     .hit_sound = Sound::TileMetal, .becomes = 0, .hit_size = 1.1f, .hit = breakIntoCurse,
     .name = "skull", .help = "drops one of {curses} curses: dodge them"},
    {.typ = kTileShrinkCapsule, .loose = 15, .look = bobbing,
     .fall = kCapsuleFall, .curse = true,
     .catch_sound = Sound::CurseShrink, .taken = true, .caught = shrinkPaddle,
     .name = "shrink", .help = "curse: the paddle narrows"},
    {.typ = kTileGravityCapsule, .loose = 16, .look = bobbing,
     .fall = kCapsuleFall, .curse = true,
     .catch_sound = Sound::CurseGravity, .taken = true, .caught = raiseGravity,
     .name = "gravity", .help = "curse: the balls fall faster"},
    {.typ = kTileSparkCapsule, .loose = 17, .light = &GameMedia::img_tile_evilpower,
     .look = sparking,
     .fall = {0.02f, 0.0f, 0.999f, -4.0f}, .curse = true,
     .catch_sound = Sound::CurseDrag, .taken = true, .caught = dragRopes,
     .name = "spark", .help = "curse: both ropes only drag"},
    {.typ = kTileDrainCapsule, .loose = 17, .light = &GameMedia::img_tile_drainpower,
     .look = draining,
     .fall = {0.016f, 0.0001f, 0.999f, -9.0f}, .curse = true,
     .catch_sound = Sound::CurseDrain, .taken = true, .caught = drainEnergy,
     .name = "drain", .help = "curse: ropes, magnet and brake empty"},
    pipePiece(kTilePipeBottomRight, bend<16, 10>),
    pipePiece(kTilePipeVertical, turnAcross),
    pipePiece(kTilePipeTopRight, bend<16, -10>),
    pipePiece(kTilePipeBottomLeft, bend<-16, 10>),
    pipePiece(kTilePipeVertical2, turnAcross),
    pipePiece(kTilePipeTopLeft, bend<-16, -10>),
    pipePiece(kTilePipeLow, turnUpright),
    pipePiece(kTilePipeHigh, turnUpright),
    {.typ = kTileKnob, .look = knob, .hit_sound = Sound::KnobFling, .hit = fling},
};
// clang-format on

// Any other kind: drawn as nothing, and a hit turns it into a token; in the
// pipes' range, a hit only sounds.
const TileKind kUnlisted{.typ = 0};
const TileKind kUnlistedPipe{.typ = 0, .hit_sound = Sound::PipeHit};

struct Index {
    std::vector<const TileKind*> by_typ;
    std::vector<const TileKind*> curses;
    Index() {
        for (const TileKind& k : kKinds) {
            if (std::size_t(k.typ) >= by_typ.size())
                by_typ.resize(std::size_t(k.typ) + 1, &kUnlisted);
            by_typ[std::size_t(k.typ)] = &k;
            if (k.curse) curses.push_back(&k);
        }
    }
};

const Index& index() {
    static const Index i;
    return i;
}

}  // namespace

std::span<const TileKind> tileKinds() { return kKinds; }

const TileKind& tileKind(int typ) {
    const Index& i = index();
    if (!countsTowardClear(typ) && !isPipePiece(typ)) return kUnlistedPipe;
    if (typ < 0 || std::size_t(typ) >= i.by_typ.size()) return kUnlisted;
    return *i.by_typ[std::size_t(typ)];
}

std::span<const TileKind* const> curseKinds() { return index().curses; }
