// The game's own play frame drawn with OpenGL in a real window (llvmpipe
// under Xvfb in CI): level 7 with three balls, laid out again every 60
// frames so the measurement stays on it. Skipped without a display.
#include <benchmark/benchmark.h>

#include "draw/draw_internal.h"
#include "play_scene.h"
#include "window/window_link.h"

namespace {

void BM_DrawPlayFrameGL(benchmark::State& state) {
    if (!platform::EnsureGLContext() || !platform::OpenGLRenderer()) {
        state.SkipWithError("no display or no usable OpenGL");
        return;
    }
    startGame(OpenGLDrawDriver());
    runPlayFramesGL(state);
    state.counters["tiles"] = double(game.tiles.Count());
}
BENCHMARK(BM_DrawPlayFrameGL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
