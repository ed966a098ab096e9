// What showing the canvas costs at each window size: the play frame of
// level 7 with three balls, drawn at canvas resolution 1 and presented in a
// real window (llvmpipe under Xvfb in CI) of that client size. Ways of
// showing it: 0 fitted (the default, area-filtered), 1 fitted with bilinear
// alone, 2 whole scales,
// 3 fullscreen on the 1024 x 768 desktop of the scripted platform (the
// picture a 1366 x 768 screen shows), 4 that fullscreen with bilinear alone,
// as it was shown before. Skipped without a display.
#include <benchmark/benchmark.h>

#include "draw/draw_internal.h"
#include "play_scene.h"
#include "window/window_link.h"

namespace {

void BM_PresentPlayFrame(benchmark::State& state) {
    if (!platform::EnsureGLContext() || !platform::OpenGLRenderer()) {
        state.SkipWithError("no display or no usable OpenGL");
        return;
    }
    const int w = int(state.range(0)), h = int(state.range(1)), way = int(state.range(2));
    startGame(OpenGLDrawDriver());
    SetWholeScaleWindow(way == 2);
    platform::SetSharpPresent(way != 1 && way != 4);
    SetCanvasResolution(1);
    if (way >= 3)
        SetFullscreen(game.window, true);
    else
        scripted::ResizeClient(w, h);
    runPlayFramesGL(state);
    const platform::PresentRect r = platform::CanvasPresentRect();
    state.counters["shown_w"] = r.w;
    state.counters["shown_h"] = r.h;
    SetWholeScaleWindow(false);
    platform::SetSharpPresent(true);
}
BENCHMARK(BM_PresentPlayFrame)
    ->ArgNames({"w", "h", "way"})
    ->Args({680, 520, 0})
    ->Args({1366, 740, 0})
    ->Args({1366, 740, 1})
    ->Args({1366, 740, 2})
    ->Args({1600, 870, 0})
    ->Args({1920, 1050, 0})
    ->Args({2560, 1050, 0})
    ->Args({3840, 2130, 0})
    ->Args({3840, 2130, 1})
    ->Args({1080, 1890, 0})
    ->Args({1024, 768, 3})
    ->Args({1024, 768, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
