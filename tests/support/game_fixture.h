#pragma once
// A clean game for one test: scripted platform, headless drawing layer,
// every medium loaded once per test binary, game state at its start values,
// collision layers empty and the draw state at its defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "balls/ball.h"
#include "balls/pixies.h"
#include "balls/spring.h"

#include "core/game_state.h"
#include "core/media.h"
#include "draw_record.h"
#include "headless_game.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "playfield/tile.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bringUpHeadlessGame();
        resetGameState();
        SeedRandom(12345);
        ClearCollisionLayers(0);
        SetColor(255, 255, 255);
        SetAlpha(1.0f);
        SetBlend(ALPHABLEND);
        SetDrawScale(1.0f, 1.0f);
        SetDrawAngle(0.0f);
        SetLineWidth(1.0f);
    }
    void TearDown() override { SetDrawRecorder(nullptr); }

    // A tile in place, drawn once so that it collides where it is seen.
    Tile* place(int typ, int x = 200, int y = 150) {
        Tile* t = game.tiles.AddLast(Tile::Create(x, y, 0, typ));
        t->Draw(10, 10, 0);
        return t;
    }
    // A loose piece last seen at (sx, sy).
    Tile* loose(int typ, float sx, float sy) {
        Tile* t = game.tiles.AddLast(Tile::Create(int(sx) - 10, int(sy) - 10, 0, typ));
        t->state = 1;
        t->tmpx = sx;
        t->tmpy = sy;
        return t;
    }
    // A ball at (x, y) moving by (dx, dy) at that speed.
    Ball* ball(float x, float y, float dx, float dy) {
        Ball* b = game.balls.AddLast(Ball::Create(int(x), int(y), dx, dy));
        b->x = x;
        b->y = y;
        b->ballspeed = std::sqrt(dx * dx + dy * dy);
        return b;
    }
};
