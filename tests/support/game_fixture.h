#pragma once
// A clean game for one test: scripted platform, headless drawing layer,
// every medium loaded once per test binary, game state at its start values,
// collision layers empty and the draw state at its defaults.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "shell/game_state.h"
#include "shell/media.h"
#include "headless_game.h"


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
};
