// Mixing the worst storm: the sound events of twenty balls on level 9
// (Expert, magnet and brake in turn) for a minute of the real headless
// game, mixed one second (62.5 game frames of 768 samples) per iteration.
// core_% is the share of one core that real-time mixing of it would take.
#include <benchmark/benchmark.h>

#include <vector>

#include "balls/ball.h"
#include "core/game_state.h"
#include "platform/random.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "playfield/level.h"
#include "playfield/tile.h"
#include "shell/frame.h"
#include "shell/startup.h"
#include "sound/sound.h"

namespace {

using FrameEvents = std::vector<SoundEvent>;

const std::vector<FrameEvents>& stormEvents() {
    static const std::vector<FrameEvents> frames = [] {
        scripted::Install(false);
        PinDrawDriver(HeadlessDrawDriver());
        scripted::SetIdleHook([] {
            scripted::SetPointer(392 + 24, 295);  // "Expert"
            scripted::SetButton(MOUSE_LEFT, true);
        });
        SeedRandom(2);
        startup(false);
        scripted::SetIdleHook(nullptr);
        scripted::SetButton(MOUSE_LEFT, false);
        game.tiles = List<Tile>();
        game.level = game.start_level = 9;
        placeLevel(9, 0);
        game.lifes = 1000;
        RecordSounds(true);
        std::vector<FrameEvents> out;
        for (int f = 0; f < 3750; ++f) {
            for (int i = int(game.balls.Count()); i < 20; ++i)
                game.balls.AddLast(
                    Ball::Create(int(game.paddle_x), 380, float(i % 7) - 3.0f, -6.0f));
            // The paddle goes under the lowest ball; magnet, brake, both, none.
            const Ball* low = game.balls.First();
            for (const Ball* b = low; b; b = game.balls.After(b))
                if (b->y > low->y) low = b;
            scripted::SetPointer(low ? int(low->x) - 20 : 300, 400);
            scripted::SetButton(MOUSE_LEFT, (f / 400) % 2 == 1);
            scripted::SetButton(MOUSE_RIGHT, (f / 600) % 2 == 1);
            runFrame();
            out.push_back(TakeSoundEvents());
        }
        RecordSounds(false);
        scripted::SetButton(MOUSE_LEFT, false);
        scripted::SetButton(MOUSE_RIGHT, false);
        return out;
    }();
    return frames;
}

void BM_MixStormSecond(benchmark::State& state) {
    const std::vector<FrameEvents>& frames = stormEvents();
    size_t events = 0;
    for (const FrameEvents& f : frames) events += f.size();
    sound::Mixer mixer;
    std::vector<int16_t> out(2 * sound::kFrameSamples);
    size_t next = 0;
    for (auto _ : state) {
        // 62.5 frames: one second at 48 kHz.
        int samples = sound::kRate;
        while (samples > 0) {
            for (const SoundEvent& e : frames[next]) mixer.Play(e);
            next = (next + 1) % frames.size();
            const int n = samples < sound::kFrameSamples ? samples : sound::kFrameSamples;
            mixer.Render(out.data(), n);
            samples -= n;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["events_per_s"] =
        double(events) / (double(frames.size()) * sound::kFrameSamples / sound::kRate);
    state.counters["voices_at_end"] = mixer.ActiveVoices();
    // Seconds of CPU per second of sound, as a percentage of one core.
    state.counters["core_%"] = benchmark::Counter(
        0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixStormSecond)->Unit(benchmark::kMillisecond);

// Rendering every sound of the game once, as start-up does.
void BM_RenderSoundBank(benchmark::State& state) {
    for (auto _ : state) {
        size_t samples = 0;
        for (int k = 0; k < kSoundKinds; ++k)
            for (int v = 0; v < sound::VariantCount(Sound(k)); ++v)
                samples += sound::RenderSound(Sound(k), v).size();
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(BM_RenderSoundBank)->Unit(benchmark::kMillisecond);

// What the title needs before its first sound: a background render does
// these before the rest of the bank.
void BM_RenderTitleSounds(benchmark::State& state) {
    for (auto _ : state) {
        size_t samples = 0;
        for (Sound k : {Sound::MenuHover, Sound::MenuChoice})
            for (int v = 0; v < sound::VariantCount(k); ++v)
                samples += sound::RenderSound(k, v).size();
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(BM_RenderTitleSounds)->Unit(benchmark::kMillisecond);

}  // namespace
