// Whole game frames on the headless backend, as kelvorin-sim runs them:
// play on a full level with a few or many balls, a cleared level sliding
// out, and a title frame with and without the glass lens.
#include <benchmark/benchmark.h>

#include "play_scene.h"
#include "title/title.h"

namespace {

// Frames of one scene; the scene is laid out again every `period` frames
// (untimed) so the measurement stays on it.
// Reports the share of frames that ran with the field sliding out, and the
// mean numbers of balls and tiles, so a scene that drifted shows.
template <class Scene>
void runScene(benchmark::State& state, int period, Scene scene) {
    startGame(HeadlessDrawDriver());
    scene();
    int frames = 0;
    double exiting = 0, balls = 0, tiles = 0;
    for (auto _ : state) {
        if (++frames % period == 0) {
            state.PauseTiming();
            scene();
            state.ResumeTiming();
        }
        runFrame();
        exiting += game.field_exiting;
        balls += double(game.balls.Count());
        tiles += double(game.tiles.Count());
    }
    double n = double(state.iterations());
    state.counters["exiting"] = exiting / n;
    state.counters["balls"] = balls / n;
    state.counters["tiles"] = tiles / n;
}

void BM_GameFrame_Level7_3Balls(benchmark::State& state) {
    runScene(state, 60, [] { setScene(7, 3); });
}
BENCHMARK(BM_GameFrame_Level7_3Balls)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_Level9_20Balls(benchmark::State& state) {
    runScene(state, 60, [] { setScene(9, 20); });
}
BENCHMARK(BM_GameFrame_Level9_20Balls)->Unit(benchmark::kMicrosecond);

// Every brick of level 5 gone: its pipes slide down and out, the ceiling opens.
void BM_GameFrame_LevelSlidingOut(benchmark::State& state) {
    runScene(state, 200, [] {
        setScene(5, 1);
        game.tiles.Each([](Tile* t) {
            if (countsTowardClear(t->typ)) game.tiles.Remove(t);
        });
    });
}
BENCHMARK(BM_GameFrame_LevelSlidingOut)->Unit(benchmark::kMicrosecond);

// One title frame per iteration: the title's own loop runs, and the timer's
// wait is where the benchmark counts; the last one clicks "Medium".
void BM_TitleFrame(benchmark::State& state) {
    startGame(HeadlessDrawDriver());
    game.raytrace = int(state.range(0));
    scripted::SetButton(MOUSE_LEFT, false);
    scripted::SetPointer(320, 200);
    scripted::SetIdleHook([&state] {
        // Keep the lens where the player would hover, away from the menu.
        if (!state.KeepRunning()) {
            scripted::SetPointer(276, 295);
            scripted::SetButton(MOUSE_LEFT, true);
        }
    });
    titleScreen();
    scripted::SetIdleHook(nullptr);
    state.SetLabel(state.range(0) ? "lens" : "no lens");
}
BENCHMARK(BM_TitleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
