// The level table, level building and the slide from one level to the next.
#include <algorithm>
#include <vector>

#include "playfield/background.h"
#include "playfield/level.h"
#include "playfield/level_table.h"
#include "playfield/playfield.h"
#include "support/game_fixture.h"

namespace {

class LevelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        buildLevelTable();
    }

    // One playing frame as far as the field is concerned: the tile pass, then
    // the playfield pass with its shadow and main drawTiles calls.
    void frame() {
        updateTiles();
        drawPlayfield();
        game.ticks += 10;
    }

    int breakableTiles() {
        int n = 0;
        game.tiles.Each([&](Tile* t) { n += countsTowardClear(t->typ); });
        return n;
    }
};

struct LevelShape {
    int level, rows, to_clear, pipes;
};

TEST_F(LevelTest, TableHoldsFourteenLayoutsAndEmptyPlaceholders) {
    const LevelShape shapes[] = {
        {1, 5, 20, 0},  {2, 6, 16, 0},  {3, 7, 26, 0},  {4, 8, 38, 0},  {5, 5, 70, 0},
        {6, 5, 18, 14}, {7, 5, 89, 1},  {8, 8, 38, 38}, {9, 8, 48, 48}, {10, 8, 22, 0},
        {11, 5, 24, 0}, {12, 8, 34, 0}, {13, 8, 36, 0}, {14, 8, 24, 2},
    };
    ASSERT_EQ(game.levels.size(), 49u);
    for (const LevelShape& s : shapes) {
        SCOPED_TRACE(s.level);
        const std::vector<int>& e = game.levels[s.level];
        ASSERT_EQ(e.size(), std::size_t(1 + 18 * s.rows));
        EXPECT_EQ(e[0], s.rows);
        int clear = 0, pipes = 0;
        for (std::size_t i = 1; i < e.size(); ++i) {
            const int code = e[i];
            if (code == 0) continue;
            // Only the codes the game knows how to build.
            const int placed[] = {kTilePlain,     kTileMagnet, kTileDouble, kTileArmoured,
                                  kTileMultiBall, kTileBrake,  kTileGrowth, kTileSkull};
            EXPECT_TRUE(std::find(std::begin(placed), std::end(placed), code) != std::end(placed) ||
                        isPipePiece(code))
                << code;
            (countsTowardClear(code) ? clear : pipes) += 1;
        }
        EXPECT_EQ(clear, s.to_clear);
        EXPECT_EQ(pipes, s.pipes);
    }
    for (int i : {0, 15, 30, 48}) EXPECT_EQ(game.levels[i], std::vector<int>{0}) << i;
}

TEST_F(LevelTest, PlacingLaysTilesRowByRowOnTheGrid) {
    placeLevel(0, 0);
    EXPECT_EQ(game.tiles.Count(), 0u);  // a placeholder builds nothing

    placeLevel(9, 0);  // its top-left cell is filled
    Tile* first = game.tiles.First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 38.0f);
    EXPECT_EQ(first->y, 66.0f);
    EXPECT_EQ(first->typ, kTileBrake);

    game.tiles = List<Tile>();
    placeLevel(8, 0);  // its bottom-right cell is filled
    std::vector<Tile*> order;
    game.tiles.Each([&](Tile* t) { order.push_back(t); });
    ASSERT_EQ(order.size(), 76u);
    EXPECT_EQ(order.back()->x, 582.0f);
    EXPECT_EQ(order.back()->y, 234.0f);
    EXPECT_EQ(order.back()->typ, kTilePipeTopLeft);
    // Creation order is reading order: drawn and updated top row first, left to right.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [](Tile* a, Tile* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    }));

    // Level 7 fills all 18 columns, flush against the side pipes at 32 and 608.
    game.tiles = List<Tile>();
    placeLevel(7, 0);
    float lo = 1e9f, hi = -1e9f;
    game.tiles.Each([&](Tile* t) {
        lo = std::min(lo, t->x + 10.0f - 16.0f);
        hi = std::max(hi, t->x + 10.0f + 16.0f);
    });
    EXPECT_EQ(lo, 32.0f);
    EXPECT_EQ(hi, 608.0f);
}

TEST_F(LevelTest, NextLevelIsBuiltAScreenHigherAndFourteenWrapsToOne) {
    const struct {
        int from, to;
        std::size_t tiles;
    } cases[] = {{13, 14, 26}, {14, 1, 20}, {1, 2, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        game.level = c.from;
        placeLevel(c.from, 0);
        buildNextLevel();
        EXPECT_EQ(game.level, c.to);
        EXPECT_EQ(game.field_top, -436.0f);
        EXPECT_EQ(game.tiles.Count(), c.tiles);  // the old field is gone
    }
    // Level 2's first tile is cell (2, 7).
    EXPECT_EQ(game.tiles.First()->x, 38.0f + 32.0f * 7.0f);
    EXPECT_EQ(game.tiles.First()->y, 66.0f + 24.0f * 2.0f - 480.0f);
}

TEST_F(LevelTest, ClearedLevelSlidesOutThenTheNextSlidesIn) {
    game.level = 4;
    placeLevel(4, 0);
    game.score = 5000;
    frame();
    EXPECT_EQ(game.field_exiting, 0);
    EXPECT_EQ(game.opening_right, 0);

    game.tiles.Clear();  // the last brick is gone
    int out_frames = 0;
    int left = -1, right = -1;
    while (game.level == 4 && out_frames < 1000) {
        EXPECT_EQ(game.score, 5000);  // the bonus waits for the next level
        frame();
        ++out_frames;
        if (game.level == 4) {
            if (left < 0) left = game.opening_left, right = game.opening_right;
            EXPECT_EQ(game.opening_left, left);  // chosen once per exit
            EXPECT_EQ(game.opening_right, right);
            EXPECT_EQ(game.field_exiting, 1);
        }
    }
    EXPECT_EQ(out_frames, 148);
    EXPECT_EQ(game.level, 5);
    EXPECT_EQ(game.score, 15000);
    EXPECT_NEAR(game.field_speed, 2.96f, 0.01f);
    EXPECT_EQ(game.opening_right, 0);
    EXPECT_EQ(game.field_exiting, 0);
    EXPECT_EQ(breakableTiles(), 70);

    // The new field glides down; the tiles ignore balls while it is fast.
    int in_frames = 0;
    while (game.field_top != 44.0f && in_frames < 1000) {
        EXPECT_LT(game.field_top, 44.0f);
        frame();
        ++in_frames;
    }
    EXPECT_EQ(in_frames, 294);
    EXPECT_EQ(game.field_top, 44.0f);
    EXPECT_EQ(game.field_speed, 0.0f);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(game.back_map[0][c], back_pattern[5]);
    EXPECT_EQ(back_pattern[5], 2);

    // Ridden in with the field, the tiles settle a few pixels above their resting cells.
    const float settle = game.tiles.First()->y - 66.0f;
    EXPECT_LT(settle, 0.0f);
    EXPECT_GT(settle, -8.0f);
    const float y_before = game.tiles.First()->y;
    frame();
    EXPECT_EQ(game.tiles.First()->y, y_before);  // and stay there
    EXPECT_EQ(game.score, 15000);
}

TEST_F(LevelTest, WaitsForALooseTokenBeforeExiting) {
    placeLevel(1, 0);
    game.tiles.Clear();
    game.paddle_x = 320.0f;
    game.paddle_y = 440.0f;
    Tile* token = game.tiles.AddLast(Tile::Create(300, 200, 0, kTileToken));
    token->state = 1;
    frame();
    EXPECT_EQ(game.field_exiting, 0);  // still falling: the field waits
    game.tiles.Remove(token);
    frame();
    EXPECT_EQ(game.field_exiting, 1);
}

TEST_F(LevelTest, OpeningIsAtLeast100WideWithin30And600) {
    int narrowest = 1000, leftmost = 1000, rightmost = 0;
    for (int i = 0; i < 500; ++i) {
        game.opening_right = 0;
        game.field_top = 44.0f;
        levelExitStep();
        const int l = game.opening_left, r = game.opening_right;
        EXPECT_FLOAT_EQ(game.opening_grow, float(l) / float(r));
        narrowest = std::min(narrowest, r - l);
        leftmost = std::min(leftmost, l);
        rightmost = std::max(rightmost, r);
        levelExitStep();  // a later step of the same exit keeps the bounds
        EXPECT_EQ(game.opening_left, l);
        EXPECT_EQ(game.opening_right, r);
    }
    EXPECT_GE(narrowest, 100);
    EXPECT_GE(leftmost, 30);
    EXPECT_LE(rightmost, 600);
}

TEST_F(LevelTest, FieldClearedWhileSlidingInKeepsMovingAndExits) {
    game.level = 3;
    buildNextLevel();  // level 4 up above the screen
    game.field_speed = 0.2f;
    game.tiles.Clear();  // cleared before it arrived
    float fastest = 0.0f;
    int frames = 0;
    while (game.field_top < 44.0f && frames < 2000) {
        frame();
        ++frames;
        fastest = std::max(fastest, game.field_speed);
    }
    ASSERT_LT(frames, 2000);
    // Entry and exit pull against each other: the speed settles near 1.67
    // instead of dying away, so the field does arrive, and goes straight on out.
    EXPECT_GT(fastest, 1.0f);
    EXPECT_LT(fastest, 1.67f);
    EXPECT_EQ(game.field_exiting, 1);
    EXPECT_EQ(game.level, 4);
}

TEST_F(LevelTest, BackgroundMapShiftsOncePerWrapOf128) {
    for (int c = 0; c < 6; ++c) game.back_map[0][c] = 3;
    // Standing still: no shift.
    drawBackMap(100.0f);
    drawBackMap(100.0f);
    EXPECT_EQ(game.back_map[1][0], 0);
    // Across 128: one shift, the top row spreads down one row.
    drawBackMap(127.5f);
    drawBackMap(130.0f);
    EXPECT_EQ(game.back_map[1][0], 3);
    EXPECT_EQ(game.back_map[2][0], 0);
    drawBackMap(200.0f);
    drawBackMap(255.0f);
    EXPECT_EQ(game.back_map[2][0], 0);
    drawBackMap(257.0f);
    EXPECT_EQ(game.back_map[2][0], 3);
    EXPECT_EQ(game.back_map[3][0], 0);
    EXPECT_EQ(game.back_scroll_prev, 1.0f);

    // A negative scroll keeps its sign: the map is drawn higher.
    std::vector<DrawCall> calls = record([&] { drawBackMap(-20.0f); });
    ASSERT_EQ(calls.size(), 36u);
    EXPECT_EQ(calls[0].y, -20.0f - 128.0f);
    EXPECT_EQ(calls[35].x, 640.0f);
    EXPECT_EQ(calls[35].y, 5.0f * 128.0f - 20.0f - 128.0f);
}

TEST_F(LevelTest, PlayfieldAtRestDoesNotScroll) {
    placeLevel(1, 0);
    game.back_scroll_prev = -500.0f;
    for (int c = 0; c < 6; ++c) game.back_map[0][c] = 2;
    frame();
    frame();
    EXPECT_EQ(game.back_scroll, 0.0f);
    EXPECT_EQ(game.back_map[1][0], 0);
}

TEST_F(LevelTest, OpeningCapsuleGrowsRightAndStopsGlowingWhenFull) {
    std::vector<DrawCall> calls;
    const ImagePtr& pipes = game.img_pipes;
    auto glowDrawn = [&] {
        return std::any_of(calls.begin(), calls.end(), [&](const DrawCall& c) {
            return c.image == pipes.get() && c.frame == 7;
        });
    };

    // No opening: no capsule, and the growth does not move.
    game.opening_grow = 0.3f;
    calls = record([] { drawPipeFrame(16, 16.0f, 640.0f, 0.0f); });
    EXPECT_EQ(calls.size(), 2u * 15u + 18u + 2u);
    EXPECT_EQ(game.opening_grow, 0.3f);

    game.opening_grow = 200.0f / 400.0f;
    calls = record([] { drawPipeFrame(16, 16.0f, 200.0f, 400.0f); });
    EXPECT_TRUE(glowDrawn());
    const DrawCall& right_end = calls[calls.size() - 2];
    EXPECT_EQ(right_end.frame, 6);
    EXPECT_FLOAT_EQ(right_end.x, 400.0f * 0.505f);

    for (int i = 0; i < 200; ++i) drawPipeFrame(16, 16.0f, 200.0f, 400.0f);
    EXPECT_EQ(game.opening_grow, 1.0f);
    calls = record([] { drawPipeFrame(16, 16.0f, 200.0f, 400.0f); });
    EXPECT_FALSE(glowDrawn());
    EXPECT_EQ(calls.back().frame, 6);
    EXPECT_EQ(calls.back().x, 400.0f);
}

TEST_F(LevelTest, CaptionShowsTheLevelAndRidesWithTheField) {
    game.level = 12;
    game.field_top = 44.0f;
    std::vector<DrawCall> calls = record([&] { drawPlayfield(); });
    std::vector<DrawCall> texts;
    for (const DrawCall& c : calls)
        if (c.kind == DrawCall::Text) texts.push_back(c);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Level 12");
    EXPECT_EQ(texts[0].x, 273.0f);
    EXPECT_EQ(texts[0].y, 44.0f + 381.0f);
    EXPECT_NEAR(texts[0].state.alpha, 0.158f, 0.001f);
    EXPECT_NEAR(texts[1].state.alpha, 0.358f, 0.001f);
    EXPECT_EQ(texts[1].state.r, 0);
    EXPECT_EQ(texts[0].state.sx, 2.0f);
}

}  // namespace
