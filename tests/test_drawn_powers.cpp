// Sizes and speeds that change over many frames: a grown ball shrinking back,
// a caught power piece shrinking away, the magnet and brake weakened by ropes
// in drag mode, and a dragging rope's node speed limit.
#include <gtest/gtest.h>

#include <vector>

#include "balls/ball.h"
#include "balls/spring.h"
#include "playfield/tile.h"
#include "support/play_fixture.h"
#include "title/new_game.h"

namespace {

using Powers = PlayFixture;

TEST_F(Powers, GrownBallShrinksBackToItsSizeAndIsDrawnAtIt) {
    struct Row {
        float start;
        int updates;
        float size;  // after the updates: 0.0001 less per update while above 1
    };
    const Row rows[] = {
        {1.25f, 1000, 1.15f}, {1.25f, 2000, 1.05f}, {1.5f, 4000, 1.1f},
        {1.0f, 500, 1.0f},    {0.8f, 500, 0.8f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start << " x" << r.updates);
        game.balls.Clear();
        game.gravity = 0.0f;
        // Hanging still in mid-field: nothing but the size changes.
        Ball* b = game.balls.AddLast(Ball::Create(320, 200, 0.0f, 0.0f));
        b->size = r.start;
        for (int i = 0; i < r.updates; ++i) b->Update(0.0f, 0.0f);
        EXPECT_NEAR(b->size, r.size, 2e-4f);
        std::vector<DrawCall> calls = record([] { drawBalls(0, 0, 0); });
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].image, game.img_ball.get());
        EXPECT_EQ(calls[0].state.sx, b->size);
        EXPECT_EQ(calls[0].state.sy, b->size);
    }
    // Back at its size it stays there.
    game.balls.Clear();
    Ball* b = game.balls.AddLast(Ball::Create(320, 200, 0.0f, 0.0f));
    b->size = 1.25f;
    for (int i = 0; i < 2600; ++i) b->Update(0.0f, 0.0f);
    EXPECT_LE(b->size, 1.0f);
    EXPECT_GT(b->size, 0.9999f);
}

TEST_F(Powers, CaughtMagnetAndBrakePiecesShrinkAwayAsTheyBounce) {
    struct Row {
        int kind;
        float caught_at_x;  // the paddle spans 276..364 for pieces
        float size;         // after ten frames from size 1
    };
    // Every update takes 0.005; a caught piece also loses 0.01 at each of
    // its two draws per frame.
    const Row rows[] = {
        {2, 330.0f, 0.75f},
        {13, 300.0f, 0.75f},
        {2, 400.0f, 0.95f},  // missed: no shrink beyond the update's
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.kind << " at " << r.caught_at_x);
        game.tiles = List<Tile>();
        game.paddle_x = 320.0f;
        game.paddle_y = 440.0f;
        game.paddle_scale = 1.0f;
        game.ticks = 90;  // the wobble leaves the horizontal scale alone
        Tile* t = game.tiles.AddLast(Tile::Create(int(r.caught_at_x) - 10, 432, 0, r.kind));
        t->state = 1;
        t->tmpx = r.caught_at_x;
        t->tmpy = 442.0f;
        t->size = 1.0f;
        std::vector<DrawCall> calls;
        for (int frame = 0; frame < 10; ++frame) {
            t->Update();
            t->Draw(21, 15, 1);
            calls = record([&] { t->Draw(10, 10, 0); });
        }
        ASSERT_EQ(game.tiles.Count(), 1u);
        EXPECT_NEAR(t->size, r.size, 1e-4f);
        std::vector<DrawCall> piece;
        for (const DrawCall& d : calls)
            if (d.kind == DrawCall::Sprite && d.image == game.img_tiles.get()) piece.push_back(d);
        ASSERT_FALSE(piece.empty());
        EXPECT_NEAR(piece[0].state.sx, r.size, 1e-4f);
    }
}

TEST_F(Powers, RopesInDragModeWeakenTheMagnetAndTheBrake) {
    struct Row {
        int left_drag, right_drag;
        float pull_dy;   // 4.2 toward the paddle times (2 - drags) * 0.03
        float brake_dx;  // 3 times 0.92 + 0.04 per dragging rope
    };
    const Row rows[] = {
        {0, 0, 0.252f, 2.76f},
        {1, 0, 0.126f, 2.88f},
        {0, 1, 0.126f, 2.88f},
        {1, 1, 0.0f, 3.0f},
    };
    for (const Row& r : rows) {
        for (bool magnet : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << r.left_drag << r.right_drag << (magnet ? " magnet" : " brake"));
            startGame(1);
            game.tiles = List<Tile>();
            game.tiles.AddLast(Tile::Create(40, 60, 0, kTilePlain));  // keeps the level from ending
            game.balls.Clear();
            game.gravity = game.gravity_target = 0.0f;
            game.left_rope_drag = r.left_drag;
            game.right_rope_drag = r.right_drag;
            game.magnet = game.brake = 50.0f;
            // The paddle at (320, 412): the magnet pulls toward (320, 400).
            scripted::SetPointer(300, 392);
            Ball* b = magnet ? game.balls.AddLast(Ball::Create(320, 200, 0.0f, 0.0f))
                             : game.balls.AddLast(Ball::Create(320, 200, 3.0f, -4.0f));
            scripted::SetButton(magnet ? MOUSE_LEFT : MOUSE_RIGHT, true);
            frameBody();
            scripted::SetButton(magnet ? MOUSE_LEFT : MOUSE_RIGHT, false);
            if (magnet) {
                EXPECT_EQ(b->dx, 0.0f);
                EXPECT_NEAR(b->dy, r.pull_dy, 1e-6f);
                EXPECT_FLOAT_EQ(game.magnet, 50.0f - game.energy_rate);
            } else {
                EXPECT_NEAR(b->dx, r.brake_dx, 1e-6f);
                EXPECT_NEAR(b->dy, -4.0f / 3.0f * r.brake_dx, 1e-6f);
                EXPECT_FLOAT_EQ(game.brake, 50.0f - 2.0f * game.energy_rate);
            }
        }
    }
}

TEST_F(Powers, DraggingRopeNodePushedOnlyBelowTenEitherWay) {
    struct Row {
        float node_dx, node_dy;
        float ball_dx;         // the ball falls at 2
        float out_dx, out_dy;  // node velocity after the catch, taken by the ball
    };
    const Row rows[] = {
        {0.0f, 9.5f, 1.0f, 1.0f, 11.5f},    {0.0f, 10.0f, 1.0f, 1.0f, 10.0f},
        {0.0f, 10.5f, 1.0f, 1.0f, 10.5f},   {0.0f, -9.5f, 1.0f, 1.0f, -7.5f},
        {0.0f, -10.0f, 1.0f, 1.0f, -10.0f}, {9.5f, 0.0f, 1.0f, 10.5f, 2.0f},
        {10.0f, 0.0f, 1.0f, 10.0f, 2.0f},   {-10.0f, 0.0f, -1.0f, -10.0f, 2.0f},
        {-9.5f, 0.0f, -1.0f, -10.5f, 2.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.node_dx << "," << r.node_dy);
        newGameEntry();
        game.paddle_x = 320.0f;
        game.paddle_y = 340.0f;
        game.paddle_scale = 1.0f;
        game.gravity = 0.0f;
        game.ball_speed = 100;  // the speed limit stays out of the way
        game.left_rope_charge = 5.0f;
        game.left_rope_drag = 1;
        // Left paddle node at (210, 400), its first node 10 pixels to the left
        // on the same height; every other node far out of reach.
        spring* p = game.springs.First();
        spring* n = game.springs.After(p);
        p->x = 210.0f;
        p->y = 400.0f;
        n->x = 200.0f;
        n->y = 400.0f;
        n->dx = r.node_dx;
        n->dy = r.node_dy;
        for (spring* s = game.springs.After(n); s; s = game.springs.After(s)) {
            s->x = 600.0f;
            s->y = 100.0f;
        }
        Ball* b = game.balls.AddLast(Ball::Create(0, 0, r.ball_dx, 2.0f));
        b->x = 200.0f - r.ball_dx;
        b->y = 398.0f;
        b->ballspeed = 3.0f;
        b->Update(0.0f, 0.0f);
        ASSERT_EQ(b->collide, 1);
        EXPECT_FLOAT_EQ(n->dx, r.out_dx);
        EXPECT_FLOAT_EQ(n->dy, r.out_dy);
        EXPECT_FLOAT_EQ(b->dx, r.out_dx);
        EXPECT_FLOAT_EQ(b->dy, r.out_dy);
        EXPECT_FLOAT_EQ(game.left_rope_charge, 4.0f);
        game.balls.Clear();
    }
}

}  // namespace
