// One play frame's worth of drawing on the OpenGL canvas (llvmpipe under
// Xvfb in CI): full-screen layers, about 300 sprites in two passes, text.
// Skipped without a display.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/draw_internal.h"
#include "platform/system.h"
#include "platform/window_link.h"
#include "shell/media.h"

namespace {

struct Art {
    ImagePtr back1, back2, pipes, tiles, ball, paddle, vignette, frame, mask, energy, energy_case;
    FontPtr font;
};

const Art& art() {
    static const Art a = [] {
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        if (!FindEmbedded("media\\ball.png", &bytes, &size)) registerMedia();
        SetAutoCentre(true);
        Art a;
        a.back1 = ReadImage("media\\back1.png", 2);
        a.back2 = ReadImage("media\\back2.png", 2);
        a.pipes = ReadFramedImage("media\\pipes.png", 32, 32, 0, 8, -1);
        a.tiles = ReadFramedImage("media\\tiles.png", 32, 20, 0, 18, -1);
        a.ball = ReadImage("media\\ball.png", 2);
        a.paddle = ReadFramedImage("media\\paddle.png", 64, 20, 0, 11, -1);
        a.vignette = ReadImage("media\\vignette.png", 2);
        a.frame = ReadImage("media\\crazycrap.png", 2);
        a.mask = ReadImage("media\\crazycrap_mask.png", 2);
        a.energy = ReadImage("media\\energy.png", 2);
        a.energy_case = ReadImage("media\\energy_case.png", 2);
        a.font = ReadFont("media\\font.ttf", 14, 4);
        return a;
    }();
    return a;
}

void pass(const Art& a, int ox, int oy, int frame_no) {
    for (int i = 0; i < 15; ++i) {
        DrawSprite(a.pipes, 16.0f + ox, 16.0f + 32 * i + oy, 2);
        DrawSprite(a.pipes, 624.0f + ox, 16.0f + 32 * i + oy, 2);
    }
    for (int i = 0; i < 18; ++i) DrawSprite(a.pipes, 48.0f + 32 * i + ox, 32.0f + oy, 3);
    SetBlend(ALPHABLEND);
    for (int t = 0; t < 90; ++t) {
        SetDrawScale(1.0f + 0.05f * ((t + frame_no) % 3), 1.0f);
        DrawSprite(a.tiles, 48.0f + 32 * (t % 18) + ox, 80.0f + 24 * (t / 18) + oy, t % 18);
    }
    SetDrawScale(1, 1);
    for (int b = 0; b < 3; ++b) {
        DrawSprite(a.ball, 200.0f + 90 * b + ox, 300.0f + oy, 0);
        SetBlend(LIGHTBLEND);
        DrawSprite(a.ball, 200.0f + 90 * b + ox, 300.0f + oy, 0);
        SetBlend(ALPHABLEND);
    }
    DrawSprite(a.paddle, 320.0f + ox, 440.0f + oy, 3);
}

void BM_DrawPlayFrameGL(benchmark::State& state) {
    if (!platform::EnsureGLContext() || !platform::OpenGLRenderer()) {
        state.SkipWithError("no display or no usable OpenGL");
        return;
    }
    const Art& a = art();
    Graphics* saved = CurrentGraphics();
    static Graphics* canvas = platform::NewTargetFor(OpenGLDrawDriver(), 640, 480);
    SetGraphics(canvas);
    UseFont(a.font);
    int frame_no = 0;
    for (auto _ : state) {
        ++frame_no;
        SetBlend(ALPHABLEND);
        SetAlpha(0.35f);
        TileFill(a.back2, 0, float(frame_no), 0);
        SetAlpha(0.5f);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) DrawSprite(a.back1, 128.0f * c, 128.0f * r + 40, 0);
        SetDrawScale(2, 2);
        RenderText("Level 7", 273, 425);
        SetDrawScale(1, 1);
        SetColor(0, 0, 0);
        SetAlpha(0.5f);
        pass(a, 5, 5, frame_no);
        SetColor(255, 255, 255);
        SetAlpha(1);
        SetBlend(MASKBLEND);
        pass(a, 0, 0, frame_no);
        SetAlpha(0.15f);
        SetDrawScale(2, 2);
        DrawSprite(a.vignette, 320, 240, 0);
        SetDrawScale(1, 1);
        SetAlpha(1);
        DrawSprite(a.frame, 320, 240, 0);
        for (int i = 0; i < 5; ++i) RenderText("Score:" + std::to_string(frame_no * 10 + i), 12.0f + 110 * i, 2);
        DrawSprite(a.energy_case, 190, 11, 0);
        DrawSprite(a.energy_case, 460, 11, 0);
        SetBlend(LIGHTBLEND);
        SetDrawScale(80, 1);
        DrawSprite(a.energy, 180, 10, 0);
        SetDrawScale(1, 1);
        SetBlend(ALPHABLEND);
        DrawSprite(a.mask, 320, 240, 0);
        SetAlpha(0.35f);
        Flip(-1);
        benchmark::DoNotOptimize(GrabPixmap(320, 240, 1, 1));  // waits for the frame to finish
    }
    SetGraphics(saved);
}
BENCHMARK(BM_DrawPlayFrameGL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
