// Pixel collision with the game's own ball and paddle: the paddle test, the
// tile pass, and how the cost follows the overlap rather than the scale.
#include <benchmark/benchmark.h>

#include "core/media.h"
#include "platform/graphics.h"
#include "platform/media_registry.h"

namespace {

struct Shapes {
    ImagePtr ball, paddle, tile;
};

const Shapes& shapes() {
    static const Shapes s = [] {
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        if (!FindEmbedded("media\\ball.png", &bytes, &size)) registerMedia();
        SetAutoCentre(true);
        return Shapes{ReadImage("media\\ball.png", 2),
                      ReadFramedImage("media\\paddle.png", 64, 20, 0, 11, -1),
                      ReadImage("media\\tiles_collide.png", 2)};
    }();
    return s;
}

void reset() {
    SetDrawScale(1.0f, 1.0f);
    SetDrawAngle(0.0f);
    ClearCollisionLayers(0);
}

// The ball's paddle test: the paddle written, the ball tested right over it.
void BM_CollidePaddleHit(benchmark::State& state) {
    const Shapes& s = shapes();
    reset();
    for (auto _ : state) {
        ClearCollisionLayers(0);
        SetDrawScale(1.2f, 1.5f);
        PixelCollide(s.paddle, 320, 440, 0, 0, 1, 0);
        benchmark::DoNotOptimize(PixelCollide(s.ball, 330, 436, 0, 1, 0, 0));
    }
    reset();
}
BENCHMARK(BM_CollidePaddleHit);

// One frame's tile pass on a full level: per tile, clear, write it, test three balls.
void BM_CollideTilePass(benchmark::State& state) {
    const Shapes& s = shapes();
    reset();
    const int tiles = 90;
    for (auto _ : state) {
        for (int t = 0; t < tiles; ++t) {
            float tx = 58.0f + 32.0f * (t % 18), ty = 80.0f + 24.0f * (t / 18);
            ClearCollisionLayers(0);
            SetDrawScale(1.0f, 1.0f);
            PixelCollide(s.tile, tx, ty, 0, 0, 1, 0);
            for (int b = 0; b < 3; ++b) {
                SetDrawScale(1.0f, 1.0f);
                benchmark::DoNotOptimize(
                    PixelCollide(s.ball, 200.0f + 100.0f * b, 150.0f + 37.0f * b, 0, 1, 0, 0));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * tiles);
    reset();
}
BENCHMARK(BM_CollideTilePass);

// Both shapes scaled by the argument: the overlap, and the work, grow with its square.
void BM_CollideBothScaled(benchmark::State& state) {
    const Shapes& s = shapes();
    const float k = float(state.range(0));
    reset();
    SetDrawScale(k, k);
    PixelCollide(s.paddle, 0, 0, 0, 0, 1, 0);
    for (auto _ : state) benchmark::DoNotOptimize(PixelCollide(s.ball, 0, 0, 0, 1, 0, 0));
    state.counters["overlap_px"] = double(16 * k * 16 * k);
    reset();
}
BENCHMARK(BM_CollideBothScaled)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

// A huge stored shape against the plain ball: the cost stays that of the ball.
void BM_CollideHugeAgainstBall(benchmark::State& state) {
    const Shapes& s = shapes();
    reset();
    SetDrawScale(float(state.range(0)), float(state.range(0)));
    PixelCollide(s.paddle, 320, 240, 0, 0, 1, 0);
    SetDrawScale(1.0f, 1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(PixelCollide(s.ball, 320, 240, 0, 1, 0, 0));
    reset();
}
BENCHMARK(BM_CollideHugeAgainstBall)->Arg(1)->Arg(100)->Arg(10000);

// Clearing every layer after 32 shapes were written.
void BM_CollideClear(benchmark::State& state) {
    const Shapes& s = shapes();
    reset();
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) PixelCollide(s.ball, float(20 * i), 100, 0, 0, 1u << i, i);
        ClearCollisionLayers(0);
    }
    reset();
}
BENCHMARK(BM_CollideClear);

}  // namespace
