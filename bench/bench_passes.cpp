// Where an OpenGL frame goes, pass by pass: one recorded frame of the title,
// level 7 (3 balls) and level 9 (20 balls) is drawn again through the
// drawing layer, whole and without each kind of call (the picture, the blend
// mode, the scale) in turn. Prints the largest items; run under a display
// (scripts/bench-passes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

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

void finishCanvas() { benchmark::DoNotOptimize(GrabPixmap(320, 240, 1, 1)); }

std::string labelOf(const DrawCall& c) {
    static const char* const kinds[] = {"sprite", "tile fill", "rect",   "line",
                                        "text",   "pixmap",    "present"};
    static const char* const blends[] = {"", "masked", "solid", "alpha", "light", "shade"};
    std::string l = kinds[c.kind];
    if (c.kind == DrawCall::Flip) return l;
    if (c.image) l += " " + c.image->name;
    l += std::string(", ") + blends[std::clamp(c.state.blend, 1, 5)];
    if (c.state.sx != 1.0f || c.state.sy != 1.0f) l += ", scaled";
    return l;
}

// What each item costs is what the frame saves without it: the recorded
// frame is drawn whole and once without each item in turn, interleaved, and
// the medians compared (a wait for the renderer after every call would
// weigh the many small calls far above what they cost in a frame).
void profile(benchmark::State& state, const std::vector<DrawCall>& calls,
             const std::string& scene) {
    std::vector<std::string> labels;
    for (const DrawCall& c : calls)
        if (std::find(labels.begin(), labels.end(), labelOf(c)) == labels.end())
            labels.push_back(labelOf(c));
    auto frame = [&](const std::string* without) {
        auto t = Clock::now();
        for (const DrawCall& c : calls)
            if (!without || labelOf(c) != *without) platform::ReplayDrawCall(c);
        finishCanvas();
        return msSince(t);
    };
    std::vector<double> whole;
    std::map<std::string, std::vector<double>> saved;
    for (auto _ : state) {
        const double all = frame(nullptr);
        whole.push_back(all);
        for (const std::string& l : labels) saved[l].push_back(all - frame(&l));
        state.SetIterationTime(all / 1000.0);
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    std::vector<std::pair<double, std::string>> items;
    for (auto& [l, v] : saved) items.push_back({median(v), l});
    std::sort(items.rbegin(), items.rend());
    const double total = median(whole);
    std::fprintf(stderr,
                 "\n%s, k %d: %zu calls, frame %.2f ms (median); saved without each item:\n",
                 scene.c_str(), CanvasResolution(), calls.size(), total);
    for (std::size_t i = 0; i < items.size() && i < 12; ++i)
        std::fprintf(stderr, "  %6.2f ms %5.1f %%  %s\n", items[i].first,
                     100.0 * items[i].first / total, items[i].second.c_str());
    state.counters["ms"] = total;
    state.SetLabel(scene + ", k " + std::to_string(CanvasResolution()));
}

bool startGameGL(int k) {
    if (!platform::EnsureGLContext() || !platform::OpenGLRenderer()) return false;
    SetCanvasResolution(k);
    startGame(OpenGLDrawDriver());
    return true;
}

void BM_PlayPasses(benchmark::State& state) {
    const int level = int(state.range(0)), balls = level == 7 ? 3 : 20, k = int(state.range(1));
    if (!startGameGL(k)) {
        state.SkipWithError("no display or no usable OpenGL");
        return;
    }
    setScene(level, balls);
    for (int i = 0; i < 30; ++i) runFrame();
    std::vector<DrawCall> calls;
    SetDrawRecorder(&calls);
    runFrame();
    SetDrawRecorder(nullptr);
    profile(state, calls,
            "level " + std::to_string(level) + ", " + std::to_string(balls) + " balls");
    SetCanvasResolution(1);
}
BENCHMARK(BM_PlayPasses)
    ->ArgsProduct({{7, 9}, {1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// The title as it opens (with the glass lens) and with the lens off.
void BM_TitlePasses(benchmark::State& state) {
    const int k = int(state.range(0));
    if (!startGameGL(k)) {
        state.SkipWithError("no display or no usable OpenGL");
        return;
    }
    game.raytrace = int(state.range(1));
    scripted::SetButton(MOUSE_LEFT, false);
    scripted::SetPointer(330, 150);
    std::vector<DrawCall> calls;
    int waits = 0;
    scripted::SetIdleHook([&] {
        ++waits;
        if (waits == 20) SetDrawRecorder(&calls);
        if (waits == 21) {
            SetDrawRecorder(nullptr);
            scripted::SetPointer(276, 295);
            scripted::SetButton(MOUSE_LEFT, true);
        }
    });
    titleScreen();
    scripted::SetIdleHook(nullptr);
    scripted::SetButton(MOUSE_LEFT, false);
    profile(state, calls, game.raytrace ? "title with the lens" : "title without the lens");
    SetCanvasResolution(1);
}
BENCHMARK(BM_TitlePasses)
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
