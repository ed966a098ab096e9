// The ropes beside the paddle: settling, ball catches, glow, and a long run.
#include <algorithm>
#include <cmath>
#include <vector>

#include "balls/ball.h"
#include "balls/spring.h"
#include "support/draw_fixtures.h"
#include "support/game_fixture.h"
#include "support/need_gl.h"
#include "title/new_game.h"

namespace {

class Rope : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        newGameEntry();  // builds both ropes bunched at the paddle point
        game.paddle_x = 320.0f;
        game.paddle_y = 340.0f;
        game.paddle_scale = 1.0f;
    }

    // Node i of a rope: 0 its paddle node, rope_len + 1 its wall node.
    spring* node(bool left, int i) {
        spring* n = game.springs.First();
        const int skip = (left ? 0 : game.rope_len + 2) + i;
        for (int k = 0; k < skip; ++k) n = game.springs.After(n);
        return n;
    }
    // Node i pulled 40 pixels below its neighbours, so a ball near it can
    // meet no other node's band.
    spring* isolate(bool left, int i) {
        spring* n = node(left, i);
        n->y += 40.0f;
        return n;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) drawSprings();
    }
    static bool finite(const spring* s) {
        for (float v : {s->x, s->y, s->dx, s->dy, s->r, s->g, s->b})
            if (!std::isfinite(v)) return false;
        return true;
    }
    // A ball put where it reaches (x, y) with this update, falling slowly.
    Ball* dropAt(float x, float y, float dy = 1.0f) {
        Ball* b = game.balls.AddLast(Ball::Create(0, 0, 0.0f, dy));
        b->x = x;
        b->y = y - dy;
        b->ballspeed = 6.0f;
        return b;
    }
};

}  // namespace

TEST_F(Rope, SettlesFromBunchedNodesIntoASaggingCurve) {
    ASSERT_EQ(game.springs.Count(), std::size_t(2 * (game.rope_len + 2)));
    EXPECT_EQ(node(true, 5)->x, 320.0f);  // every free node starts at the paddle point

    frames(600);
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left rope" : "right rope");
        spring* paddle_end = node(left, 0);
        spring* wall = node(left, game.rope_len + 1);
        EXPECT_EQ(paddle_end->x, left ? 288.0f : 352.0f);
        EXPECT_EQ(wall->x, left ? 20.0f : 620.0f);
        EXPECT_EQ(wall->y, 350.0f);

        // Pulled out along the way to the wall, in order, with no link
        // much longer than an even share of the span.
        const float span = std::fabs(wall->x - paddle_end->x);
        float lowest = 0.0f;
        for (int i = 1; i <= game.rope_len + 1; ++i) {
            spring* p = node(left, i - 1);
            spring* n = node(left, i);
            EXPECT_LT(std::hypot(n->x - p->x, n->y - p->y), 2.0f * span / float(game.rope_len + 1));
            EXPECT_TRUE(left ? n->x < p->x : n->x > p->x) << "node " << i;
            lowest = std::max(lowest, n->y);
        }
        // Sags below both ends.
        EXPECT_GT(lowest, std::max(paddle_end->y, wall->y) + 1.0f);
    }

    // The curve holds its shape: the whole-pixel link forces keep the nodes
    // trembling a little, but the bottom of the sag stays put.
    float low_min = 1e9f, low_max = 0.0f;
    for (int f = 0; f < 200; ++f) {
        frames(1);
        float lowest = 0.0f;
        for (int i = 1; i <= game.rope_len; ++i) lowest = std::max(lowest, node(true, i)->y);
        low_min = std::min(low_min, lowest);
        low_max = std::max(low_max, lowest);
    }
    EXPECT_LT(low_max - low_min, 0.5f);
}

TEST_F(Rope, CatchesOnlyWithChargeInsideItsBand) {
    frames(600);
    struct Case {
        const char* what;
        float left_charge, right_charge;
        bool left;    // the rope under the ball
        float below;  // how far below the node the ball arrives
        bool caught;
        int left_drag, right_drag;  // after the test (both start at 1)
    } cases[] = {
        {"left at the threshold: no catch, leaves drag", 0.75f, 0.5f, true, 0, false, 0, 1},
        {"right under it: no catch, leaves drag", 0.75f, 0.5f, false, 0, false, 1, 0},
        {"no charge at all: no rope test", 0.0f, 0.0f, true, 0, false, 1, 1},
        {"left just above the threshold", 0.8f, 0.0f, true, 0, true, 1, 1},
        {"left band reaches 15 below", 2.0f, 2.0f, true, 14, true, 1, 1},
        {"right band only 5 below", 2.0f, 2.0f, false, 14, false, 1, 1},
        {"right band just inside", 2.0f, 2.0f, false, 4, true, 1, 1},
        {"left band edge is outside", 2.0f, 2.0f, true, 15, false, 1, 1},
        {"above the band", 2.0f, 2.0f, true, -5.5f, false, 1, 1},
    };
    spring* under[2] = {isolate(false, 12), isolate(true, 12)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.balls.Clear();
        game.left_rope_charge = c.left_charge;
        game.right_rope_charge = c.right_charge;
        game.left_rope_drag = game.right_rope_drag = 1;
        spring* n = under[c.left];
        const float nx = n->x, ny = n->y;
        Ball* b = dropAt(nx + 3.0f, ny + c.below);
        b->Update(0.0f, 0.0f);

        EXPECT_EQ(b->collide, c.caught ? 1 : 0);
        EXPECT_EQ(game.left_rope_drag, c.left_drag);
        EXPECT_EQ(game.right_rope_drag, c.right_drag);
        if (c.caught) {
            EXPECT_FLOAT_EQ(c.left ? game.left_rope_charge : game.right_rope_charge,
                            (c.left ? c.left_charge : c.right_charge) - 1.0f);
            EXPECT_EQ(b->y, ny - 6.0f);
            EXPECT_EQ(b->x, c.left ? nx : nx + 3.0f);  // only the left rope centres the ball
        } else {
            EXPECT_EQ(b->y, ny + c.below);
        }
    }
}

TEST_F(Rope, BounceThrowsTheBallUpDragCarriesItAlong) {
    frames(600);
    game.gravity = 0.0f;
    game.left_rope_charge = 5.0f;
    spring* n = isolate(true, 12);

    // Bounce: a ball falling onto a still node goes back up.
    n->dx = n->dy = 0.0f;
    Ball* b = dropAt(n->x, n->y, 4.0f);
    b->Update(0.0f, 0.0f);
    ASSERT_EQ(b->collide, 1);
    EXPECT_LT(b->dy, 0.0f);
    EXPECT_GT(n->b, 0.0f);

    // Drag: the node sinks and the ball sinks with it, at the node's speed.
    game.balls.Clear();
    game.left_rope_drag = 1;
    n->dx = 0.5f;
    n->dy = 3.0f;
    n->r = 0.0f;
    b = dropAt(n->x, n->y, 2.0f);
    b->Update(0.0f, 0.0f);
    ASSERT_EQ(b->collide, 1);
    EXPECT_GT(b->dy, 0.0f);
    EXPECT_EQ(b->dx, n->dx);
    EXPECT_EQ(b->dy, n->dy);
    EXPECT_EQ(n->r, 255.0f);  // drag flash is red

    // A node already swinging fast is not pushed further.
    game.balls.Clear();
    game.left_rope_drag = 0;
    n->dy = 10.0f;
    b = dropAt(n->x, n->y, 2.0f);
    b->Update(0.0f, 0.0f);
    ASSERT_EQ(b->collide, 1);
    EXPECT_EQ(n->dy, 10.0f);
}

TEST_F(Rope, GlowSpreadsAlongTheRopeAndFades) {
    frames(600);
    spring* wall = node(true, game.rope_len + 1);
    spring* lit = node(true, 13);
    lit->b = 255.0f;
    wall->Update();
    // Faded to 204, spread 0.108 of that to each neighbour; the neighbour
    // toward the paddle steps later in the pass and hands a little back.
    EXPECT_NEAR(node(true, 14)->b, 22.032f, 1e-3f);
    EXPECT_NEAR(lit->b, 204.0f + 0.108f * 0.8f * 22.032f, 1e-3f);
    EXPECT_NEAR(node(true, 12)->b, 17.790f, 1e-3f);

    // 1.2 fades to 0.96 and is cleared in the same update (the first free
    // node: its paddle-side neighbour never steps, so nothing comes back).
    spring* dim = node(true, 1);
    dim->g = 1.2f;
    wall->Update();
    EXPECT_EQ(dim->g, 0.0f);

    int widest_spread = 0;
    for (int step = 0; step < 150; ++step) {
        int glowing = 0;
        for (int i = 1; i <= game.rope_len + 1; ++i) glowing += node(true, i)->b > 0.0f;
        widest_spread = std::max(widest_spread, glowing);
        wall->Update();
    }
    EXPECT_GE(widest_spread, 3);
    // Every link is dark again (the paddle node's own glow is never shown).
    for (int i = 1; i <= game.rope_len + 1; ++i) EXPECT_EQ(node(true, i)->b, 0.0f) << "node " << i;
}

TEST_F(Rope, BlueGlowDrawsOneWideLinePerSixteenUnits) {
    frames(600);
    struct Case {
        float blue;
        std::vector<float> widths;
    } cases[] = {
        {255.0f, {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {15.0f, {1}},
        {0.0f, {}},
    };
    for (const Case& c : cases) {
        game.springs.Each([](spring* s) { s->r = s->g = s->b = 0.0f; });
        node(false, 7)->b = c.blue;
        std::vector<DrawCall> calls = record([&] { drawSprings(); });
        std::vector<float> widths;
        int lines = 0;
        for (const DrawCall& d : calls) {
            if (d.kind != DrawCall::Line) continue;
            ++lines;
            if (d.state.blend == LIGHTBLEND) widths.push_back(d.state.line_width);
        }
        EXPECT_EQ(lines,
                  2 * 2 * (game.rope_len + 1) + int(c.widths.size()));  // shadow + line per link
        EXPECT_EQ(widths, c.widths) << "blue " << c.blue;
        EXPECT_EQ(CurrentDrawState().line_width, 1.0f);
        EXPECT_EQ(CurrentDrawState().blend, ALPHABLEND);
    }
}

TEST_F(Rope, StaysFiniteThroughALongSession) {
    // About an hour and a half of play: the paddle sweeps, balls fall onto
    // both ropes and the wall nodes keep soaking up the link pull.
    for (int frame = 0; frame < 300000; ++frame) {
        game.paddle_x = 320.0f + 250.0f * std::sin(float(frame) * 0.013f);
        game.paddle_y = 375.0f + 75.0f * std::sin(float(frame) * 0.007f);
        if (frame % 97 == 0) {
            game.left_rope_charge = game.right_rope_charge = 3.0f;
            game.left_rope_drag = (frame / 97) % 5 == 0;
            spring* n = node(frame % 2 == 0, 1 + (frame / 97) % (game.rope_len + 1));
            game.balls.Clear();
            dropAt(n->x, n->y, 6.0f)->Update(0.0f, 0.0f);
        }
        drawSprings();
    }
    game.springs.Each([](spring* s) { EXPECT_TRUE(finite(s)); });
}

TEST_F(Rope, WallNodeVelocityKeepsItsDirectionHoweverLargeItGrows) {
    // The link pull piles up in the wall nodes for as long as the game runs;
    // nothing may clip one component and turn the direction a catch there gives.
    frames(600);
    for (float scale : {1.0e4f, 3.0e6f, 4.0e7f}) {
        SCOPED_TRACE(scale);
        spring* wall = node(false, game.rope_len + 1);
        wall->dx = -3.0f * scale;
        wall->dy = 4.0f * scale;
        frames(3);
        EXPECT_NEAR(wall->dy / wall->dx, -4.0f / 3.0f, 0.01f);
        EXPECT_GE(std::hypot(wall->dx, wall->dy), 4.9f * scale);
    }
}

TEST_F(Rope, BallCaughtAtAWallNodeWithAHugeVelocityLeavesAtTheSpeedLimit) {
    frames(600);
    game.ball_speed = 12;
    spring* wall = node(true, game.rope_len + 1);
    // Beyond what the link pull can pile up: past some tens of millions a pull
    // of a few units no longer changes a float.
    wall->dx = -1.0e9f;
    wall->dy = 1.0e9f;
    frames(1);
    EXPECT_TRUE(finite(wall));
    isolate(true, game.rope_len);  // the two free nodes within reach of the wall
    isolate(true, game.rope_len - 1);

    for (int drag : {0, 1}) {
        SCOPED_TRACE(drag ? "drag" : "bounce");
        game.balls.Clear();
        game.left_rope_charge = 2.0f;
        game.left_rope_drag = drag;
        Ball* b = dropAt(27.0f, wall->y, 5.0f);  // as close to the wall as a ball gets
        b->Update(0.0f, 0.0f);
        ASSERT_EQ(b->collide, 1);
        EXPECT_TRUE(std::isfinite(b->dx) && std::isfinite(b->dy));
        EXPECT_NEAR(std::hypot(b->dx, b->dy), 12.0f, 1e-3f);
        EXPECT_EQ(b->ballspeed, 12.0f);
    }
}

TEST_F(Rope, OnAFinerGLCanvasItsJointsLeaveNoNotchAndNoBrightDot) {
    NEED_OPENGL();
    Graphics* saved = CurrentGraphics();
    constexpr int kW = 208, kH = 64;
    constexpr float kLink = 7.3f;  // the nodes' spacing across; their rows carry fractions
    struct Shape {
        const char* name;
        float (*y)(int node);
    } shapes[] = {
        {"straight", [](int i) { return 12.35f + 1.1f * float(i); }},
        {"zig-zag", [](int i) { return i % 2 ? 32.65f : 30.6f; }},
    };
    for (int k : {2, 3})
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(testing::Message() << shape.name << ", k " << k);
            SetCanvasResolution(k);
            SetGraphics(platform::NewTargetFor(OpenGLDrawDriver(), kW, kH));
            SetBlend(SOLIDBLEND);
            SetColor(0, 0, 0);
            SetAlpha(1.0f);
            DrawRect(0, 0, kW, kH);
            // The right rope, dark, through the shape's nodes.
            std::vector<float> xs;
            for (int i = 0; i <= game.rope_len + 1; ++i) {
                spring* n = node(false, i);
                n->x = 8.4f + kLink * float(i);
                n->y = shape.y(i);
                n->r = n->g = n->b = 0.0f;
                xs.push_back(n->x + 0.5f);  // through pixel centres
            }
            SetBlend(ALPHABLEND);
            drawRope(node(false, 0), xs[0] - 0.5f, shape.y(0), false);
            const std::vector<uint32_t> px = GrabPixmap(0, 0, kW, kH)->fine;
            ASSERT_EQ(px.size(), std::size_t(kW * k) * (kH * k));
            // The rope's weight in each column of fine pixels (its shadow is black on black).
            auto weight = [&](int col) {
                int sum = 0;
                for (int row = 0; row < kH * k; ++row)
                    sum += drawtest::R(px[std::size_t(row) * kW * k + col]);
                return sum;
            };
            auto median = [&](float from, float to) {
                std::vector<int> w;
                for (int col = int(from * k); col < int(to * k); ++col) w.push_back(weight(col));
                std::nth_element(w.begin(), w.begin() + w.size() / 2, w.end());
                return w[w.size() / 2];
            };
            // Across each joint the weight goes from one link's to the next's,
            // never above the heavier nor below the lighter.
            for (int j = 1; j <= game.rope_len; ++j) {
                SCOPED_TRACE(testing::Message() << "joint " << j);
                const int before = median(xs[j - 1] + 2.0f, xs[j] - 2.0f);
                const int after = median(xs[j] + 2.0f, xs[j + 1] - 2.0f);
                ASSERT_GT(std::min(before, after), 0);
                int low = 1 << 30, high = 0;
                for (int col = int((xs[j] - 1.5f) * k); col < int((xs[j] + 1.5f) * k); ++col) {
                    low = std::min(low, weight(col));
                    high = std::max(high, weight(col));
                }
                EXPECT_LE(high, std::max(before, after) * 1.12);
                EXPECT_GE(low, std::min(before, after) * 0.88);
            }
        }
    SetCanvasResolution(1);
    SetGraphics(saved);
}
