#pragma once
// The game started as a player starts it, "Medium" clicked in the first
// title frame, and play scenes laid out on it: for the benchmarks that run
// the game's own frames. Done per benchmark, since each installs its platform.
#include <benchmark/benchmark.h>

#include "balls/ball.h"
#include "core/game_state.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "playfield/level.h"
#include "playfield/tile.h"
#include "shell/frame.h"
#include "shell/startup.h"

// driver: headless, or OpenGL in a real window.
inline void startGame(DrawDriver driver) {
    scripted::Install(driver == OpenGLDrawDriver());
    PinDrawDriver(driver);
    scripted::SetIdleHook([] {
        scripted::SetPointer(276, 295);
        scripted::SetButton(MOUSE_LEFT, true);
    });
    SeedRandom(1);
    startup(false);
    scripted::SetIdleHook(nullptr);
    scripted::SetButton(MOUSE_LEFT, false);
}

// A level at rest with n balls spread over the open field, flying up and out.
inline void setScene(int level, int n) {
    game.tiles = List<Tile>();
    game.balls = List<Ball>();
    game.active_balls = 0;
    game.level = level;
    game.field_top = 44.0f;
    game.field_speed = 0.0f;
    game.field_exiting = 0;
    game.opening_left = 640;
    game.opening_right = 0;
    game.lifes = 1000;  // no game over in the middle of a measurement
    placeLevel(level, 0);
    for (int i = 0; i < n; ++i) {
        float dx = float(i % 7) - 3.0f;
        game.balls.AddLast(Ball::Create(60 + (i * 97) % 520, 300 + (i * 37) % 120, dx, -8.0f));
    }
    scripted::SetPointer(300, 410);
}

// Level 7 with 3 balls drawn and presented each iteration, laid out again every
// 60 frames; each frame is waited for, so the time is the renderer's too.
inline void runPlayFramesGL(benchmark::State& state) {
    setScene(7, 3);
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 60 == 0) {
            state.PauseTiming();
            setScene(7, 3);
            state.ResumeTiming();
        }
        runFrame();
        benchmark::DoNotOptimize(GrabPixmap(320, 240, 1, 1));  // waits for the frame to finish
    }
}
