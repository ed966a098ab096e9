// The title screen: menu picks, Escape, the entry half of a new game, the
// glass lens and its switch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "draw/draw_internal.h"
#include "support/need_gl.h"
#include "support/play_fixture.h"
#include "title/glass.h"
#include "title/new_game.h"

namespace {

// Entry 0 of a layout is skipped and only positive entries count, so a layout of {5, 0, 3, -1, 2}
// gives 2. A layout with fewer than two entries gives 0. The level is used as an index without a
// check, so it must be one that game.levels holds.
int levelTileCount(int level) {
    int n = 0;
    const std::vector<int>& layout = game.levels[level];
    for (std::size_t i = 1; i < layout.size(); ++i) n += layout[i] > 0 ? 1 : 0;
    return n;
}

using TitleMenu = PlayFixture;

TEST_F(TitleMenu, EachDifficultySetsUpItsGameWithTheFirstBallLeavingTheCorner) {
    struct Row {
        const char* item;
        int x, y;  // a point inside the item's hover box
        float energy_rate;
        int ball_speed, level;
        float first_dy;
    };
    const Row rows[] = {
        {"Easy", 206, 295, 0.05f, 10, 1, -5.0f},       {"Medium", 276, 295, 0.1f, 12, 1, -7.0f},
        {"quab mode", 312, 265, 0.001f, 7, 10, -2.0f}, {"Hard", 351, 295, 0.2f, 14, 1, -9.0f},
        {"Expert", 416, 295, 0.3f, 20, 1, -15.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        // Each row starts from a fresh state, so a value left by the row before cannot satisfy
        // this one.
        resetGameState();
        // Pressed away from the menu, then slid onto the item: held is enough.
        runTitle([&](int n) {
            // The first call parks the pointer at a point outside the menu with the button already
            // down, and later calls move it onto the item. The pick therefore cannot depend on the
            // press itself happening over the item.
            if (n == 0)
                scripted::SetPointer(100, 100);
            else
                scripted::SetPointer(r.x, r.y);
            scripted::SetButton(MOUSE_LEFT, true);
        });
        scripted::SetButton(MOUSE_LEFT, false);
        EXPECT_FLOAT_EQ(game.energy_rate, r.energy_rate);
        EXPECT_FLOAT_EQ(game.gravity_target, r.energy_rate);
        EXPECT_EQ(game.ball_speed, r.ball_speed);
        EXPECT_EQ(game.start_level, r.level);
        EXPECT_EQ(game.level, r.level);
        // The tiles come from the row's own start level: quab mode is checked against layout 10,
        // the other four against layout 1.
        EXPECT_EQ(int(game.tiles.Count()), levelTileCount(r.level));
        EXPECT_EQ(game.lifes, 5);
        EXPECT_EQ(game.paddle_scale, 1.0f);
        // This one stops the test on failure, because First() is dereferenced below and needs a
        // ball to be there.
        ASSERT_EQ(game.balls.Count(), 1u);
        EXPECT_EQ(game.active_balls, 1);
        const Ball* b = game.balls.First();
        EXPECT_EQ(b->x, 17.0f);
        EXPECT_EQ(b->y, 407.0f);
        EXPECT_EQ(b->dy, r.first_dy);
        // The sideways speed is checked as a range, 1.5 up to but not including 2.5, while the
        // upward speed has one exact value per difficulty.
        EXPECT_GE(b->dx, 1.5f);
        EXPECT_LT(b->dx, 2.5f);
    }
}

TEST_F(TitleMenu, EnterOnAFreshStateStartsMediumWhateverWasPickedBefore) {
    struct Case {
        const char* what;
        bool fresh;  // the game state reset after the pick
        float energy_rate;
    };
    const Case cases[] = {{"after a Hard game", false, 0.2f}, {"after a fresh start", true, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        applyDifficulty(3);
        if (c.fresh) resetGameState();
        runTitle([](int n) {
            if (n == 0) scripted::TapKey(KEY_ENTER);  // the pointer rests on no item
        });
        EXPECT_FLOAT_EQ(game.energy_rate, c.energy_rate);
    }
}

TEST_F(TitleMenu, HoverBoxesAreStrictAtTheirEdges) {
    struct Point {
        int x, y;
        // Ball speed tells the outcomes apart: Medium sets 12 and the start value is 10. The
        // energy rate could not, since it starts at 0.1, which is also Medium's.
        bool picks_medium;
    };
    // The points come in pairs one pixel apart, one pair for each edge, with the other coordinate
    // held mid-box. Together they fix the box as 252 < x < 300 and 280 < y < 310.
    const Point points[] = {
        {252, 295, false}, {253, 295, true}, {300, 295, false}, {299, 295, true},
        {276, 280, false}, {276, 281, true}, {276, 310, false}, {276, 309, true},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        resetGameState();
        runTitle(
            [&](int) {
                scripted::SetPointer(p.x, p.y);
                scripted::SetButton(MOUSE_LEFT, true);
            },
            2);
        scripted::SetButton(MOUSE_LEFT, false);
        KeyPresses(KEY_ESCAPE);
        // Without a pick the title is left with Escape and the start values.
        EXPECT_EQ(game.ball_speed, p.picks_medium ? 12 : 10);
    }
}

TEST_F(TitleMenu, EscapeStartsAGameWithThePreviousChoiceAndTheFirstFrameQuits) {
    struct Case {
        const char* what;
        int previous;  // -1: no game before
        int reached;   // level the previous game got to
        float energy_rate;
        int ball_speed, start_level;
        float first_dy;
    };
    // The start state matches no single menu item: it has Medium's energy rate of 0.1 but Easy's
    // ball speed of 10 and first dy of -5. The other two rows must reproduce the full settings of
    // the difficulty applied before.
    const Case cases[] = {
        {"at program start", -1, 1, 0.1f, 10, 1, -5.0f},
        {"after a Hard game", 3, 7, 0.2f, 14, 1, -9.0f},
        {"after quab mode", 2, 12, 0.001f, 7, 10, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        scripted::Install(false);
        openGameWindow();
        if (c.previous >= 0) applyDifficulty(c.previous);
        // Set after applyDifficulty, so the level reached stands whatever that call does to it.
        game.level = c.reached;
        // Escape is held down and not tapped, and nothing releases it afterwards. That is why the
        // first runFrame at the end of the loop body sees it too and asks to exit.
        const int waits = runTitle([](int) { scripted::HoldKey(KEY_ESCAPE, true); });
        EXPECT_EQ(waits, 1);  // left before any title frame
        EXPECT_FLOAT_EQ(game.energy_rate, c.energy_rate);
        EXPECT_EQ(game.ball_speed, c.ball_speed);
        EXPECT_EQ(game.start_level, c.start_level);
        EXPECT_EQ(game.level, c.reached);  // kept: it only drives backgrounds and what follows
        // The tiles follow start_level and not the level reached: after the Hard game, level stays
        // 7 while the tiles are those of level 1.
        EXPECT_EQ(int(game.tiles.Count()), levelTileCount(c.start_level));
        ASSERT_EQ(game.balls.Count(), 1u);
        EXPECT_EQ(game.balls.First()->dy, c.first_dy);
        EXPECT_THROW(runFrame(), scripted::ExitRequested);
    }
}

TEST_F(TitleMenu, ClosingTheWindowOnTheTitleEndsTheProgram) {
    // With throwing off, an exit request is only counted, so runTitle can return and the count can
    // be read. The Escape test above relies on the throwing behaviour instead.
    scripted::SetThrowOnExit(false);
    runTitle(
        [](int n) {
            if (n == 1) scripted::CloseWindow();
        },
        3);
    EXPECT_EQ(scripted::exit_requests(), 1);
}

// Title frames drawn are counted by the clock, which a title frame moves by 5.
TEST_F(TitleMenu, ATitleNobodyTouchesRestsUntilInputComes) {
    struct Case {
        const char* what;
        bool moves;       // the pointer moves before every tick
        int least, most;  // title frames drawn in 600 ticks
    };
    // Three seconds at the full rate, then every fifth tick.
    const Case cases[] = {{"pointer moving", true, 598, 600}, {"nobody there", false, 180, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        int at_0 = 0, at_600 = 0, at_610 = 0;
        runTitle(
            [&](int n) {
                if (n == 0) {
                    scripted::SetPointer(100, 100);
                    at_0 = game.ticks;
                }
                if (c.moves) scripted::SetPointer(100 + n % 2, 100);
                if (n == 600) at_600 = game.ticks;
                // Moved once: a frame on every tick again at once.
                if (n == 600) scripted::SetPointer(120, 100);
                if (n == 610) at_610 = game.ticks;
            },
            611);
        EXPECT_GE((at_600 - at_0) / 5, c.least);
        EXPECT_LE((at_600 - at_0) / 5, c.most);
        EXPECT_GE((at_610 - at_600) / 5, 9);
    }
}

TEST_F(TitleMenu, TheTitleDrawsNothingWhileTheWindowLacksTheFocus) {
    int ticks_lost = 0, ticks_back = 0;
    runTitle(
        [&](int n) {
            if (n == 5) {
                scripted::LoseFocus();
                ticks_lost = game.ticks;
            }
            if (n == 105) {
                ticks_back = game.ticks;
                scripted::GainFocus();  // no press needed to go on
            }
        },
        120);
    EXPECT_EQ(ticks_back, ticks_lost);
    EXPECT_FALSE(GamePaused());
    EXPECT_GE(game.ticks - ticks_back, 5 * 10);
}

TEST_F(TitleMenu, EnteringTheTitleClearsTheLastGameAndKeepsTheCarryOvers) {
    // The arguments are difficulty 3 and level 9, which show up again at the end as ball speed 14
    // and start level 9. Those two must survive the reset as well.
    startGame(3, 9);
    runFrames(3);
    // Every field from here to the carry-over block gets a value that differs from the one
    // expected after the reset, so a field that newGameEntry forgets fails its check.
    game.score = 4200;
    game.lifes = 0;
    game.next_life_score = 500000;
    game.magnet = 70.0f;
    game.brake = 30.0f;
    game.left_rope_charge = game.right_rope_charge = 99.0f;
    game.field_top = 300.0f;
    game.field_speed = -2.0f;
    game.opening_left = 100;
    game.opening_right = 400;
    game.opening_grow = 0.5f;
    game.paddle_size_timer = -50.0f;
    game.back_map[3][2] = 3;
    game.particles.AddLast(pixies::Create(1, 2, 3, 4));
    // Carried over into the next game.
    game.ticks = 12340;
    game.paddle_glow = 0.7f;
    game.gravity = 0.3f;
    game.paddle_light_frame = 4;
    game.left_rope_drag = game.right_rope_drag = 1;
    game.back_scroll = -55.5f;
    game.field_exiting = 1;
    game.paddle_prev_x = 111.0f;
    game.paddle_prev_y = 333.0f;
    game.raytrace = 0;

    // Called directly and not through runTitle, so the state is seen before a pick fills it. That
    // is why tiles and balls are expected empty here, while a finished title leaves one ball and a
    // full level.
    newGameEntry();

    EXPECT_TRUE(game.tiles.Empty());
    EXPECT_TRUE(game.balls.Empty());
    EXPECT_TRUE(game.particles.Empty());
    EXPECT_EQ(game.active_balls, 0);
    EXPECT_EQ(game.lifes, 5);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.next_life_score, 100000);
    // The entry leaves the paddle at 0.6; the scale of 1.0 checked in the difficulty test is only
    // there once an item has been picked.
    EXPECT_EQ(game.paddle_scale, 0.6f);
    EXPECT_EQ(game.paddle_size_timer, 0.0f);
    EXPECT_EQ(game.field_top, 44.0f);
    EXPECT_EQ(game.field_speed, 0.0f);
    // The cleared opening is an inverted span, with its left end at 640 and its right end at 0, so
    // it contains no x at all.
    EXPECT_EQ(game.opening_left, 640);
    EXPECT_EQ(game.opening_right, 0);
    EXPECT_EQ(game.opening_grow, 0.0f);
    EXPECT_EQ(game.magnet, 0.0f);
    EXPECT_EQ(game.brake, 0.0f);
    EXPECT_EQ(game.left_rope_charge, 0.0f);
    EXPECT_EQ(game.right_rope_charge, 0.0f);
    EXPECT_EQ(game.back_map[3][2], 0);
    EXPECT_EQ(game.back_scroll_prev, -500.0f);
    EXPECT_EQ(game.paddle_x, 320.0f);
    EXPECT_EQ(game.paddle_y, 320.0f);
    // The pointer goes to client (320, 320): canvas (300, 300).
    EXPECT_EQ(PointerX(), 300);
    EXPECT_EQ(PointerY(), 300);

    EXPECT_EQ(game.ticks, 12340);
    EXPECT_EQ(game.paddle_glow, 0.7f);
    EXPECT_EQ(game.gravity, 0.3f);
    EXPECT_EQ(game.paddle_light_frame, 4);
    EXPECT_EQ(game.left_rope_drag, 1);
    EXPECT_EQ(game.right_rope_drag, 1);
    EXPECT_EQ(game.back_scroll, -55.5f);
    EXPECT_EQ(game.field_exiting, 1);
    EXPECT_EQ(game.paddle_prev_x, 111.0f);
    EXPECT_EQ(game.paddle_prev_y, 333.0f);
    EXPECT_EQ(game.raytrace, 0);
    EXPECT_EQ(game.ball_speed, 14);
    EXPECT_EQ(game.start_level, 9);

    // Two fresh ropes, paddle node first, free nodes bunched at the paddle
    // point, wall node last, each linked to its neighbours.
    ASSERT_EQ(int(game.springs.Count()), 2 * (game.rope_len + 2));
    // The cursor is set once and runs on through both ropes, so the second pass starts at the node
    // after the first rope's wall node. This also fixes the list order: the rope to the wall at 20
    // comes before the one to 620.
    spring* node = game.springs.First();
    for (float wall_x : {20.0f, 620.0f}) {
        SCOPED_TRACE(wall_x);
        // Starting from null makes the first node of each rope prove that it has no anchor, so the
        // second rope cannot hang from the first.
        spring* prev = nullptr;
        for (int i = 0; i < game.rope_len + 2; ++i) {
            ASSERT_NE(node, nullptr);
            // With a rope_len of 3 the types run 0, 1, 1, 1, 2: paddle, three free nodes, wall.
            const int typ = i == 0 ? 0 : (i == game.rope_len + 1 ? 2 : 1);
            EXPECT_EQ(node->typ, typ);
            EXPECT_EQ(node->anchor, prev);
            if (prev) EXPECT_EQ(prev->child, node);
            EXPECT_EQ(node->x, typ == 2 ? wall_x : 320.0f);
            EXPECT_EQ(node->y, typ == 2 ? 350.0f : 320.0f);
            prev = node;
            node = game.springs.After(node);
        }
        // The wall node ends its rope, although for the first rope another node follows it in the
        // list.
        EXPECT_EQ(prev->child, nullptr);
    }
}

TEST_F(TitleMenu, RSwitchesTheLensOncePerFrameAndOnlyTheLensShowsTheCaption) {
    struct Case {
        int raytrace;
        int r_taps;
        int raytrace_after;
    };
    const Case cases[] = {{1, 0, 1}, {0, 0, 0}, {1, 1, 0}, {0, 2, 1}, {1, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "raytrace " << c.raytrace << ", R x" << c.r_taps);
        resetGameState();
        game.raytrace = c.raytrace;
        const std::vector<DrawCall> calls = recordTitle(
            [&](int n) {
                scripted::SetPointer(320, 200);
                if (n == 0)
                    for (int i = 0; i < c.r_taps; ++i) scripted::TapKey(KEY_R);
            },
            1);
        EXPECT_EQ(game.raytrace, c.raytrace_after);
        int captions = 0;
        for (const DrawCall& d : calls)
            captions += d.kind == DrawCall::Text && d.text == "Kelvorin Alpha";
        EXPECT_EQ(captions, c.raytrace_after);
        // The lens shows the frame, then puts back what lay under it.
        std::size_t flip = calls.size();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].kind == DrawCall::Flip) flip = i;
        ASSERT_LT(flip, calls.size());
        std::size_t restores = 0;
        for (std::size_t i = flip + 1; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].kind, DrawCall::Pixmap);
            ++restores;
        }
        EXPECT_EQ(restores, c.raytrace_after == 1 ? 2u : 0u);
    }
}

TEST_F(TitleMenu, ATapBetweenTwoFramesPicksTheItemUnderThePointer) {
    struct Case {
        const char* what;
        std::function<void(int)> each;
        float energy_rate;  // 0: no pick, Escape ended the title
    };
    // The second case shows that a tap does not wait for a target: it lands on empty space, and
    // the pointer reaching Expert two calls later must not turn it into a pick.
    const Case cases[] = {
        {"tap on Medium",
         [](int n) {
             scripted::SetPointer(276, 295);
             if (n == 1) scripted::Tap(MOUSE_LEFT);
         },
         0.1f},
        {"tap off the menu, then onto Expert two frames later",
         [](int n) {
             if (n == 1) {
                 scripted::SetPointer(100, 100);
                 scripted::Tap(MOUSE_LEFT);
             }
             if (n >= 3) scripted::SetPointer(416, 295);
         },
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        // Zeroed so that no pick can be recognised. The start value of 0.1 would look just like a
        // pick of Medium.
        game.energy_rate = 0.0f;
        int frames = runTitle(c.each, 6);
        // A pick ends the title before the limit of 6 is reached, so a count below 6 has to go
        // together with a non-zero expected rate.
        EXPECT_EQ(frames < 6, c.energy_rate != 0.0f);
        EXPECT_FLOAT_EQ(game.energy_rate, c.energy_rate);
    }
}

TEST_F(TitleMenu, FTogglesFullscreenOnTheTitle) {
    runTitle(
        [](int n) {
            // Tapped in the first call only, because a second toggle would undo the first.
            if (n == 0) scripted::TapKey(KEY_F);
        },
        2);
    EXPECT_TRUE(IsFullscreen(game.window));
}

// The glass lens.

uint32_t argb(int a, int r, int g, int b) {
    // Nothing is masked, so each part must lie in 0 to 255 or it spills into its neighbour. The
    // casts come before the shifts because an alpha of 128 or more shifted by 24 would not fit a
    // signed int.
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Only the size and the plain pixels are set. A picture with finer detail needs its detail and
// fine members filled in by the caller, as the fine lens test does for its frame.
Pixmap filled(int w, int h, uint32_t c) {
    Pixmap p;
    p.width = w;
    p.height = h;
    p.pixels.assign(std::size_t(w) * h, c);
    return p;
}

// A flat, almost edge-on normal (128, 128, 128) adds neither highlight nor
// shading, so a lens pixel is the sampled colour tinted (r, 0.9 g, 0.5 b).
uint32_t tinted(int a, uint32_t c) {
    // The alpha comes from the argument, not from the colour, and the products are cut off, not
    // rounded: white turns into (255, 229, 127).
    return argb(a, int(c >> 16 & 255), int(0.9f * float(c >> 8 & 255)), int(0.5f * float(c & 255)));
}

// A marker for pixels that traceLens must not write. It differs from 0, so a pixel written as
// transparent can be told from one left alone.
constexpr uint32_t untouched = 0xDEADBEEF;

// A small repeatable noise source for test pictures.
struct Noise {
    uint32_t state;
    uint32_t next() {
        // Unsigned arithmetic wraps at 32 bits by definition, so the same seed gives the same
        // picture on every platform.
        state = state * 1664525u + 1013904223u;
        // Dropping the low byte removes the least random bits of this kind of generator and leaves
        // 24 bits, exactly the colour part that canvas() puts under a full alpha.
        return state >> 8;
    }
    // An opaque 640 x 480 canvas of noise.
    Pixmap canvas() {
        Pixmap p = filled(640, 480, 0);
        for (uint32_t& c : p.pixels) c = 0xFF000000u | next();
        return p;
    }
};

TEST(TitleGlass, LensIsTransparentWhereTheNormalMapHasNoCoverage) {
    Pixmap frame = filled(640, 480, argb(255, 100, 100, 100));
    Pixmap normals = filled(51, 50, argb(0, 128, 128, 128));
    // The coverage rises with x, from 0 in column 0 to 240 in column 24, and is 0 from column 25
    // on. This tests partial alpha as well as both ways of being uncovered.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 25; ++x) normals.WritePixel(x, y, argb(x * 10, 128, 128, 128));
    Pixmap distort = filled(51, 50, argb(255, 128, 128, 0));
    // Prefilled with the marker, so uncovered pixels must really be written as 0, while row 50 and
    // column 50 must keep the marker.
    Pixmap lens = filled(51, 51, untouched);

    traceLens(frame, 0, 0, normals, distort, 320.0f, 240.0f, 0, lens);

    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 51; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            uint32_t expected = 0;
            if (x == 50 || y == 50)
                expected = untouched;
            else if (x > 0 && x < 25)
                expected = tinted(x * 10, frame.ReadPixel(0, 0));
            // The frame has one colour throughout, so its pixel (0, 0) stands for whatever place
            // the lens samples.
            ASSERT_EQ(lens.ReadPixel(x, y), expected);
        }
}

TEST(TitleGlass, SamplesOffTheCanvasRepeatItsEdge) {
    // Only the four corner pixels of the frame are lit; the distortion map
    // points every lens pixel beyond the corner the pointer sits in.
    Pixmap frame = filled(640, 480, argb(255, 0, 0, 0));
    const uint32_t tl = argb(255, 200, 200, 200), tr = argb(255, 255, 40, 80),
                   bl = argb(255, 30, 250, 90), br = argb(255, 120, 60, 240);
    frame.WritePixel(0, 0, tl);
    frame.WritePixel(639, 0, tr);
    frame.WritePixel(0, 479, bl);
    frame.WritePixel(639, 479, br);
    struct Corner {
        const char* name;
        float px, py;
        int dist_r, dist_g;
        uint32_t colour;
    };
    const Corner corners[] = {
        {"top left", 0.0f, 0.0f, 0, 0, tl},
        {"top right", 639.0f, 0.0f, 255, 0, tr},
        {"bottom left", 0.0f, 479.0f, 0, 255, bl},
        {"bottom right", 639.0f, 479.0f, 255, 255, br},
    };
    const Pixmap normals = filled(51, 50, argb(255, 128, 128, 128));
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        const Pixmap distort = filled(51, 50, argb(255, c.dist_r, c.dist_g, 0));
        Pixmap lens = filled(51, 51, 0);
        traceLens(frame, 0, 0, normals, distort, c.px, c.py, 90, lens);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(lens.ReadPixel(x, y), tinted(255, c.colour)) << x << "," << y;
    }
}

// The lens reads the canvas only inside lensBox: tracing from that cut of a
// noisy frame gives the same lens as tracing from the whole frame, wherever
// the pointer is and however far the distortion map reaches.
TEST(TitleGlass, LensBoxHoldsEverySampleTheLensTakes) {
    Noise noise{12345};
    const Pixmap frame = noise.canvas();
    const Pixmap normals = filled(51, 50, argb(255, 90, 170, 200));
    Pixmap distort = filled(51, 50, 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 51; ++x) {
            // Both ends of the reach appear in every row and column.
            int r = x == 0 ? 0 : x == 50 ? 255 : int(noise.next() & 255);
            int g = y == 0 ? 0 : y == 49 ? 255 : int(noise.next() & 255);
            distort.WritePixel(x, y, argb(255, r, g, 0));
        }
    // Besides ordinary and fractional positions there are points off the canvas, some of them
    // extremely far. For these the box must still be clamped to at least one pixel inside the
    // canvas.
    const float points[][2] = {{320.0f, 240.0f},  {0.0f, 0.0f},     {639.0f, 479.0f},
                               {639.9f, 479.9f},  {24.5f, 455.25f}, {-40.0f, 700.0f},
                               {-1.0e9f, 1.0e9f}, {660.0f, -26.0f}, {250.0f, 8.0f}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        const CanvasBox b = lensBox(p[0], p[1]);
        ASSERT_GE(b.x, 0);
        ASSERT_GE(b.y, 0);
        ASSERT_GE(b.w, 1);
        ASSERT_GE(b.h, 1);
        // These bounds must hold before the copy below, which reads the frame at b.x + x and b.y +
        // y without further checks.
        ASSERT_LE(b.x + b.w, 640);
        ASSERT_LE(b.y + b.h, 480);
        Pixmap cut = filled(b.w, b.h, 0);
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) cut.WritePixel(x, y, frame.ReadPixel(b.x + x, b.y + y));
        Pixmap whole_lens = filled(51, 51, 0), cut_lens = filled(51, 51, 0);
        traceLens(frame, 0, 0, normals, distort, p[0], p[1], 33, whole_lens);
        // The cut's origin is passed along, so that canvas positions are turned into positions
        // within the cut. The whole frame has its origin at (0, 0).
        traceLens(cut, b.x, b.y, normals, distort, p[0], p[1], 33, cut_lens);
        ASSERT_EQ(cut_lens.pixels, whole_lens.pixels);
    }
}

// On OpenGL the glass frame restores only what lies under the lens and the
// caption: the canvas must still end exactly as it began, pixel for pixel.
int alphaOf(uint32_t c) { return int(c >> 24); }

TEST(TitleGlass, FineLensIsTheOneTimesLensWithKTimesTheDetail) {
    // Smooth maps and a smooth canvas, so the two lenses can only differ by
    // the detail between pixels: each k x k block of the fine lens averages
    // to its 1x pixel. Asymmetric in x and y, so a turned or shifted fine
    // lens shows.
    Pixmap normals = filled(51, 50, 0), distort = filled(51, 50, 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 51; ++x) {
            const int a = (x - 25) * (x - 25) + (y - 25) * (y - 25) < 22 * 22 ? 255 : 0;
            normals.WritePixel(x, y, argb(a, 60 + 2 * x, 200 - y, 230));
            distort.WritePixel(x, y, argb(255, 5 * x, 4 * y + 20, 0));
        }
    for (int k : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "k " << k);
        Pixmap frame = filled(100, 100, 0);
        frame.detail = k;
        frame.fine.resize(std::size_t(100 * k) * 100 * k);
        auto colour = [](double x, double y) {
            return argb(255, int(x * 2.5) % 256, int(y * 1.5) % 256, int(x + y) % 256);
        };
        for (int y = 0; y < 100 * k; ++y)
            for (int x = 0; x < 100 * k; ++x)
                frame.fine[std::size_t(y) * 100 * k + x] = colour((x + 0.5) / k, (y + 0.5) / k);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                frame.pixels[std::size_t(y) * 100 + x] = colour(x + 0.5, y + 0.5);
        const float px = 330.0f, py = 210.0f;
        const int fx = 280, fy = 160;  // the frame's place on the canvas
        Pixmap one = filled(51, 51, 0), fine = filled(51, 51, 0);
        traceLens(frame, fx, fy, normals, distort, px, py, 40, one);
        traceLensFine(frame, fx, fy, normals, distort, px, py, 40, k, fine);
        ASSERT_EQ(fine.detail, k);
        ASSERT_TRUE(fine.HasDetail());
        int compared = 0, off = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                // Inside the coverage with every neighbour inside too.
                bool inner = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        inner = inner && alphaOf(normals.ReadPixel(x + dx, y + dy)) == 255;
                if (!inner) continue;
                int sum[3] = {0, 0, 0};
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i) {
                        uint32_t c = fine.fine[std::size_t(y * k + j) * 51 * k + x * k + i];
                        sum[0] += int(c >> 16 & 255), sum[1] += int(c >> 8 & 255),
                            sum[2] += int(c & 255);
                    }
                const uint32_t want = one.ReadPixel(x, y);
                ++compared;
                if (std::abs(sum[0] / (k * k) - int(want >> 16 & 255)) > 8 ||
                    std::abs(sum[1] / (k * k) - int(want >> 8 & 255)) > 8 ||
                    std::abs(sum[2] / (k * k) - int(want & 255)) > 8)
                    ++off;
            }
        EXPECT_GT(compared, 1000);
        EXPECT_EQ(off, 0);
        // Outside the coverage and in the last k rows and columns: clear.
        EXPECT_EQ(fine.fine[0], 0u);
        EXPECT_EQ(fine.fine[std::size_t(51 * k - 1) * 51 * k + 25 * k], 0u);
    }
}

TEST_F(TitleMenu, GlassFrameOnGLAtResolutionTwoLeavesTheFineCanvasAsItFoundIt) {
    NEED_OPENGL();
    Graphics* saved = CurrentGraphics();
    // The resolution is set before the target is created, so that the target is made with two
    // pixels per canvas unit; the size check on the grabbed pixels confirms it.
    SetCanvasResolution(2);
    SetGraphics(platform::NewTargetFor(OpenGLDrawDriver(), 640, 480));
    UseFont(game.font);
    SetBlend(ALPHABLEND);
    DrawPixmap(Noise{778}.canvas(), 0, 0);
    // Detail finer than a canvas unit: half-unit stripes.
    SetBlend(SOLIDBLEND);
    // Each stripe fills the right half of a canvas unit, so at x = 0 it covers 0.5 to 1.0, a
    // single column of fine pixels. Putting the background back from one pixel per unit would
    // smear it.
    for (int x = 0; x < 640; x += 3) DrawRect(float(x) + 0.5f, 0, 0.5f, 480);
    SetBlend(ALPHABLEND);
    const std::vector<uint32_t> before = GrabPixmap(0, 0, 640, 480)->fine;
    ASSERT_EQ(before.size(), std::size_t(1280) * 960);

    const float points[][2] = {{320.0f, 240.0f}, {3.0f, 2.0f}, {639.0f, 479.0f}, {262.5f, 12.5f}};
    int ticks = 0;
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        game.paddle_x = p[0];
        game.paddle_y = p[1];
        // The assignment chains from right to left, so the local counter advances first and the
        // game sees 23, 46, 69 and 92.
        game.ticks = ticks += 23;
        std::vector<DrawCall> calls = record([&] { drawGlass(); });
        int fine_lenses = 0;
        // The lens is recognised as the sprite drawn exactly at the pointer. The keep pointer is
        // tested before its detail is read, since it can be null.
        for (const DrawCall& c : calls)
            if (c.kind == DrawCall::Sprite && c.x == p[0] && c.y == p[1] && c.keep)
                fine_lenses += platform::DetailOf(*c.keep) == 2;
        EXPECT_EQ(fine_lenses, 1) << "the lens is drawn from pixels as fine as the canvas";
        // Compared with the first grab at every point, not with the previous one, so small changes
        // cannot build up unnoticed.
        ASSERT_EQ(GrabPixmap(0, 0, 640, 480)->fine, before);
    }
    // Resolution and current target are shared by the whole program, so both are put back for the
    // tests that run after this one.
    SetCanvasResolution(1);
    SetGraphics(saved);
}

TEST_F(TitleMenu, GlassFrameLeavesTheOpenGLCanvasAsItFoundIt) {
    NEED_OPENGL();
    Graphics* saved = CurrentGraphics();
    SetGraphics(platform::NewTargetFor(OpenGLDrawDriver(), 640, 480));
    UseFont(game.font);
    SetBlend(ALPHABLEND);  // as the title's own drawing leaves it
    const Pixmap picture = Noise{777}.canvas();
    DrawPixmap(picture, 0, 0);
    // Confirms that drawing and reading back the picture is exact before any glass is drawn, so a
    // later difference can only come from drawGlass. The noise is opaque, so alpha blending copies
    // it unchanged.
    ASSERT_EQ(GrabPixmap(0, 0, 640, 480)->pixels, picture.pixels);

    // The last two points put the lens centre outside the canvas. The lens and the caption must
    // still be drawn once each, and the part that overlaps the canvas must be restored.
    const float points[][2] = {{320.0f, 240.0f}, {3.0f, 2.0f},     {639.0f, 479.0f},
                               {262.5f, 12.5f},  {-30.0f, 500.0f}, {645.0f, -20.0f}};
    int ticks = 0;
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        game.paddle_x = p[0];
        game.paddle_y = p[1];
        game.ticks = ticks += 23;  // the lens breathes between 0.8 and 1 of its size
        std::vector<DrawCall> calls = record([&] { drawGlass(); });
        int lens = 0, text = 0;
        for (const DrawCall& c : calls) {
            lens += c.kind == DrawCall::Sprite && c.x == p[0] && c.y == p[1] && c.image;
            text += c.kind == DrawCall::Text && c.text == "Kelvorin Alpha";
        }
        EXPECT_EQ(lens, 1);
        EXPECT_EQ(text, 1);
        ASSERT_EQ(GrabPixmap(0, 0, 640, 480)->pixels, picture.pixels);
    }
    SetGraphics(saved);
}

}  // namespace
