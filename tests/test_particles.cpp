// Magnet sparks: emission around the paddle, lifetime, growth and drawing.
#include <cmath>
#include <vector>

#include "balls/pixies.h"
#include "support/game_fixture.h"

namespace {

// Drives the game's own spark code and checks its effects. SetUp puts the paddle at a known place
// in the shared game object, emitSpark adds a spark to game.particles from there, and the tests
// read that spark directly or run frames until the list is empty. A frame updates before it draws,
// so each recorded alpha and position already includes that frame's step.
class Spark : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game.paddle_x = 320.0f;
        game.paddle_y = 400.0f;
    }
    // One playing frame's spark pass: update all, then draw all; what it drew.
    std::vector<DrawCall> sparkFrame() {
        game.particles.Each([](pixies* p) { p->Update(); });
        return record([] { drawParticles(game.paddle_x * 0.5f, game.paddle_y * 0.5f); });
    }
};

}  // namespace

TEST_F(Spark, EmittedOnACircleAndAimedAtThePaddle) {
    struct Case {
        int ticks;
        // Ticks count as degrees: 1230 is three turns plus 150, whose sine 0.5 gives 0.05 + 0.025.
        float glow_rise;  // 0.05 + 0.05 sin(ticks)
    } cases[] = {{0, 0.05f}, {90, 0.1f}, {1230, 0.075f}, {270, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        game.particles.Clear();
        game.ticks = c.ticks;
        // emitSpark adds to the glow, so without this reset the rises of earlier cases would pile
        // up.
        game.paddle_glow = 0.2f;
        emitSpark();
        ASSERT_EQ(game.particles.Count(), 1u);
        const pixies* p = game.particles.First();
        EXPECT_NEAR(game.paddle_glow, 0.2f + c.glow_rise, 1e-6f);

        // Relative to half the paddle position, the target is 12 pixels above it.
        const float cx = p->x - game.paddle_x * 0.5f;
        // With the paddle at (320, 400) the target is (160, 188); drawing adds (160, 200) again,
        // which puts it at (320, 388).
        const float cy = p->y - (game.paddle_y * 0.5f - 12.0f);
        const float radius = std::hypot(cx, cy);
        const float speed = std::hypot(p->dx, p->dy);
        EXPECT_GE(radius, 119.99f);  // 100 + r, r in 20..63
        EXPECT_LE(radius, 163.01f);
        EXPECT_NEAR(radius - std::round(radius), 0.0f, 1e-3f);
        EXPECT_GE(speed, 2.999f);  // k in 3..6
        EXPECT_LE(speed, 6.001f);
        EXPECT_NEAR(speed - std::round(speed), 0.0f, 1e-4f);
        // The dot product reaches minus the product of the lengths only when the two vectors point
        // in opposite directions.
        EXPECT_NEAR(cx * p->dx + cy * p->dy, -radius * speed, 1e-2f);  // straight at the target
        EXPECT_EQ(p->alp, 0.0f);
        EXPECT_GE(p->scl, 0.1f);
        EXPECT_LT(p->scl, 0.8f);
    }
}

TEST_F(Spark, LivesTwentyUpdatesFadingInAndFollowingHalfThePaddle) {
    game.ticks = 40;
    emitSpark();
    const pixies* p = game.particles.First();
    const float x0 = p->x, y0 = p->y, dx = p->dx, dy = p->dy;

    int updates = 0;
    std::vector<float> alphas;
    while (!game.particles.Empty()) {
        game.paddle_x = 320.0f + 2.0f * float(updates);  // the paddle drifts right
        const std::vector<DrawCall> calls = sparkFrame();
        ++updates;
        // The twentieth update ends the spark before the draw pass, so that frame counts as an
        // update but gives no alpha.
        if (calls.empty()) continue;
        ASSERT_EQ(calls.size(), 1u);
        const DrawCall& d = calls[0];
        alphas.push_back(d.state.alpha);
        EXPECT_EQ(d.image, game.img_pix.get());
        EXPECT_EQ(d.state.blend, LIGHTBLEND);
        EXPECT_EQ(d.state.r, 255);
        EXPECT_GE(d.state.g, 101);
        EXPECT_LE(d.state.g, 245);
        // In frame 3 the spark has moved three steps, while paddle_x was set from the count before
        // it: 324, which adds 162.
        EXPECT_NEAR(d.x, x0 + dx * float(updates) + float(int(game.paddle_x * 0.5f)), 1e-3f);
        EXPECT_NEAR(d.y, y0 + dy * float(updates) + 200.0f, 1e-3f);
    }
    EXPECT_EQ(updates, 20);
    ASSERT_EQ(alphas.size(), 19u);  // never drawn at full alpha
    // Alpha gains 0.05 an update: 19 steps reach 0.95, and the twentieth would reach 1.
    EXPECT_NEAR(alphas.front(), 0.05f, 1e-6f);
    EXPECT_NEAR(alphas.back(), 0.95f, 1e-5f);
    EXPECT_EQ(CurrentDrawState().blend, LIGHTBLEND);
    EXPECT_EQ(CurrentDrawState().angle, 0.0f);
}

TEST_F(Spark, GrowthDiesAwayWithSmallSparks) {
    struct Case {
        // The large spark gains 0.057, about 7 percent, the small one 0.011, about 11 percent.
        float scl, final_scl;
    } cases[] = {{0.8f, 0.857f}, {0.1f, 0.111f}};
    for (const Case& c : cases) {
        game.particles.Clear();
        pixies* p = game.particles.AddLast(pixies::Create(0.0f, 0.0f, 0.0f, 0.0f));
        p->scl = c.scl;
        float last = 0.0f;
        while (!game.particles.Empty())
            game.particles.Each([&](pixies* s) {
                s->Update();
                // Read inside the callback because the list is empty after the last update; the
                // spark must stay alive until the callback returns.
                last = s->scl;
            });
        EXPECT_NEAR(last, c.final_scl, 1e-3f);
    }
}
