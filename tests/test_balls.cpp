// Balls: serving, walls, ceiling pipe, loss, speed limit, the paddle bounce,
// the paddle's drawing animation, and the magnet and brake.
#include <algorithm>

#include "balls/ball.h"
#include "balls/paddle.h"
#include "playfield/tile_kinds.h"
#include "support/game_fixture.h"

namespace {

class BallTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game.gravity = 0.0f;  // straight-line motion unless a test wants gravity
        game.paddle_x = 320.0f;
        game.paddle_y = 420.0f;
    }
    Ball* addBall(int x, int y, float dx, float dy) {
        return game.balls.AddLast(Ball::Create(x, y, dx, dy));
    }
};

using BallMotion = BallTest;
using Paddle = BallTest;
using Magnet = BallTest;

}  // namespace

TEST_F(BallMotion, ServedFromTheCornerThenBouncesOffTheLeftWall) {
    game.lifes = 5;
    game.ball_speed = 10;
    // A widened paddle with time left on its timer, so that the checks below can tell that serving
    // puts both back to 1 and 0.
    game.paddle_scale = 1.7f;
    game.paddle_size_timer = 300.0f;

    updateBalls();  // serves, moves nothing
    ASSERT_EQ(game.balls.Count(), 1u);
    Ball* b = game.balls.First();
    EXPECT_EQ(game.lifes, 4);
    EXPECT_EQ(game.active_balls, 1);
    EXPECT_EQ(game.paddle_scale, 1.0f);
    EXPECT_EQ(game.paddle_size_timer, 0.0f);
    EXPECT_EQ(b->x, 17.0f);
    EXPECT_EQ(b->y, 407.0f);
    EXPECT_EQ(b->dy, -5.0f);
    EXPECT_GE(b->dx, 1.5f);
    EXPECT_LT(b->dx, 2.5f);
    for (int c : {b->r, b->g, b->b}) {
        EXPECT_GE(c, 200);
        EXPECT_LE(c, 255);
    }

    // x = 17 is left of the wall: the first update puts it at 27 and turns
    // it, integration carries it back to 27 - dx; the next does it again.
    const float dx0 = b->dx;
    updateBalls();
    EXPECT_EQ(b->dx, -dx0);
    EXPECT_FLOAT_EQ(b->x, 27.0f - dx0);
    // With dx0 = 2 the ball goes 17, 27, 25 in the first update and 25, 27, 29 in this one. It is
    // then clear of the wall and moving right.
    updateBalls();
    EXPECT_EQ(b->dx, dx0);
    EXPECT_FLOAT_EQ(b->x, 27.0f + dx0);
    EXPECT_EQ(game.lifes, 4);
}

TEST_F(BallMotion, LostPastTheLossLineAndTheNextFrameServes) {
    game.lifes = 2;
    Ball* keep = addBall(100, 462, 0.0f, 10.0f);  // reaches exactly 472: stays
    addBall(300, 462, 0.0f, 10.01f);              // reaches 472.01: lost

    updateBalls();
    // A fatal check, so the test stops here before First() and keep are read from a list that does
    // not hold the surviving ball.
    ASSERT_EQ(game.balls.Count(), 1u);
    EXPECT_EQ(game.balls.First(), keep);
    EXPECT_EQ(game.active_balls, 1);
    EXPECT_EQ(keep->y, 472.0f);
    EXPECT_EQ(game.lifes, 2);  // losing one of two balls costs nothing

    // The survivor goes from 472 to 482 and is lost. Lives stay at 2 even with no ball in play,
    // because a life is paid when a ball is served and not when one is lost.
    updateBalls();  // the last ball goes
    EXPECT_EQ(game.balls.Count(), 0u);
    EXPECT_EQ(game.active_balls, 0);
    EXPECT_EQ(game.lifes, 2);

    updateBalls();  // and the next pass serves, spending a life
    EXPECT_EQ(game.balls.Count(), 1u);
    EXPECT_EQ(game.active_balls, 1);
    EXPECT_EQ(game.lifes, 1);

    // With no life left, the served ball is moved by hand to just above the line: 470 + 5 = 475 is
    // past 472, so the first pass loses it and the second has nothing to pay for a serve with.
    game.lifes = 0;
    game.balls.First()->y = 470.0f;
    game.balls.First()->dy = 5.0f;
    updateBalls();
    updateBalls();  // nothing left to serve
    EXPECT_EQ(game.balls.Count(), 0u);
    EXPECT_EQ(game.active_balls, 0);
}

// Both ends of the opening count as open: x = 200 and x = 320 pass, 199 and 321 hit pipe. A solid
// pipe is written as left 640, right 0, a range no x can lie in. A ball that passes simply moves
// on, 50 - 8 = 42, with its velocity unchanged.
TEST_F(BallMotion, CeilingPipeAndCeiling) {
    struct Case {
        const char* what;
        float top, speed;
        int open_left, open_right;
        float x, y, dy;
        float want_y, want_dy;
    } cases[] = {
        {"solid pipe turns a rising ball", 44, 0, 640, 0, 260, 50, -8, 62, 8},
        {"left edge of the opening passes", 44, 0, 200, 320, 200, 50, -8, 42, -8},
        {"middle of the opening passes", 44, 0, 200, 320, 260, 50, -8, 42, -8},
        {"right edge of the opening passes", 44, 0, 200, 320, 320, 50, -8, 42, -8},
        {"left of the opening is pipe", 44, 0, 200, 320, 199, 50, -8, 62, 8},
        {"right of the opening is pipe", 44, 0, 200, 320, 321, 50, -8, 62, 8},
        {"just under the pipe at rest", 44, 0, 640, 0, 260, 45, -5, 56, 5},
        {"pipe moving down over a falling ball", 60, 3, 640, 0, 260, 50, 5, 72, 5},
        {"ball above a sinking pipe", 100, 2, 640, 0, 260, 70, 10, 59, -8},
        {"above the ceiling comes back down", 200, 0, 640, 0, 260, 30, -1, 46, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.balls.Clear();
        game.field_top = c.top;
        game.field_speed = c.speed;
        game.opening_left = c.open_left;
        game.opening_right = c.open_right;
        Ball* b = addBall(int(c.x), int(c.y), 0.0f, c.dy);
        // The arguments are the paddle's motion, zero here. Calling Update directly keeps serving
        // and the loss check out of the case.
        b->Update(0.0f, 0.0f);
        EXPECT_FLOAT_EQ(b->y, c.want_y);
        EXPECT_FLOAT_EQ(b->dy, c.want_dy);
        EXPECT_EQ(b->x, c.x);
    }
}

TEST_F(BallMotion, SpeedLimitKeepsTheDirection) {
    struct Case {
        float dx, dy, ballspeed_before;
        int limit;
        float want_dx, want_dy, want_ballspeed;
    } cases[] = {
        {18, -24, 0, 12, 7.2f, -9.6f, 12},  // length 30 cut to 12
        {3, -4, 0, 12, 3, -4, 5},           // under the limit: measured only
        {0, 0, 7, 12, 0, 0, 7},             // at rest: keeps the old measure
    };
    for (const Case& c : cases) {
        game.balls.Clear();
        game.ball_speed = c.limit;
        Ball* b = addBall(300, 200, c.dx, c.dy);
        // The starting measure differs from the expected one in the moving cases, so a match
        // proves that Update measured again. For the ball at rest, 7 has to survive.
        b->ballspeed = c.ballspeed_before;
        b->Update(0.0f, 0.0f);
        // The cut scales both parts by the same factor: 12 / 30 = 0.4 turns (18, -24) into (7.2,
        // -9.6). Gravity must be 0 for this, or dy would change as well.
        EXPECT_FLOAT_EQ(b->dx, c.want_dx);
        EXPECT_FLOAT_EQ(b->dy, c.want_dy);
        EXPECT_FLOAT_EQ(b->ballspeed, c.want_ballspeed);
    }
}

TEST_F(Paddle, BounceAimsByTheHitPointAndAddsThePaddleMotion) {
    // Ball falling at 8 onto a paddle at rest (or moving), 8 pixels above it
    // after the step. Expected velocities: the reversed, aimed direction at
    // 0.95 x 8 = 7.6, plus the paddle's motion.
    struct Case {
        const char* what;
        int offset;
        float mx, my;
        float want_dx, want_dy;
    } cases[] = {
        {"centre", 0, 0, 0, 0.0f, -7.6f},
        {"right half aims right", 16, 0, 0, 2.26688f, -7.25400f},
        {"left half aims left", -16, 0, 0, -2.26688f, -7.25400f},
        {"moving paddle adds its motion", 0, 3, -2, 3.0f, -9.6f},
    };
    game.ball_speed = 20;  // keep the speed limit out of it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.balls.Clear();
        // Put back before each case to values a hit changes, so that the checks below see this
        // case's hit and not what the previous one left behind.
        game.left_rope_charge = game.right_rope_charge = 0.0f;
        game.paddle_light_frame = 0;
        game.paddle_glow = 0.2f;
        Ball* b = addBall(320 + c.offset, 404, 0.0f, 8.0f);
        b->ballspeed = 8.0f;
        b->Update(c.mx, c.my);
        // The aimed direction keeps the length 7.6: 2.26688 squared plus 7.254 squared is about
        // 57.76. The paddle's motion is added after that, so the moving case gives 0 + 3 and -7.6
        // - 2 = -9.6.
        EXPECT_NEAR(b->dx, c.want_dx, 1e-4f);
        EXPECT_NEAR(b->dy, c.want_dy, 1e-4f);
        // This mark makes the ball skip the paddle test in its next update, which keeps one
        // contact from counting twice; the next test covers that.
        EXPECT_EQ(b->collide, 1);
        EXPECT_EQ(game.left_rope_charge, 0.25f);
        EXPECT_EQ(game.right_rope_charge, 0.25f);
        EXPECT_EQ(game.paddle_light_frame, 9);
        EXPECT_EQ(game.paddle_glow, 0.5f);
    }
}

TEST_F(Paddle, UntestedBallsPassThrough) {
    struct Case {
        const char* what;
        float dy;
        int collide;
    } cases[] = {
        {"rising ball", -3.0f, 0},
        {"update right after a hit", 3.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.balls.Clear();
        Ball* b = addBall(320, 420, 0.0f, c.dy);  // overlapping the paddle
        b->collide = c.collide;
        b->Update(0.0f, 0.0f);
        EXPECT_EQ(b->dy, c.dy);
        // One update is enough to clear the mark, even though the ball still overlaps the paddle.
        EXPECT_EQ(b->collide, 0);
        EXPECT_EQ(game.left_rope_charge + game.right_rope_charge, 0.0f);
    }
    // The next update of the cooled-down ball does test, and bounces it.
    Ball* b = game.balls.First();
    b->ballspeed = 3.0f;
    b->y = 410.0f;
    b->Update(0.0f, 0.0f);
    EXPECT_LT(b->dy, 0.0f);
    EXPECT_EQ(b->collide, 1);
}

TEST_F(Paddle, WidthAnimationAndGlowDecay) {
    // Widening: +1000 lasts 10,000 calls and never passes 2.001.
    game.paddle_scale = 1.0f;
    game.paddle_size_timer = 1000.0f;
    float widest = 0.0f;
    // Drawing is what advances the animation, one step a call. The timer loses 0.1 a call while
    // widening, so 12,000 calls run 2,000 past its end and show the start of the way back.
    for (int i = 0; i < 12000; ++i) {
        drawPaddle(0, 0, 0);
        widest = std::max(widest, game.paddle_scale);
    }
    EXPECT_GE(widest, 2.0f);
    EXPECT_LE(widest, 2.001f);
    EXPECT_LT(game.paddle_scale, widest);  // relaxing back toward 1 afterwards
    EXPECT_GT(game.paddle_scale, 1.0f);

    // Narrowing: -1000 lasts 2,000 calls and never drops below 0.19; then
    // the width comes back to about 1.
    game.paddle_scale = 1.0f;
    game.paddle_size_timer = -1000.0f;
    // Starts above any width this phase can reach, so the first sample replaces it.
    float narrowest = 2.0f;
    for (int i = 0; i < 2000; ++i) {
        drawPaddle(0, 0, 0);
        narrowest = std::min(narrowest, game.paddle_scale);
    }
    EXPECT_LE(narrowest, 0.2f);
    EXPECT_GE(narrowest, 0.19f);
    // Recovery from narrow is much quicker than from wide: about 0.8 has to be regained within 400
    // calls, some 0.002 a call, against the 0.0001 a call seen in the drawing test below.
    for (int i = 0; i < 400; ++i) drawPaddle(0, 0, 0);
    EXPECT_NEAR(game.paddle_scale, 1.0f, 0.006f);

    // Glow after a hit: 0.5, 0.25, 0.1875, ... until 0.03 or less, then held.
    game.paddle_glow = 0.5f;
    // Both expected steps equal g - g * g: 0.5 - 0.25 = 0.25, then 0.25 - 0.0625 = 0.1875. The
    // fall slows as the glow fades, hence the generous 200 calls before the held value is read.
    drawPaddle(0, 0, 0);
    EXPECT_FLOAT_EQ(game.paddle_glow, 0.25f);
    drawPaddle(0, 0, 0);
    EXPECT_FLOAT_EQ(game.paddle_glow, 0.1875f);
    for (int i = 0; i < 200; ++i) drawPaddle(0, 0, 0);
    const float held = game.paddle_glow;
    EXPECT_GT(held, 0.0f);
    EXPECT_LE(held, 0.03f);
    drawPaddle(0, 0, 0);
    EXPECT_EQ(game.paddle_glow, held);
}

TEST_F(Paddle, DrawnAsBodyThenLightOverlay) {
    game.paddle_x = 300.0f;
    game.paddle_y = 400.0f;
    game.paddle_scale = 1.5f;
    game.paddle_glow = 0.1f;
    // The first two arguments shift the sprites, 300 + 5 and 400 + 5; the third picks the frame of
    // the light overlay.
    const std::vector<DrawCall> calls = record([] { drawPaddle(5, 5, 10); });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].image, game.img_paddle_hard.get());
    EXPECT_EQ(calls[0].state.blend, ALPHABLEND);
    EXPECT_EQ(calls[0].x, 305.0f);
    EXPECT_EQ(calls[0].y, 405.0f);
    EXPECT_FLOAT_EQ(calls[0].state.sx, 1.4999f);  // already relaxing toward 1
    EXPECT_EQ(calls[1].image, game.img_paddle.get());
    EXPECT_EQ(calls[1].frame, 10);
    EXPECT_EQ(calls[1].state.blend, LIGHTBLEND);
    EXPECT_FLOAT_EQ(calls[1].state.alpha, 0.4f);
    // The horizontal scale has to be back at 1 afterwards, or whatever is drawn next would be
    // stretched with the paddle.
    EXPECT_EQ(CurrentDrawState().sx, 1.0f);
}

TEST_F(BallMotion, DrawnTintedWithAnUprightHighlight) {
    Ball* first = addBall(100, 200, 0.0f, 0.0f);
    first->size = 1.5f;
    first->rot = 30.0f;
    addBall(200, 200, 0.0f, 0.0f);
    SetBlend(LIGHTBLEND);  // whatever the tile drawing left
    std::vector<DrawCall> calls = record([&] { drawBalls(0, 0, 0); });
    // Two balls give four calls, body then highlight for each, so index 2 is the second ball's
    // body.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].image, game.img_ball.get());
    EXPECT_EQ(calls[0].state.blend, LIGHTBLEND);  // first body: the blend left before
    EXPECT_EQ(calls[0].state.angle, 30.0f);
    EXPECT_EQ(calls[0].state.sx, 1.5f);
    EXPECT_EQ(calls[0].state.r, first->r);
    EXPECT_EQ(calls[1].image, game.img_ball_spec.get());
    // The highlight follows the ball's size but not its rotation or tint: angle 0 and full red,
    // against 30 degrees and the ball's own colour on the body.
    EXPECT_EQ(calls[1].state.angle, 0.0f);
    EXPECT_EQ(calls[1].state.sx, 1.5f);
    EXPECT_EQ(calls[1].state.r, 255);
    EXPECT_EQ(calls[2].state.blend, ALPHABLEND);  // later bodies: alpha blending

    // The shadow pass keeps the current colour and offsets by (5, 5).
    SetColor(0, 0, 0);
    // A third argument of 1 selects the shadow pass; with 0, as above, the ball's own colour
    // replaces the current one.
    calls = record([] { drawBalls(5, 5, 1); });
    EXPECT_EQ(calls[0].x, 105.0f);
    EXPECT_EQ(calls[0].y, 205.0f);
    EXPECT_EQ(calls[0].state.r, 0);
}

TEST_F(Magnet, BrakeSlowsUnblockedBallsAndGravityOncePerBall) {
    Ball* balls[3];
    for (int i = 0; i < 3; ++i) {
        balls[i] = addBall(100 + 100 * i, 200, 4.0f, -2.0f);
        balls[i]->ballspeed = 6.0f;
    }
    game.gravity = 0.08f;
    Ball::brakeAll(0.5f);
    // Gravity is multiplied once for each unblocked ball, so the number of balls in play decides
    // how far it drops.
    EXPECT_FLOAT_EQ(game.gravity, 0.01f);  // 0.08 x 0.5^3
    for (Ball* b : balls) {
        EXPECT_EQ(b->dx, 2.0f);
        EXPECT_EQ(b->dy, -1.0f);
        EXPECT_EQ(b->ballspeed, 3.0f);
    }

    balls[1]->block = 1;  // it hit the brake tile itself
    Ball::brakeAll(0.5f);
    // Two balls are still unblocked: 0.01 x 0.5 x 0.5 = 0.0025. With all three blocked, the last
    // call below changes nothing.
    EXPECT_FLOAT_EQ(game.gravity, 0.0025f);
    EXPECT_EQ(balls[1]->dx, 2.0f);
    EXPECT_EQ(balls[0]->dx, 1.0f);

    for (Ball* b : balls) b->block = 1;
    Ball::brakeAll(0.5f);
    EXPECT_FLOAT_EQ(game.gravity, 0.0025f);
    EXPECT_EQ(balls[0]->dx, 1.0f);
}

TEST_F(Magnet, PullDrawsBallsTowardThePoint) {
    Ball* on_point = addBall(300, 300, 1.0f, 2.0f);
    Ball* right = addBall(400, 300, 1.0f, 2.0f);
    Ball* blocked = addBall(300, 200, 1.0f, 2.0f);
    blocked->block = 1;
    for (Ball* b : {on_point, right, blocked}) b->ballspeed = 5.0f;

    // The pull changes velocity along the line to the point and adds its strength to ballspeed.
    // The ball 100 to the right loses 0.252 of dx, 4.2 times the strength, and keeps dy because it
    // is level with the point. The ball on the point has no such line, yet its ballspeed still
    // grows.
    Ball::pullAll(300, 300, 0.06f);
    EXPECT_EQ(on_point->dx, 1.0f);  // no direction to pull in
    EXPECT_EQ(on_point->dy, 2.0f);
    EXPECT_FLOAT_EQ(on_point->ballspeed, 5.06f);
    EXPECT_FLOAT_EQ(right->dx, 1.0f - 0.252f);
    EXPECT_FLOAT_EQ(right->dy, 2.0f);
    EXPECT_FLOAT_EQ(right->ballspeed, 5.06f);
    EXPECT_EQ(blocked->dy, 2.0f);
    EXPECT_EQ(blocked->ballspeed, 5.0f);

    Ball::pullAll(300, 300, 0.0f);  // both ropes dragging: no pull at all
    EXPECT_FLOAT_EQ(right->dx, 1.0f - 0.252f);
    EXPECT_FLOAT_EQ(right->ballspeed, 5.06f);
}

TEST_F(Magnet, TokensAreLiftedOnlyFromBelowThePoint) {
    struct Case {
        const char* what;
        float x, y;
        int typ;
        float want_tx, want_ty;
    } cases[] = {
        {"token below", 300, 400, kTileToken, 0.0f, -0.48f},
        {"token above", 300, 200, kTileToken, 0.0f, 0.0f},
        {"token level, to the right", 400, 300, kTileToken, -0.48f, 0.0f},
        {"tile in place", 300, 400, kTilePlain, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.tiles.Clear();
        Tile* t = game.tiles.AddLast(new Tile);
        t->x = c.x;
        t->y = c.y;
        t->typ = c.typ;
        magnetPull(300, 300, 0.06f);
        EXPECT_FLOAT_EQ(t->tx, c.want_tx);
        EXPECT_FLOAT_EQ(t->ty, c.want_ty);
    }
}
