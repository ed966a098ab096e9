// The overlays and HUD that end every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/play_fixture.h"

namespace {

using HudOverlay = PlayFixture;

TEST_F(HudOverlay, CapsTheGaugesShowsTruncatedEnergiesAndLeavesTheNextFramesState) {
    struct Case {
        float left, right;
        float magnet, brake;
        int drag;
        const char* magnet_text;
        const char* brake_text;
    };
    const Case cases[] = {
        {150.0f, 90.0f, 99.9f, -0.05f, 0, "magnet:99", "brake:0"},
        {133.0f, 1000.0f, 100.0f, 0.5f, 1, "magnet:100", "brake:0"},
        {0.0f, 133.5f, 0.0f, 42.7f, 0, "magnet:0", "brake:42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnet_text);
        game.left_rope_charge = c.left;
        game.right_rope_charge = c.right;
        game.left_rope_drag = game.right_rope_drag = c.drag;
        game.magnet = c.magnet;
        game.brake = c.brake;
        game.score = 4321;
        game.lifes = 0;
        game.active_balls = 2;
        // Whatever the frame left behind.
        SetBlend(LIGHTBLEND);
        SetColor(10, 20, 30);
        SetDrawScale(3.0f, 0.5f);
        SetDrawAngle(45.0f);
        SetAlpha(0.8f);

        std::vector<DrawCall> calls = record([&] { drawHud(); });

        // The cut is stored, not only drawn.
        EXPECT_EQ(game.left_rope_charge, std::min(c.left, 133.0f));
        EXPECT_EQ(game.right_rope_charge, std::min(c.right, 133.0f));

        std::vector<std::string> texts;
        for (const DrawCall& d : calls)
            if (d.kind == DrawCall::Text) texts.push_back(d.text);
        const std::vector<std::string> expected = {"Score:4321", "Lifes:0",     "Score:4321",
                                                   "Lifes:0",    c.magnet_text, "active balls:2",
                                                   c.brake_text};
        EXPECT_EQ(texts, expected);

        const DrawState& s = CurrentDrawState();
        EXPECT_EQ(s.blend, ALPHABLEND);
        EXPECT_EQ(s.r, 255);
        EXPECT_EQ(s.g, 255);
        EXPECT_EQ(s.b, 255);
        EXPECT_FLOAT_EQ(s.alpha, 0.35f);
        EXPECT_EQ(s.sx, 1.0f);
        EXPECT_EQ(s.sy, 1.0f);
        EXPECT_EQ(s.angle, 0.0f);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().kind, DrawCall::Flip);
        // The tube fronts are the last picture, over the gauges.
        EXPECT_EQ(calls[calls.size() - 2].image, game.img_crazycrap_mask.get());
    }
}

TEST_F(HudOverlay, GaugesStandInTheirTubesAsTallAsTheCharge) {
    game.left_rope_charge = 200.0f;
    game.right_rope_charge = 60.0f;
    std::vector<DrawCall> calls = record([&] { drawHud(); });
    std::vector<DrawCall> gauges;
    for (const DrawCall& d : calls)
        if (d.kind == DrawCall::Sprite && d.image == game.img_energy.get() &&
            d.state.angle == 90.0f)
            gauges.push_back(d);
    ASSERT_EQ(gauges.size(), 2u);
    // A column stretched by the charge and turned upright, its foot at y 477.
    EXPECT_EQ(gauges[0].x, 13.0f);
    EXPECT_EQ(gauges[0].y + 0.5f * gauges[0].state.sx, 477.0f);
    EXPECT_EQ(gauges[0].state.sx, 133.0f);
    EXPECT_EQ(gauges[1].x, 627.0f);
    EXPECT_EQ(gauges[1].y + 0.5f * gauges[1].state.sx, 477.0f);
    EXPECT_EQ(gauges[1].state.sx, 60.0f);
    EXPECT_EQ(gauges[1].state.blend, LIGHTBLEND);
}

}  // namespace
