// What a frame puts on the canvas outside the HUD text and the tiles: the
// game-over caption, the title's wordmark, lens, labels and canvas, the
// playfield's background and balls, the ropes' shading and the side gauges.
// Each scene records one frame at a fixed clock and checks a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balls/ball.h"
#include "balls/spring.h"
#include "playfield/playfield.h"
#include "support/play_fixture.h"
#include "title/title.h"

namespace {

std::vector<DrawCall> only(const std::vector<DrawCall>& calls, DrawCall::Kind kind,
                           const Image* image = nullptr) {
    std::vector<DrawCall> out;
    for (const DrawCall& d : calls)
        if (d.kind == kind && (image == nullptr || d.image == image)) out.push_back(d);
    return out;
}

// The match is on the whole string, and repeats are kept in drawing order. A label with a shadow
// therefore gives five entries with the visible text at index 4, while plain text gives one.
std::vector<DrawCall> texts(const std::vector<DrawCall>& calls, const std::string& text) {
    std::vector<DrawCall> out;
    for (const DrawCall& d : calls)
        if (d.kind == DrawCall::Text && d.text == text) out.push_back(d);
    return out;
}

// The calls of the first presented frame.
std::vector<DrawCall> firstFrame(const std::vector<DrawCall>& calls) {
    std::vector<DrawCall> out;
    for (const DrawCall& d : calls) {
        // The Flip itself is left out, and a recording without one comes back whole.
        if (d.kind == DrawCall::Flip) break;
        out.push_back(d);
    }
    return out;
}

// Gives the rope tests access to single nodes. It relies on game.springs holding both ropes in one
// list, the left rope first, each with rope_len + 2 nodes running from paddle to wall.
class DrawnFrame : public PlayFixture {
protected:
    // Node i of a rope: 0 its paddle node, rope_len + 1 its wall node.
    spring* node(bool left, int i) {
        spring* n = game.springs.First();
        // The right rope starts after all of the left one: with a rope_len of 10, node(false, 0)
        // skips 12 nodes. An i above rope_len + 1 would run from the left rope into the right one,
        // or off the end of the list.
        const int skip = (left ? 0 : game.rope_len + 2) + i;
        for (int k = 0; k < skip; ++k) n = game.springs.After(n);
        return n;
    }
    // Lays each rope out as a straight line from its paddle end toward its
    // wall, 12 pixels out and `fall` pixels down per link.
    void layRopes(float left_x, float right_x, float y, float left_fall, float right_fall) {
        // The bound is inclusive because the paddle and wall nodes are laid too: rope_len + 2
        // nodes make rope_len + 1 links. Node 0 lands exactly on the given paddle end.
        for (int i = 0; i <= game.rope_len + 1; ++i) {
            spring* l = node(true, i);
            l->x = left_x - 12.0f * float(i);
            l->y = y + left_fall * float(i);
            spring* r = node(false, i);
            r->x = right_x + 12.0f * float(i);
            r->y = y + right_fall * float(i);
        }
    }
};

// Angles are in degrees. The stretch is 1.5 + 0.5 sin(t4): at 120 ticks t4 is 30, giving 1.75. The
// same sine moves the caption 6 pixels and the wordmark 2 pixels to the left, so x goes from 240
// to 237 and from 300 to 299. The bob is 10 sin(t5) for the caption and 2 sin(t5) for the
// wordmark: t5 is 24, adding 4.067 and 0.813.
TEST_F(DrawnFrame, GameOverCaptionStretchesBobsAndFollowsThePointer) {
    struct Row {
        int ticks;
        float scale_x;         // "Game Over" stretch
        float text_x, text_y;  // with the pointer at (100, 50)
        float mark_x, mark_y;  // wordmark centre
    };
    // t4 = ticks div 4, t5 = ticks div 5; the caption and the wordmark follow
    // a tenth of the pointer.
    const Row rows[] = {
        {0, 1.5f, 240.0f, 205.0f, 300.0f, 155.0f},
        {120, 1.75f, 237.0f, 209.06737f, 299.0f, 155.81347f},
        {360, 2.0f, 234.0f, 214.51057f, 298.0f, 156.90211f},
        {1080, 1.0f, 246.0f, 199.12215f, 302.0f, 153.82443f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ticks);
        startGame(1);
        game.lifes = 0;
        // Set after startGame, so the row's clock holds whatever the start did to it.
        game.ticks = r.ticks;
        scripted::SetPointer(100, 50);
        const std::vector<DrawCall> calls = record(gameOverFrame);

        const std::vector<DrawCall> caption = texts(calls, "Game Over");
        // ASSERT leaves the test here, before the indexing below could read an empty vector.
        ASSERT_EQ(caption.size(), 1u);
        EXPECT_NEAR(caption[0].state.sx, r.scale_x, 1e-5f);
        // The stretch is horizontal only; the height keeps its scale on every row.
        EXPECT_EQ(caption[0].state.sy, 1.5f);
        EXPECT_NEAR(caption[0].x, r.text_x, 1e-3f);
        EXPECT_NEAR(caption[0].y, r.text_y, 1e-3f);
        EXPECT_EQ(caption[0].state.alpha, 1.0f);
        EXPECT_EQ(caption[0].state.r, 200);
        EXPECT_EQ(caption[0].state.g, 180);
        EXPECT_EQ(caption[0].state.b, 190);

        const std::vector<DrawCall> mark = only(calls, DrawCall::Sprite, game.img_title.get());
        ASSERT_EQ(mark.size(), 1u);
        EXPECT_NEAR(mark[0].x, r.mark_x, 1e-3f);
        EXPECT_NEAR(mark[0].y, r.mark_y, 1e-3f);
        // The caption's changing scale must not carry over to the wordmark.
        EXPECT_EQ(mark[0].state.sx, 1.0f);

        const std::vector<DrawCall> prompt = texts(calls, "mouse:title  escape:quit");
        ASSERT_EQ(prompt.size(), 1u);
        // Unlike the caption, the prompt neither bobs nor follows the pointer, so the same exact
        // position holds for all rows.
        EXPECT_EQ(prompt[0].x, 220.0f);
        EXPECT_EQ(prompt[0].y, 290.0f);
        EXPECT_EQ(prompt[0].state.sx, 1.0f);

        // The last picture of play fades under two faint background layers
        // and a fainter dark red wash.
        const std::vector<DrawCall> layers = only(calls, DrawCall::Tile);
        ASSERT_EQ(layers.size(), 2u);
        // Order matters here: backs[1] goes down first and backs[0] is blended over it.
        EXPECT_EQ(layers[0].image, game.backs[1].get());
        EXPECT_EQ(layers[1].image, game.backs[0].get());
        for (const DrawCall& d : layers) {
            EXPECT_FLOAT_EQ(d.state.alpha, 0.2f);
            EXPECT_EQ(d.state.blend, ALPHABLEND);
        }
        // Only the ratio is checked: the upper layer is scrolled 1.2 times as far as the lower,
        // whatever the clock.
        EXPECT_FLOAT_EQ(layers[1].y, layers[0].y * 1.2f);
        const std::vector<DrawCall> wash = only(calls, DrawCall::Rect);
        ASSERT_EQ(wash.size(), 1u);
        EXPECT_FLOAT_EQ(wash[0].state.alpha, 0.02f);
        EXPECT_EQ(wash[0].state.r, 50);
        EXPECT_EQ(wash[0].state.g, 0);
        EXPECT_EQ(wash[0].state.b, 0);
        EXPECT_EQ(wash[0].x2, 640.0f);
        EXPECT_EQ(wash[0].y2, 480.0f);
    }
}

TEST_F(DrawnFrame, TitleWordmarkLensAndBackgroundPulseWithTheClock) {
    struct Row {
        int ticks;  // before the frame; the lens is drawn after the +5
        int raytrace;
        float lens_sx, lens_sy;
        float mark_sx, mark_x, mark_y;  // pointer at (320, 400)
        float back_alpha;
    };
    const Row rows[] = {
        {495, 0, 0.95f, 0.82339556f, 0.84193353f, 320.32266f, 241.97538f, 0.63703182f},
        {495, 1, 0.95f, 0.82339556f, 0.84193353f, 320.32266f, 241.97538f, 0.63703182f},
        {1795, 0, 0.95877853f, 1.0f, 0.84996954f, 320.00122f, 239.96510f, 0.50261786f},
        {1795, 1, 0.95877853f, 1.0f, 0.84996954f, 320.00122f, 239.96510f, 0.50261786f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ticks << " raytrace " << r.raytrace);
        resetGameState();
        game.raytrace = r.raytrace;
        // Pointer and clock are set from the callback at n 0, after resetGameState and once the
        // title is running, so the first frame starts from the row's values.
        const std::vector<DrawCall> frame = firstFrame(recordTitle(
            [&](int n) {
                if (n != 0) return;
                scripted::SetPointer(320, 400);
                game.ticks = r.ticks;
            },
            1));
        ASSERT_FALSE(frame.empty());

        // The lens is the last picture before the frame is shown.
        const std::vector<DrawCall> sprites = only(frame, DrawCall::Sprite);
        // Calling back() on an empty vector is undefined, hence the ASSERT.
        ASSERT_FALSE(sprites.empty());
        const DrawCall& lens = sprites.back();
        // The picture is pinned only without raytracing; with it, just the lens's position and
        // scale are checked, and these must be the same in both modes.
        if (r.raytrace == 0) EXPECT_EQ(lens.image, game.img_glass_alter.get());
        EXPECT_EQ(lens.x, 320.0f);
        EXPECT_EQ(lens.y, 400.0f);
        EXPECT_NEAR(lens.state.sx, r.lens_sx, 1e-5f);
        EXPECT_NEAR(lens.state.sy, r.lens_sy, 1e-5f);

        const std::vector<DrawCall> mark = only(frame, DrawCall::Sprite, game.img_title.get());
        ASSERT_EQ(mark.size(), 1u);
        EXPECT_NEAR(mark[0].state.sx, r.mark_sx, 1e-5f);
        EXPECT_EQ(mark[0].state.sy, 1.0f);
        EXPECT_NEAR(mark[0].x, r.mark_x, 1e-3f);
        EXPECT_NEAR(mark[0].y, r.mark_y, 1e-3f);

        const std::vector<DrawCall> back = only(frame, DrawCall::Tile, game.backs[0].get());
        ASSERT_EQ(back.size(), 1u);
        EXPECT_NEAR(back[0].state.alpha, r.back_alpha, 1e-6f);
        // Integer division, and the row at 1795 tells the two clocks apart: 1795 div 15 is 119,
        // while 1800 would give 120.
        EXPECT_EQ(back[0].y, float(r.ticks / 15));
    }
}

TEST_F(DrawnFrame, CanvasStaysSixFortyByFourEightyOnTitleAndInPlay) {
    for (bool title : {false, true}) {
        SCOPED_TRACE(title ? "title" : "play");
        // Something stretched it; the next frame puts it back.
        SetShape(game.canvas, 0, 0, 700, 500);
        if (title) {
            runTitle([](int) { scripted::SetPointer(320, 400); }, 1);
            KeyPresses(KEY_ESCAPE);  // the Escape that ended the title
        } else {
            startGame(1);
            runFrame();
        }
        EXPECT_EQ(GadgetWidth(game.canvas), 640);
        EXPECT_EQ(GadgetHeight(game.canvas), 480);
    }
}

TEST_F(DrawnFrame, LabelsHaveAFourfoldShadowDownRightAndTheTextUpLeft) {
    struct Row {
        const char* text;
        int x, y;
        float alpha;
        int r, g, b;
    };
    const Row rows[] = {
        {"left click: magnet", 200, 330, 0.25f, 200, 180, 190},
        {"Easy", 190, 290, 1.0f, 255, 255, 255},
        {"x", -3, 0, 0.6f, 10, 20, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        SetColor(1, 2, 3);
        const std::vector<DrawCall> calls =
            record([&] { drawLabel(r.text, r.x, r.y, r.alpha, r.r, r.g, r.b); });
        const std::vector<DrawCall> t = only(calls, DrawCall::Text);
        ASSERT_EQ(t.size(), 5u);
        const float shadow[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(t[i].text, r.text);
            EXPECT_EQ(t[i].x, float(r.x) + shadow[i][0]);
            EXPECT_EQ(t[i].y, float(r.y) + shadow[i][1]);
            EXPECT_FLOAT_EQ(t[i].state.alpha, 0.1f);
            EXPECT_EQ(t[i].state.r + t[i].state.g + t[i].state.b, 0);
            EXPECT_FLOAT_EQ(t[i].state.sx, 1.05f);
            EXPECT_FLOAT_EQ(t[i].state.sy, 1.05f);
        }
        EXPECT_EQ(t[4].x, float(r.x - 1));
        EXPECT_EQ(t[4].y, float(r.y - 1));
        EXPECT_FLOAT_EQ(t[4].state.alpha, r.alpha);
        EXPECT_EQ(t[4].state.r, r.r);
        EXPECT_EQ(t[4].state.g, r.g);
        EXPECT_EQ(t[4].state.b, r.b);
        EXPECT_EQ(t[4].state.sx, 1.0f);
        const DrawState& after = CurrentDrawState();
        EXPECT_EQ(after.r, 200);
        EXPECT_EQ(after.g, 180);
        EXPECT_EQ(after.b, 190);
    }
}

// The item under the pointer is drawn as a full label, like the help lines, so it gives five
// texts; the other items give one. The count is what tells the two looks apart.
TEST_F(DrawnFrame, TitleHelpLinesAndMenuAreLabelledWhereTheyBelong) {
    const std::vector<DrawCall> frame = firstFrame(recordTitle(
        [&](int n) {
            if (n != 0) return;
            scripted::SetPointer(200, 295);  // over "Easy", button up
        },
        1));
    struct Row {
        const char* text;
        int x, y;
        float alpha;
        int r;
    };
    const Row rows[] = {
        {"Easy", 190, 290, 1.0f, 255},
        {"left click: magnet", 200, 330, 0.25f, 200},
        {"right click: brake", 200, 350, 0.25f, 200},
        {"p: pause", 200, 370, 0.25f, 200},
        {"escape: quit", 200, 410, 0.25f, 200},
        {"f: toogle fullscreen", 200, 430, 0.25f, 200},
        {"r: toogle raytrace", 200, 450, 0.25f, 200},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const std::vector<DrawCall> t = texts(frame, r.text);
        ASSERT_EQ(t.size(), 5u);
        // Indexes 0 and 3 are the nearest and farthest shadow copies; checking these two and the
        // text is enough to fix the anchor.
        EXPECT_EQ(t[0].x, float(r.x + 1));
        EXPECT_EQ(t[0].y, float(r.y + 1));
        EXPECT_EQ(t[3].x, float(r.x + 2));
        EXPECT_EQ(t[3].y, float(r.y + 2));
        EXPECT_EQ(t[4].x, float(r.x - 1));
        EXPECT_EQ(t[4].y, float(r.y - 1));
        EXPECT_FLOAT_EQ(t[4].state.alpha, r.alpha);
        EXPECT_EQ(t[4].state.r, r.r);
    }
    // Items away from the pointer: one faint text at their anchor.
    for (const char* item : {"Medium", "quab mode", "Hard", "Expert"}) {
        SCOPED_TRACE(item);
        const std::vector<DrawCall> t = texts(frame, item);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_FLOAT_EQ(t[0].state.alpha, 0.25f);
        EXPECT_EQ(t[0].state.r, 200);
    }
}

// The division drops the remainder, so 1200 and 1219 both give 60 degrees and 0.5 + 0.15 * 0.5 =
// 0.575. At 3600 the angle is 180 and the alpha reaches its low of 0.35.
TEST_F(DrawnFrame, PlayBackgroundMapBreathesWithTheClock) {
    struct Row {
        int ticks;
        float alpha;  // 0.5 + 0.15 cos(ticks div 20)
    };
    const Row rows[] = {
        {0, 0.65f}, {1200, 0.575f}, {1219, 0.575f}, {1800, 0.5f}, {2400, 0.425f}, {3600, 0.35f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ticks);
        startGame(1);
        game.ticks = r.ticks;
        const std::vector<DrawCall> calls = record(drawPlayfield);
        std::vector<DrawCall> map;
        // A sprite is added once for each background image it matches, so the count below needs
        // the entries of game.backs to be different images.
        for (const DrawCall& d : only(calls, DrawCall::Sprite))
            for (const ImagePtr& back : game.backs)
                if (d.image == back.get()) map.push_back(d);
        // Without this count an empty map would pass the loop below unchecked.
        ASSERT_EQ(map.size(), 36u);
        for (const DrawCall& d : map) {
            EXPECT_NEAR(d.state.alpha, r.alpha, 1e-6f);
            EXPECT_EQ(d.state.blend, ALPHABLEND);
        }
    }
}

TEST_F(DrawnFrame, BallsAreDrawnWhereTheyCollideWithShadowsDownRight) {
    struct Row {
        float x, y, size;
    };
    const Row rows[] = {{300.5f, 200.25f, 1.0f}, {27.0f, 45.0f, 1.25f}, {613.75f, 300.0f, 1.5f}};
    startGame(1);
    game.balls.Clear();
    for (const Row& r : rows) {
        Ball* b = game.balls.AddLast(Ball::Create(0, 0, 0.0f, 0.0f));
        b->x = r.x;
        b->y = r.y;
        b->size = r.size;
    }
    const std::vector<DrawCall> balls =
        only(record(drawPlayfield), DrawCall::Sprite, game.img_ball.get());
    ASSERT_EQ(balls.size(), 6u);  // shadow pass, then main pass
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DrawCall& shadow = balls[i];
        const DrawCall& ball = balls[i + 3];
        EXPECT_EQ(ball.x, rows[i].x);
        EXPECT_EQ(ball.y, rows[i].y);
        EXPECT_EQ(shadow.x, rows[i].x + 5.0f);
        EXPECT_EQ(shadow.y, rows[i].y + 5.0f);
        EXPECT_EQ(ball.frame, 0);
        EXPECT_EQ(shadow.frame, 0);  // the ball's one picture, in black
        EXPECT_EQ(ball.state.sx, rows[i].size);
        EXPECT_EQ(shadow.state.sx, rows[i].size);
        EXPECT_EQ(shadow.state.r + shadow.state.g + shadow.state.b, 0);
    }
}

TEST_F(DrawnFrame, RopeShadeFollowsTheSlopeOnScreenTheSameWayOnBothSides) {
    // The shade is 1 - |(y of the link's right end - y of its left end) / 12
    // + 0.3|, times (100, 90, 80). A rope falling away from the paddle falls
    // leftward on the left and rightward on the right.
    struct Row {
        float left_fall, right_fall;  // per link, away from the paddle
        int left_r, left_g, left_b;
        int right_r, right_g, right_b;
    };
    const Row rows[] = {
        {6.0f, 6.0f, 80, 72, 64, 20, 18, 16},  {-6.0f, -6.0f, 20, 18, 16, 80, 72, 64},
        {3.0f, -3.0f, 95, 85, 76, 95, 85, 76}, {-3.0f, 3.0f, 45, 40, 36, 45, 40, 36},
        {6.0f, -6.0f, 80, 72, 64, 80, 72, 64},
    };
    for (bool title : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message()
                         << (title ? "title " : "play ") << r.left_fall << " " << r.right_fall);
            std::vector<DrawCall> calls;
            startGame(1);
            if (title) {
                game.raytrace = 0;
                calls = firstFrame(recordTitle(
                    [&](int n) {
                        if (n != 0) return;
                        scripted::SetPointer(320, 200);
                        const float half = 32.0f * game.paddle_scale;
                        layRopes(320.0f - half, 320.0f + half, 200.0f, r.left_fall, r.right_fall);
                    },
                    1));
            } else {
                game.paddle_x = 320.0f;
                game.paddle_y = 200.0f;
                layRopes(288.0f, 352.0f, 200.0f, r.left_fall, r.right_fall);
                calls = record(drawSprings);
            }
            std::vector<DrawCall> lines;
            for (const DrawCall& d : only(calls, DrawCall::Line))
                if (d.state.alpha == 0.5f) lines.push_back(d);
            ASSERT_EQ(lines.size(), 2u * std::size_t(game.rope_len + 1));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const bool left = i <= std::size_t(game.rope_len);
                SCOPED_TRACE(testing::Message() << (left ? "left link " : "right link ") << i);
                EXPECT_NEAR(lines[i].state.r, left ? r.left_r : r.right_r, 1);
                EXPECT_NEAR(lines[i].state.g, left ? r.left_g : r.right_g, 1);
                EXPECT_NEAR(lines[i].state.b, left ? r.left_b : r.right_b, 1);
            }
        }
    }
}

// At 90 ticks the sine is 1, so a dragging right gauge gets 70 + 60 + 100 = 230 red, 200 + 20 -
// 150 = 70 green and 45 blue. 450 is a full turn later and gives the same. With a drag of 0 or 1
// the channels stay between 10 and 245, so no clamping comes into play.
TEST_F(DrawnFrame, SideGaugesGlowBlueWhileBouncingAndOrangeWhileDragging) {
    struct Row {
        int ticks;
        int left_drag, right_drag;
        int left_r, left_g, left_b;
        int right_r, right_g, right_b;
    };
    // Red 70 + 60 sin(ticks) + 100 drag, green 200 + 20 sin(ticks) - 150 drag,
    // blue 245 - 200 drag.
    const Row rows[] = {
        {0, 0, 0, 70, 200, 245, 70, 200, 245},
        {90, 0, 1, 130, 220, 245, 230, 70, 45},
        {270, 1, 0, 110, 30, 45, 10, 180, 245},
        {450, 1, 1, 230, 70, 45, 230, 70, 45},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ticks);
        game.ticks = r.ticks;
        game.left_rope_drag = r.left_drag;
        game.right_rope_drag = r.right_drag;
        // Unequal charges catch swapped gauges: the alpha is 0.2 plus a hundredth of the charge,
        // so 40 gives 0.6 and 70 gives 0.9.
        game.left_rope_charge = 40.0f;
        game.right_rope_charge = 70.0f;
        std::vector<DrawCall> gauges;
        // Only energy pictures turned by 90 degrees count as side gauges. The filtered vector is
        // returned by value and lives as long as the loop, even though the recording it was copied
        // from is already gone.
        for (const DrawCall& d : only(record(drawHud), DrawCall::Sprite, game.img_energy.get()))
            if (d.state.angle == 90.0f) gauges.push_back(d);
        ASSERT_EQ(gauges.size(), 2u);
        EXPECT_EQ(gauges[0].state.r, r.left_r);
        EXPECT_EQ(gauges[0].state.g, r.left_g);
        EXPECT_EQ(gauges[0].state.b, r.left_b);
        EXPECT_EQ(gauges[1].state.r, r.right_r);
        EXPECT_EQ(gauges[1].state.g, r.right_g);
        EXPECT_EQ(gauges[1].state.b, r.right_b);
        EXPECT_FLOAT_EQ(gauges[0].state.alpha, 0.6f);
        EXPECT_FLOAT_EQ(gauges[1].state.alpha, 0.9f);
        EXPECT_FLOAT_EQ(gauges[0].state.sy, 0.8f);
    }
}

}  // namespace
