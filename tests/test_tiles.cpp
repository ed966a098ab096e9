// Tiles: hits, pipes and knobs, loose pieces, catches, extra lives and drawing.
#include <cmath>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "balls/ball.h"
#include "playfield/tile_kinds.h"
#include "support/game_fixture.h"

namespace {

class TileTest : public GameFixture {
protected:
    // The base set-up runs first so the paddle values below stand whatever it assigns. The catch
    // tests count on them: at scale 1 the paddle's reach is 44 pixels to either side and 8 up and
    // down.
    void SetUp() override {
        GameFixture::SetUp();
        game.paddle_x = 320.0f;
        game.paddle_y = 440.0f;
        game.paddle_scale = 1.0f;
    }

    // A ball on the tile's face, rising into it from below.
    Ball* strike(const Tile* t, float dx = 0.5f, float dy = -3.0f) {
        return ball(t->tmpx, t->tmpy, dx, dy);
    }
};

// Swaps an image of the game for the test's own and puts the original back.
struct ImageSwap {
    // A reference, so the swap acts on the game's own image; the slot has to outlive this object.
    ImagePtr& slot;
    ImagePtr saved;
    // The initialiser copies the old image into saved before the body overwrites the slot. Doing
    // it the other way round would save the test's image and lose the original.
    ImageSwap(ImagePtr& s, ImagePtr with) : slot(s), saved(s) { slot = std::move(with); }
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test early;
    // otherwise later tests would run with the tiny mask.
    ~ImageSwap() { slot = saved; }
};

// A mask image, solid where solid(x, y) says so.
ImagePtr maskImage(int w, int h, const std::function<bool(int, int)>& solid) {
    ImagePtr im = NewImage(w, h, 1, 0);
    Pixmap* p = Lock(im, 0, false, true);
    // Clear pixels are written as well as solid ones, so the mask does not depend on what a new
    // image starts out holding.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->WritePixel(x, y, solid(x, y) ? 0xFFFFFFFFu : 0x00000000u);
    return im;
}

// Also pins down what tmpx and tmpy are: the tile's own position plus the offsets of the latest
// Draw, whichever pass made it.
TEST_F(TileTest, NewTileStartsOversizedAndPopsToSize) {
    Tile* t = game.tiles.AddLast(Tile::Create(100, 120, 0, kTilePlain));
    // Drawn at half again its size, then shrinking by a tenth a frame to its own.
    std::vector<DrawCall> calls = record([&] {
        for (int i = 0; i < 6; ++i) t->Draw(10, 10, 0);
    });
    // The shrink comes before the drawing, so the first frame already shows 1.5 x 0.9 = 1.35. The
    // fourth, 1.0935 x 0.9 = 0.98415, is drawn slightly too small, and the size is set to exactly
    // 1 from the next frame on.
    const float expected[] = {1.35f, 1.215f, 1.0935f, 0.98415f, 1.0f, 1.0f};
    // An ASSERT, because the loop below indexes six calls.
    ASSERT_EQ(calls.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].image, game.img_tiles.get());
        EXPECT_FLOAT_EQ(calls[i].state.sx, expected[i]);
        EXPECT_FLOAT_EQ(calls[i].state.sy, expected[i]);
        EXPECT_EQ(calls[i].x, 110.0f);
        EXPECT_EQ(calls[i].y, 130.0f);
    }
    // 100 + 21 and 120 + 15.
    t->Draw(21, 15, 1);  // the shadow pass sees it elsewhere
    EXPECT_EQ(t->tmpx, 121.0f);
    EXPECT_EQ(t->tmpy, 135.0f);
}

TEST_F(TileTest, HitsStepThroughKindsToAToken) {
    const struct {
        int kind;
        std::vector<int> after_each_hit;
        int pay;
    } cases[] = {
        {kTilePlain, {kTileToken}, 100},
        {kTileDouble, {kTileCracked, kTileToken}, 100},
        {kTileArmoured,
         {kTileArmouredCracked, kTileArmouredCrackedTwice, kTileArmouredGlowing, kTileToken},
         400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        game.tiles = List<Tile>();
        Tile* t = place(c.kind);
        for (int kind : c.after_each_hit) {
            EXPECT_EQ(t->state, 0);
            game.balls = List<Ball>();
            game.ticks += 10;
            Ball* b = strike(t);
            updateTiles();
            EXPECT_EQ(t->typ, kind);
            EXPECT_EQ(b->block, 1);
            EXPECT_GT(b->dy, 0.0f);           // sent back down
            EXPECT_GT(b->y, t->tmpy + 9.0f);  // pushed clear below the tile
        }
        EXPECT_EQ(t->state, 1);
        EXPECT_EQ(t->pay, c.pay);
        // The armoured token pulses in its own phase, taken from the clock at the last hit.
        EXPECT_EQ(t->blink_off, c.kind == kTileArmoured ? game.ticks : 0);

        const int score = game.score;
        game.paddle_x = t->tmpx;
        game.paddle_y = t->tmpy;
        t->Update();
        EXPECT_EQ(game.score, score + c.pay);
        EXPECT_EQ(game.tiles.Count(), 0u);
        EXPECT_EQ(game.paddle_light_frame, 9);
    }
    EXPECT_EQ(game.magnet, 3.0f);
    EXPECT_EQ(game.brake, 3.0f);
}

// A hit reverses one velocity component and leaves the other alone, with no loss of speed: (4, 1)
// from the left becomes (-4, 1), while (1, -3) from below becomes (1, 3).
TEST_F(TileTest, SideOrFaceDecidesWhichComponentTurns) {
    const struct {
        float ox, oy, dx, dy;  // ball relative to the tile, velocity
        bool dx_turns;
    } cases[] = {
        {-20.0f, 2.0f, 4.0f, 1.0f, true},   // level with the tile, from the left
        {20.0f, -3.0f, -4.0f, 0.5f, true},  // from the right
        {0.0f, 0.0f, 0.0f, -12.0f, false},  // fast vertical: always the face
        {2.0f, 14.0f, 1.0f, -3.0f, false},  // from below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ox);
        game.tiles = List<Tile>();
        game.balls = List<Ball>();
        Tile* t = place(kTilePlain);
        Ball* b = ball(t->tmpx + c.ox, t->tmpy + c.oy, c.dx, c.dy);
        updateTiles();
        // A plain tile turns into a token at its first hit, so this confirms there was contact
        // before the directions are compared.
        ASSERT_EQ(t->typ, kTileToken);
        EXPECT_EQ(b->dx, c.dx_turns ? -c.dx : c.dx);
        EXPECT_EQ(b->dy, c.dx_turns ? c.dy : -c.dy);
    }
}

// Both balls overlap the tile at once, yet one Update handles a single ball and moves the tile one
// step. Without that limit a double tile would go straight to a token in one frame.
TEST_F(TileTest, OneBallPerTileAndUpdate) {
    Tile* t = place(kTileDouble);
    Ball* first = strike(t);
    Ball* second = strike(t, -0.5f, -3.0f);
    second->x += 1.0f;
    t->Update();
    EXPECT_EQ(first->block, 1);
    EXPECT_EQ(second->block, 0);
    EXPECT_EQ(second->dy, -3.0f);
    EXPECT_EQ(t->typ, kTileCracked);
    t->Update();  // the second ball's turn
    EXPECT_EQ(second->block, 1);
    EXPECT_EQ(t->typ, kTileToken);
}

// The limit is strict: at exactly 1 the tile still takes the hit, at 1.01 the ball passes through
// and the tile stays plain.
TEST_F(TileTest, FieldFasterThanOneIsNotSolid) {
    for (float speed : {1.0f, 1.01f}) {
        game.tiles = List<Tile>();
        game.balls = List<Ball>();
        Tile* t = place(kTilePlain);
        strike(t);
        game.field_speed = speed;
        t->Update();
        EXPECT_EQ(t->typ, speed > 1.0f ? kTilePlain : kTileToken) << speed;
    }
}

TEST_F(TileTest, HitEffectsReachBallsAndPaddle) {
    // The lambdas receive the tile, the ball that hit it and a bystander, so an effect on the
    // hitter can be told from one on the rest of the field.
    const struct {
        int kind;
        std::function<void(Tile*, Ball* hitter, Ball* other)> check;
    } cases[] = {
        {kTileMagnet,
         [](Tile* t, Ball* hitter, Ball* other) {
             EXPECT_EQ(t->state, 1);
             EXPECT_EQ(hitter->dx, 0.5f);  // the ball that set it off is left alone
             EXPECT_GT(other->dx, 0.0f);   // the other ball is pulled towards the tile
         }},
        {kTileBrake,
         [](Tile* t, Ball*, Ball* other) {
             EXPECT_EQ(t->state, 1);
             EXPECT_FLOAT_EQ(other->dy, 2.0f);  // braked by half
         }},
        {kTileGrowth,
         [](Tile* t, Ball* hitter, Ball*) {
             EXPECT_EQ(hitter->size, 1.25f);
             EXPECT_EQ(t->size, 1.9f);
             EXPECT_EQ(t->state, 1);
         }},
        {kTileMultiBall,
         [](Tile* t, Ball* hitter, Ball*) {
             EXPECT_EQ(game.paddle_size_timer, 1000.0f);
             // The hitter, the bystander and two new balls. Stepping twice from the hitter skips
             // the bystander and lands on the first new one.
             ASSERT_EQ(game.balls.Count(), 4u);
             Ball* extra = game.balls.After(game.balls.After(hitter));
             // The new ball starts on a whole pixel: the hitter's x with its fraction cut off.
             EXPECT_EQ(extra->x, float(int(hitter->x)));
             EXPECT_EQ(extra->dy, -4.0f);
             EXPECT_EQ(t->size, 1.0f);
             EXPECT_EQ(t->state, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        game.tiles = List<Tile>();
        game.balls = List<Ball>();
        Tile* t = place(c.kind);
        Ball* hitter = strike(t, 0.5f, -3.0f);
        // Far to the left of the tile and moving down, out of its reach, so a change in this
        // ball's velocity comes from the effect and not from a collision.
        Ball* other = ball(t->tmpx - 100.0f, 400.0f, 0.0f, 4.0f);
        updateTiles();
        c.check(t, hitter, other);
    }
}

TEST_F(TileTest, SkullReleasesEveryCurseAlike) {
    std::map<int, int> seen;
    for (int i = 0; i < 200; ++i) {
        game.tiles = List<Tile>();
        game.balls = List<Ball>();
        Tile* t = place(kTileSkull);
        strike(t);
        updateTiles();
        EXPECT_EQ(t->size, 1.1f);
        seen[t->typ] += 1;
    }
    // Every curse of the table, and nothing else, each about as often.
    const std::span<const TileKind* const> curses = curseKinds();
    ASSERT_EQ(seen.size(), curses.size());
    for (const TileKind* k : curses) EXPECT_GT(seen[k->typ], 100 / int(curses.size())) << k->typ;
}

TEST_F(TileTest, BendSendsTheBallAlongItsRadius) {
    // A pin-point pipe mask and a square ball make the geometry exact: a ball
    // on the tile's centre backs out in one free probe and ends at centre - velocity.
    ImageSwap ball_img(game.img_ball, maskImage(16, 16, [](int, int) { return true; }));
    const struct {
        int kind;
        float cx, cy;  // bend centre relative to the tile
        float ex, ey;  // where the ball ends, relative to the bend centre
        float vx, vy;  // expected new velocity at ballspeed 5
    } cases[] = {
        {kTilePipeBottomRight, 16.0f, 10.0f, 0.0f, 16.0f, 0.0f,
         5.0f},  // exactly on the pipe: outward
        {kTilePipeBottomRight, 16.0f, 10.0f, 16.0f, 0.0f, 5.0f, 0.0f},
        {kTilePipeTopLeft, -16.0f, -10.0f, 0.0f, -16.0f, 0.0f, -5.0f},
        {kTilePipeTopLeft, -16.0f, -10.0f, -16.0f, 0.0f, -5.0f, 0.0f},
        {kTilePipeTopRight, 16.0f, -10.0f, 0.0f, -20.0f, 0.0f, -5.0f},  // outer side
        {kTilePipeBottomLeft, -16.0f, 10.0f, 0.0f, 12.0f, 0.0f,
         -5.0f},  // inner side: towards the centre
        {kTilePipeBottomLeft, -16.0f, 10.0f, -15.0f, 0.0f, 5.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.ex << "," << c.ey);
        ImageSwap pipe(game.img_collide_tiles[c.kind - kTileFirstPipe],
                       maskImage(32, 20, [](int x, int y) {
                           return x >= 15 && x <= 16 && y >= 9 && y <= 10;
                       }));
        game.tiles = List<Tile>();
        game.balls = List<Ball>();
        Tile* t = place(c.kind);
        const float vx = -(c.cx + c.ex), vy = -(c.cy + c.ey);
        Ball* b = ball(t->tmpx, t->tmpy, vx, vy);
        b->ballspeed = 5.0f;
        updateTiles();
        EXPECT_EQ(b->x, t->tmpx + c.cx + c.ex);
        EXPECT_EQ(b->y, t->tmpy + c.cy + c.ey);
        EXPECT_FLOAT_EQ(b->dx, c.vx);
        EXPECT_FLOAT_EQ(b->dy, c.vy);
        EXPECT_EQ(t->typ, c.kind);
        EXPECT_EQ(t->state, 0);
    }
}

TEST_F(TileTest, StraightPipesMirrorAndNeverBreak) {
    const struct {
        int kind;
        bool dx_turns;
    } cases[] = {{kTilePipeVertical, true},
                 {kTilePipeVertical2, true},
                 {kTilePipeLow, false},
                 {kTilePipeHigh, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        game.tiles = List<Tile>();
        Tile* t = place(c.kind);
        for (int i = 0; i < 3; ++i) {
            game.balls = List<Ball>();
            Ball* b = strike(t, 2.0f, -3.0f);
            updateTiles();
            EXPECT_EQ(b->block, 1);
            EXPECT_EQ(b->dx, c.dx_turns ? -2.0f : 2.0f);
            EXPECT_EQ(b->dy, c.dx_turns ? -3.0f : 3.0f);
        }
        EXPECT_EQ(t->typ, c.kind);
        EXPECT_EQ(t->state, 0);
    }
}

TEST_F(TileTest, KnobRelaunchesAtSpeedSixAndFlashes) {
    Tile* t = place(kTileKnob);
    // Arrives at a speed of about 10.6, the length of (-7, -8), so leaving at 6 is a real change.
    Ball* b = ball(t->tmpx + 3.0f, t->tmpy + 4.0f, -7.0f, -8.0f);
    updateTiles();
    EXPECT_FLOAT_EQ(std::sqrt(b->dx * b->dx + b->dy * b->dy), 6.0f);
    EXPECT_EQ(b->ballspeed, 6.0f);
    // A positive dot product of the velocity and the offset from the knob means the ball is moving
    // away from it.
    EXPECT_GT(b->dx * (b->x - t->tmpx) + b->dy * (b->y - t->tmpy), 0.0f);  // away from the knob
    EXPECT_EQ(t->discharge, 0.5f);

    // The flash decays at every draw, shadow pass included.
    t->Draw(21, 15, 1);
    // The shadow pass halves the flash and the normal pass keeps three quarters: 0.5 to 0.25, then
    // 0.25 x 0.75 = 0.1875.
    EXPECT_EQ(t->discharge, 0.25f);
    t->Draw(10, 10, 0);
    EXPECT_EQ(t->discharge, 0.1875f);
}

// Pushing a ball out means stepping back along its velocity, which gets nowhere when that is zero.
// The search has to give up, leave the ball where it lies and still count the hit: the knob
// flashes and the plain tile becomes a token.
TEST_F(TileTest, BallRestingDeadOnATileCentreDoesNotHangTheGame) {
    // Zero velocity on the centre: the push-out has nowhere to go.
    for (int kind : {kTilePlain, kTileKnob}) {
        SCOPED_TRACE(kind);
        game.tiles = List<Tile>();
        game.balls = List<Ball>();
        Tile* t = place(kind);
        Ball* b = ball(t->tmpx, t->tmpy, 0.0f, 0.0f);
        updateTiles();
        EXPECT_EQ(b->x, t->tmpx);
        EXPECT_EQ(b->y, t->tmpy);
        EXPECT_EQ(b->dx, 0.0f);
        EXPECT_EQ(b->dy, 0.0f);
        EXPECT_EQ(b->block, 1);
        if (kind == kTileKnob)
            EXPECT_EQ(t->discharge, 0.5f);
        else
            EXPECT_EQ(t->typ, kTileToken);
    }
}

// Offsets of exactly 44 across or 8 down miss, and half a pixel less is a catch.
TEST_F(TileTest, PaddleCatchesOnlyStrictlyInside) {
    const struct {
        float off_x, off_y;  // token relative to the paddle
        bool caught;
    } cases[] = {
        {44.0f, 0.0f, false}, {-44.0f, 0.0f, false}, {43.5f, 0.0f, true}, {-43.5f, 0.0f, true},
        {0.0f, 8.0f, false},  {0.0f, -8.0f, false},  {0.0f, 7.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off_x << "," << c.off_y);
        game.tiles = List<Tile>();
        game.score = 0;
        Tile* t = loose(kTileToken, game.paddle_x + c.off_x, game.paddle_y + c.off_y);
        t->Update();
        EXPECT_EQ(game.score, c.caught ? 100 : 0);
        EXPECT_EQ(game.tiles.Count(), c.caught ? 0u : 1u);
    }
    // A token fading out over the paddle leaves and still pays.
    game.tiles = List<Tile>();
    game.score = 0;
    Tile* t = loose(kTileToken, game.paddle_x, game.paddle_y);
    t->alp = 0.1f;
    t->Update();
    EXPECT_EQ(game.score, 100);
}

TEST_F(TileTest, PiecesBounceOffThePaddleOnce) {
    // Half way out along the right side of the paddle, so the sideways kick has a known direction
    // and size.
    Tile* t = loose(kTileMagnet, game.paddle_x + 22.0f, game.paddle_y);
    t->ty = 1.0f;
    t->Update();
    EXPECT_EQ(t->state, 2);
    EXPECT_FLOAT_EQ(t->tx, 1.5f);  // sideways by where it met the paddle
    // The update first adds the magnet piece's fall of 0.05 to ty, giving 1.05, and the bounce
    // then reverses it.
    EXPECT_FLOAT_EQ(t->ty, -1.05f);
    EXPECT_EQ(t->tsize, -0.01f);
    EXPECT_EQ(game.magnet, 10.0f);
    // State 2 keeps the piece from being caught again although it still overlaps the paddle;
    // otherwise the magnet would gain 10 each frame.
    t->Update();
    EXPECT_EQ(game.magnet, 10.0f);  // not caught again
    EXPECT_EQ(game.tiles.Count(), 1u);
}

// Capsules vanish when caught, while the brake and multi-ball pieces stay in the list after taking
// effect.
TEST_F(TileTest, CaughtPiecesTakeEffect) {
    const struct {
        int kind;
        bool removed;
        std::function<void()> check;
    } cases[] = {
        {kTileShrinkCapsule, true, [] { EXPECT_EQ(game.paddle_size_timer, -1000.0f); }},
        {kTileGravityCapsule, true, [] { EXPECT_EQ(game.gravity_target, 0.5f); }},
        {kTileSparkCapsule, true,
         [] {
             EXPECT_EQ(game.left_rope_drag, 1);
             EXPECT_EQ(game.right_rope_drag, 1);
         }},
        {kTileDrainCapsule, true,
         [] {
             EXPECT_EQ(game.left_rope_charge, 0.0f);
             EXPECT_EQ(game.right_rope_charge, 0.0f);
             EXPECT_EQ(game.magnet, 0.0f);
             EXPECT_EQ(game.brake, 0.0f);
         }},
        {kTileBrake, false, [] { EXPECT_EQ(game.brake, 60.0f); }},
        {kTileMultiBall, false,
         [] {
             ASSERT_EQ(game.balls.Count(), 1u);
             EXPECT_EQ(game.balls.First()->dy, -6.0f);
             EXPECT_EQ(game.balls.First()->x, 330.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears what the previous case left behind, including pieces that stayed in the list, so
        // the paddle has to be placed again after it.
        resetGameState();
        game.paddle_x = 320.0f;
        game.paddle_y = 440.0f;
        // Starting above zero makes the drain visible, and lets the brake case show that a catch
        // adds to the charge: 50 + 10 = 60.
        game.left_rope_charge = game.right_rope_charge = 20.0f;
        game.magnet = game.brake = 50.0f;
        // Ten pixels right of the paddle's centre and two below, well inside its reach. The
        // multi-ball case expects its new ball at the piece's x, 330, not at the paddle's.
        Tile* t = loose(c.kind, 330.0f, 442.0f);
        t->Update();
        EXPECT_EQ(game.tiles.Count(), c.removed ? 0u : 1u);
        c.check();
    }
}

TEST_F(TileTest, LoosePiecesFallFadeAndLeave) {
    const struct {
        int kind;
        float ty, size, alp, rot;  // after one update from ty 0, size 1, alp 1, rot 0
    } cases[] = {
        {kTileMagnet, 0.05f, 0.995f, 0.99f, 5.0f},
        {kTileGrowth, -0.1f, 1.015f, 0.99f, 5.0f},
        {kTileShrinkCapsule, 0.04f, 0.994f, 0.999f, 5.0f},
        {kTileSparkCapsule, 0.02f, 0.995f, 0.999f, 1.0f},
        {kTileDrainCapsule, 0.016f, 0.9951f, 0.999f, -4.0f},
        {kTileBrake, 0.1f, 0.995f, 0.99f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        game.tiles = List<Tile>();
        Tile* t = loose(c.kind, 100.0f, 100.0f);
        t->size = 1.0f;
        t->Update();
        EXPECT_FLOAT_EQ(t->ty, c.ty);
        EXPECT_NEAR(t->size, c.size, 1e-6f);
        EXPECT_FLOAT_EQ(t->alp, c.alp);
        EXPECT_EQ(t->rot, c.rot);
    }

    // A token pulses between 0.2 and 1.4 whatever it shrank to.
    Tile* token = loose(kTileToken, 100.0f, 100.0f);
    game.ticks = 180;
    token->Update();
    EXPECT_FLOAT_EQ(token->size, 0.2f);

    // Off the bottom or above the top, the piece is gone.
    for (float y : {481.0f, -21.0f}) {
        game.tiles = List<Tile>();
        Tile* t = loose(kTilePlain, 100.0f, 100.0f);
        t->y = y;
        t->Update();
        EXPECT_EQ(game.tiles.Count(), 0u) << y;
    }
}

TEST_F(TileTest, ExtraLifeForEveryHundredThousand) {
    const struct {
        int score, tiles, lives_gained, next;
    } cases[] = {
        {100000, 1, 0, 100000}, {100001, 1, 1, 200000}, {100001, 3, 1, 200000},
        {350000, 1, 1, 200000}, {350000, 5, 3, 400000},  // several thresholds: one life per tile
                                                         // update
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " with " << c.tiles << " tiles");
        resetGameState();
        game.lifes = 2;
        game.score = c.score;
        for (int i = 0; i < c.tiles; ++i) place(kTilePlain, 40 + 32 * i, 100);
        updateTiles();
        EXPECT_EQ(game.lifes, 2 + c.lives_gained);
        EXPECT_EQ(game.next_life_score, c.next);
    }
}

TEST_F(TileTest, EveryKindLeavesTheDrawStateAsFound) {
    std::vector<int> kinds = {kTilePlain,
                              kTileMagnet,
                              kTileDouble,
                              kTileArmoured,
                              kTileMultiBall,
                              kTileCracked,
                              kTileBrake,
                              kTileGrowth,
                              kTileSkull,
                              kTileArmouredCracked,
                              kTileArmouredCrackedTwice,
                              kTileArmouredGlowing,
                              kTileShrinkCapsule,
                              kTileGravityCapsule,
                              kTileSparkCapsule,
                              kTileDrainCapsule,
                              kTileToken};
    for (int pipe = kTileFirstPipe; pipe <= kTileLastPipe; ++pipe) kinds.push_back(pipe);
    for (int kind : kinds) {
        for (int loose_state : {0, 1}) {
            if (loose_state == 1 && isPipePiece(kind)) continue;
            for (int shadow : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << kind << " state " << loose_state << " shadow " << shadow);
                game.tiles = List<Tile>();
                Tile* t = game.tiles.AddLast(Tile::Create(200, 150, 0, kind));
                t->state = loose_state;
                t->rot = loose_state ? 30.0f : 0.0f;
                t->discharge = 0.5f;
                const int grey = shadow ? 0 : 255;
                SetColor(grey, grey, grey);
                std::vector<DrawCall> calls =
                    record([&] { t->Draw(shadow ? 21 : 10, shadow ? 15 : 10, shadow); });
                ASSERT_FALSE(calls.empty());
                // Loose pieces shine additively and turn; pipes are 32 x 24 and upright.
                const DrawState& first = calls.front().state;
                if (isPipePiece(kind)) {
                    EXPECT_EQ(first.sx, 1.0f);
                    EXPECT_EQ(first.sy, 1.2f);
                    EXPECT_EQ(first.angle, 0.0f);
                } else {
                    EXPECT_EQ(first.blend, loose_state ? LIGHTBLEND : ALPHABLEND);
                    EXPECT_EQ(first.angle, t->rot);
                }
                const DrawState& after = CurrentDrawState();
                EXPECT_EQ(after.blend, ALPHABLEND);
                EXPECT_EQ(after.sx, 1.0f);
                EXPECT_EQ(after.sy, 1.0f);
                EXPECT_EQ(after.angle, 0.0f);
                EXPECT_EQ(after.r, grey);
                EXPECT_EQ(after.g, grey);
            }
        }
    }
}

// In state 2 Draw sets neither blend nor angle, so the piece appears with the caller's settings
// and its own rot of 45 is ignored.
TEST_F(TileTest, BouncedPieceDrawsWithWhatWasLeft) {
    Tile* t = game.tiles.AddLast(Tile::Create(200, 150, 0, kTileGrowth));
    t->state = 2;
    t->anim = 6;
    t->rot = 45.0f;
    // Neither of the blends the other states draw with, so seeing it in the recorded call proves
    // that Draw left it alone.
    SetBlend(MASKBLEND);
    SetDrawAngle(0.0f);
    std::vector<DrawCall> calls = record([&] { t->Draw(10, 10, 0); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state.blend, MASKBLEND);
    EXPECT_EQ(calls[0].state.angle, 0.0f);
    EXPECT_EQ(calls[0].frame, 13);
}

}  // namespace
