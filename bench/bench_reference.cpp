// The game's OpenGL frame beside the leanest replay of the very same draw
// calls (reference/draw_reference.h), interleaved frame by frame in one run,
// on busy play frames and a title frame with the glass lens, at canvas
// resolutions 1 to 4. Run by scripts/bench-reference; skipped without a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "draw/draw_internal.h"
#include "play_scene.h"
#include "reference/draw_reference.h"
#include "title/title.h"
#include "window/window_link.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Waits for the canvas to be finished, as the reference does for its own.
void finishCanvas() { benchmark::DoNotOptimize(GrabPixmap(320, 240, 1, 1)); }

bool startGameGL(int k) {
    if (!platform::EnsureGLContext() || !platform::OpenGLRenderer()) return false;
    SetCanvasResolution(k);
    startGame(OpenGLDrawDriver());
    return true;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& game_ms,
            const std::vector<double>& ref_ms, const platform::ReferenceFrame* ref) {
    const double g = median(game_ms), r = median(ref_ms);
    state.counters["game_ms"] = g;
    state.counters["ref_ms"] = r;
    state.counters["ratio"] = r > 0 ? g / r : 0;
    if (ref) {
        state.counters["quads"] = ref->Quads();
        state.counters["ref_batches"] = ref->Batches();
    }
}

// Play: level 7 with 3 balls or level 9 with 20, laid out again every 60 frames.
void BM_PlayBesideReference(benchmark::State& state) {
    const int level = int(state.range(0)), balls = level == 7 ? 3 : 20, k = int(state.range(1));
    if (!startGameGL(k)) {
        state.SkipWithError("no display or no usable OpenGL");
        return;
    }
    setScene(level, balls);
    for (int i = 0; i < 30; ++i) runFrame();  // textures up, balls spread
    std::vector<DrawCall> calls;
    SetDrawRecorder(&calls);
    runFrame();
    SetDrawRecorder(nullptr);
    auto ref = platform::ReferenceFrame::Build(calls, k);
    if (!ref) {
        state.SkipWithError("no reference");
        return;
    }
    ref->Draw();
    platform::ForgetGLState();
    std::vector<double> game_ms, ref_ms;
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 60 == 0) setScene(level, balls);
        auto t0 = Clock::now();
        runFrame();
        finishCanvas();
        const double g = msSince(t0);
        auto t1 = Clock::now();
        ref->Draw();
        const double r = msSince(t1);
        platform::ForgetGLState();
        game_ms.push_back(g);
        ref_ms.push_back(r);
        state.SetIterationTime(g / 1000.0);
    }
    report(state, game_ms, ref_ms, ref.get());
    state.SetLabel("level " + std::to_string(level) + ", k " + std::to_string(k));
    ref.reset();
    SetCanvasResolution(1);
}
BENCHMARK(BM_PlayBesideReference)
    ->ArgsProduct({{7, 9}, {1, 2, 3, 4}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The title with the glass lens: a title frame is what runs between two
// waits for the timer; the reference frame runs inside the wait.
void BM_TitleBesideReference(benchmark::State& state) {
    const int k = int(state.range(0));
    if (!startGameGL(k)) {
        state.SkipWithError("no display or no usable OpenGL");
        return;
    }
    game.raytrace = 1;
    scripted::SetButton(MOUSE_LEFT, false);
    scripted::SetPointer(330, 150);
    std::vector<DrawCall> calls;
    std::unique_ptr<platform::ReferenceFrame> ref;
    std::vector<double> game_ms, ref_ms;
    int waits = 0;
    bool leaving = false;
    Clock::time_point frame_start;
    scripted::SetIdleHook([&] {
        if (leaving) return;
        ++waits;
        if (waits == 20) SetDrawRecorder(&calls);
        if (waits == 21) {
            SetDrawRecorder(nullptr);
            ref = platform::ReferenceFrame::Build(calls, k);
            if (ref) ref->Draw();
            platform::ForgetGLState();
        }
        if (waits > 22 && ref) {
            finishCanvas();
            const double g = msSince(frame_start);
            auto t1 = Clock::now();
            ref->Draw();
            ref_ms.push_back(msSince(t1));
            platform::ForgetGLState();
            game_ms.push_back(g);
            state.SetIterationTime(g / 1000.0);
        }
        if (waits > 21 && (!ref || !state.KeepRunning())) {
            leaving = true;
            scripted::SetPointer(276, 295);
            scripted::SetButton(MOUSE_LEFT, true);
            return;
        }
        frame_start = Clock::now();
    });
    titleScreen();
    scripted::SetIdleHook(nullptr);
    scripted::SetButton(MOUSE_LEFT, false);
    report(state, game_ms, ref_ms, ref.get());
    state.SetLabel("title with lens, k " + std::to_string(k));
    ref.reset();
    SetCanvasResolution(1);
}
BENCHMARK(BM_TitleBesideReference)
    ->DenseRange(1, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
