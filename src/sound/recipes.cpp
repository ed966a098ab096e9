// The recipes of the game's sounds: small scores for the synthesis kit,
// rendered once into mono clips at 48 kHz, and the two live generators
// (magnet hum, brake whoosh) the mixer runs while they are held.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/synth.h"
#include "sound/sound.h"

namespace sound {

namespace {

using namespace audio;

Buf render(Sound kind, int variant) {
    Noise n(0x2545f491u + 7919u * uint32_t(kind) + 104729u * uint32_t(variant));
    switch (kind) {
    case Sound::PaddleHit: {  // glassy plink
        Buf b = silence(0.35f);
        ring(b, 0.0f, {{660, 1.0f, 0.12f}, {660 * 2.76, 0.5f, 0.05f}, {660 * 5.4, 0.22f, 0.025f}});
        noiseBurst(b, n, 0.0f, 0.02f, 3500, 2500, 2.0, 0.6f, 0.001f, 0.004f);
        return finish(std::move(b), 0.45f);
    }
    case Sound::WallHit: {  // small metallic tick
        Buf b = silence(0.16f);
        ring(b, 0.0f, {{1850, 1.0f, 0.03f}, {2980, 0.7f, 0.024f}, {4410, 0.4f, 0.018f}});
        noiseBurst(b, n, 0.0f, 0.015f, 6000, 5000, 1.5, 0.5f, 0.0005f, 0.003f);
        return finish(std::move(b), 0.28f);
    }
    case Sound::CeilingHit: {  // the pipe rings lower
        Buf b = silence(0.3f);
        ring(b, 0.0f, {{520, 1.0f, 0.08f}, {1310, 0.6f, 0.05f}, {2270, 0.3f, 0.03f}});
        noiseBurst(b, n, 0.0f, 0.03f, 900, 700, 3.0, 0.8f, 0.001f, 0.008f);
        return finish(std::move(b), 0.32f);
    }
    case Sound::TilePlain: {
        Buf b = silence(0.25f);
        ring(b, 0.0f, {{1175, 1.0f, 0.07f}, {2350, 0.3f, 0.05f}, {3240, 0.35f, 0.03f}});
        noiseBurst(b, n, 0.0f, 0.01f, 4000, 4000, 2.0, 0.4f, 0.0005f, 0.002f);
        return finish(std::move(b), 0.32f);
    }
    case Sound::TileGlass: {  // bright glass, a few cracks in it
        Buf b = silence(0.5f);
        const double f = 2093.0;
        ring(b, 0.0f,
             {{f, 1.0f, 0.18f},
              {f * 2.32, 0.6f, 0.12f},
              {f * 4.25, 0.4f, 0.08f},
              {f * 6.63, 0.2f, 0.05f}});
        for (int i = 0; i < 4; ++i)
            noiseBurst(b, n, 0.004f + 0.008f * float(i) + 0.004f * n.unit(), 0.006f,
                       5000 + 3000 * n.unit(), 4000, 3.0, 0.7f, 0.0003f, 0.0015f);
        return finish(std::move(b), 0.32f);
    }
    case Sound::TileArmour: {  // a heavy clank that holds
        Buf b = silence(0.7f);
        ring(b, 0.0f,
             {{380, 1.0f, 0.25f},
              {1011, 0.8f, 0.18f},
              {1604, 0.6f, 0.12f},
              {2297, 0.5f, 0.09f},
              {3120, 0.3f, 0.06f}});
        noiseBurst(b, n, 0.0f, 0.03f, 2000, 1500, 2.0, 1.0f, 0.0005f, 0.006f);
        return finish(std::move(b), 0.4f);
    }
    case Sound::TileMetal: {  // electric: a quick FM zap
        Buf b = silence(0.3f);
        double ph = 0.0, mph = 0.0;
        for (size_t i = 0; i < b.size(); ++i) {
            const float t = float(i) / kRate;
            const float index = 6.0f * std::exp(-t / 0.05f);
            mph += kTwoPi * 330.0 / kRate;
            ph += kTwoPi * (990.0 * std::exp(-t / 0.4)) / kRate;
            b[i] = std::exp(-t / 0.07f) * float(std::sin(ph + index * std::sin(mph)));
        }
        noiseBurst(b, n, 0.0f, 0.04f, 3000, 8000, 2.0, 0.3f, 0.001f, 0.01f);
        return finish(std::move(b), 0.32f);
    }
    case Sound::PipeHit: {  // hollow bonk
        Buf b = silence(0.35f);
        ring(b, 0.0f, {{240, 1.0f, 0.12f}, {610, 0.5f, 0.07f}, {1150, 0.15f, 0.04f}});
        noiseBurst(b, n, 0.0f, 0.03f, 420, 380, 5.0, 1.2f, 0.001f, 0.01f);
        return finish(std::move(b), 0.38f);
    }
    case Sound::KnobFling: {  // a rising fwip
        Buf b = silence(0.3f);
        glide(b, 0.0f, 0.22f, 300, 2400, {1.0f, 0.25f}, 1.0f, 0.004f, 0.09f);
        noiseBurst(b, n, 0.0f, 0.22f, 600, 6000, 3.0, 0.8f, 0.01f, 0.08f);
        return finish(std::move(b), 0.4f);
    }
    case Sound::TileBreak: {  // shards
        Buf b = silence(0.4f);
        for (int i = 0; i < 12; ++i) {
            const float at = 0.08f * n.unit();
            ring(b, at,
                 {{2000.0 + 5000.0 * n.unit(), 0.3f + 0.3f * n.unit(), 0.02f + 0.04f * n.unit()}});
        }
        noiseBurst(b, n, 0.0f, 0.12f, 7000, 3000, 1.0, 0.5f, 0.001f, 0.03f);
        return finish(std::move(b), 0.32f);
    }
    case Sound::TokenCatch: {  // two-note chime
        Buf b = silence(0.45f);
        bell(b, 0.0f, 1568.0, 1.0f, 0.15f);
        bell(b, 0.06f, 2093.0, 1.0f, 0.18f);
        return finish(std::move(b), 0.34f);
    }
    case Sound::CapsuleCatch: {                    // bright rising arpeggio, one per good capsule
        static const int roots[3] = {15, 12, 17};  // C6, A5, D6
        static const int thirds[3] = {4, 4, 4};
        Buf b = silence(0.7f);
        const int r = roots[variant % 3];
        const int steps[4] = {0, thirds[variant % 3], 7, 12};
        for (int i = 0; i < 4; ++i) bell(b, 0.05f * float(i), note(r + steps[i]), 0.8f, 0.2f);
        noiseBurst(b, n, 0.0f, 0.3f, 9000, 9000, 2.0, 0.08f, 0.05f, 0.1f);
        return finish(std::move(b), 0.36f);
    }
    case Sound::CurseShrink: {  // squeezed and falling
        Buf b = silence(0.6f);
        glide(b, 0.0f, 0.5f, 330, 110, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f}, 1.0f, 0.01f, 0.2f);
        glide(b, 0.0f, 0.5f, 311, 104, {1.0f, 0.5f, 0.33f}, 0.6f, 0.01f, 0.2f);
        darken(b, 1400);
        return finish(std::move(b), 0.42f);
    }
    case Sound::CurseGravity: {  // heavy, sinking
        Buf b = silence(0.85f);
        glide(b, 0.0f, 0.8f, 180, 45, {1.0f, 0.4f, 0.1f}, 1.0f, 0.02f, 0.35f);
        noiseBurst(b, n, 0.0f, 0.8f, 200, 60, 1.5, 1.5f, 0.02f, 0.3f);
        darken(b, 900);
        return finish(std::move(b), 0.45f);
    }
    case Sound::CurseDrag: {  // a dark electric buzz
        Buf b = silence(0.7f);
        glide(b, 0.0f, 0.65f, 110, 98, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f}, 1.0f, 0.01f,
              0.3f, 6.0f, 0.02f);
        for (int i = 0; i < 8; ++i)
            noiseBurst(b, n, 0.5f * n.unit(), 0.01f, 2500, 2500, 2.0, 0.5f, 0.0005f, 0.003f);
        darken(b, 2500);
        return finish(std::move(b), 0.42f);
    }
    case Sound::CurseDrain: {  // power down
        Buf b = silence(0.95f);
        glide(b, 0.0f, 0.9f, 440, 40, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f}, 1.0f, 0.01f, 0.5f);
        OnePole lp1, lp2;
        for (size_t i = 0; i < b.size(); ++i) {
            if (i % 64 == 0) {
                const double f = 4000.0 * std::pow(200.0 / 4000.0, double(i) / double(b.size()));
                lp1.set(f);
                lp2.set(f);
            }
            b[i] = lp2.low(lp1.low(b[i]));
        }
        return finish(std::move(b), 0.45f);
    }
    case Sound::ExtraBall: {  // a sparkling rise
        Buf b = silence(0.75f);
        const int steps[5] = {3, 5, 7, 10, 12};  // pentatonic from C6
        for (int i = 0; i < 5; ++i) bell(b, 0.045f * float(i), note(12 + steps[i]), 0.8f, 0.18f);
        for (int i = 0; i < 10; ++i)
            ring(b, 0.3f * n.unit(), {{6000.0 + 4000.0 * n.unit(), 0.15f, 0.02f}});
        return finish(std::move(b), 0.36f);
    }
    case Sound::BallLost: {  // a soft falling glide
        Buf b = silence(0.5f);
        glide(b, 0.0f, 0.45f, 700, 180, {1.0f, 0.2f}, 1.0f, 0.01f, 0.2f, 9.0f, 0.01f);
        darken(b, 3000);
        return finish(std::move(b), 0.34f);
    }
    case Sound::LifeLost: {  // three notes down and a thump
        Buf b = silence(0.95f);
        warm(b, 0.0f, 0.5f, note(7), 1.0f, 0.2f);    // E5
        warm(b, 0.14f, 0.5f, note(3), 1.0f, 0.22f);  // C5
        warm(b, 0.28f, 0.6f, note(0), 1.0f, 0.3f);   // A4
        glide(b, 0.28f, 0.3f, 90, 45, {1.0f}, 1.2f, 0.005f, 0.08f);
        darken(b, 2500);
        return finish(std::move(b), 0.42f);
    }
    case Sound::RopeCatch: {  // a twang: plucked, the pitch settling
        Buf b = silence(0.7f);
        double ph = 0.0;
        for (size_t i = 0; i < b.size(); ++i) {
            const float t = float(i) / kRate;
            ph += kTwoPi * 140.0 * (1.0 + 0.35 * std::exp(-t / 0.03)) / kRate;
            float s = 0.0f;
            for (int h = 1; h <= 7; ++h)
                s += std::exp(-t * (3.0f + 4.0f * float(h))) / float(h) * float(std::sin(ph * h));
            b[i] = s;
        }
        noiseBurst(b, n, 0.0f, 0.01f, 1500, 1500, 2.0, 0.5f, 0.0005f, 0.002f);
        return finish(std::move(b), 0.45f);
    }
    case Sound::RopeDrag: {  // lower and rubbery, with a crackle of charge
        Buf b = silence(0.6f);
        glide(b, 0.0f, 0.55f, 95, 70, {1.0f, 0.6f, 0.4f, 0.3f}, 1.0f, 0.015f, 0.2f, 8.0f, 0.04f);
        for (int i = 0; i < 5; ++i)
            noiseBurst(b, n, 0.3f * n.unit(), 0.008f, 3500, 3500, 2.0, 0.4f, 0.0005f, 0.002f);
        darken(b, 1800);
        return finish(std::move(b), 0.4f);
    }
    case Sound::MagnetSpark: {  // a few sharp crackles
        Buf b = silence(0.045f);
        const int clicks = 3 + int(n.unit() * 4.0f);
        for (int i = 0; i < clicks; ++i)
            noiseBurst(b, n, 0.004f + 0.022f * n.unit(), 0.004f, 5000 + 4000 * n.unit(), 7000, 1.5,
                       1.0f, 0.0002f, 0.0008f);
        return finish(std::move(b), 0.16f);
    }
    case Sound::EnergyEmpty: {  // two low blips, the second lower
        Buf b = silence(0.35f);
        glide(b, 0.0f, 0.1f, 330, 260, {1.0f, 0.0f, 0.3f, 0.0f, 0.15f}, 1.0f, 0.004f, 0.05f);
        glide(b, 0.12f, 0.15f, 247, 180, {1.0f, 0.0f, 0.3f, 0.0f, 0.15f}, 1.0f, 0.004f, 0.07f);
        darken(b, 3000);
        return finish(std::move(b), 0.36f);
    }
    case Sound::LevelCleared: {  // fanfare of bells and a shimmer
        Buf b = silence(1.6f);
        const int steps[5] = {15, 19, 22, 27, 31};  // C6 E6 G6 C7 E7
        for (int i = 0; i < 5; ++i) bell(b, 0.09f * float(i), note(steps[i]), 0.8f, 0.35f);
        for (int s : {15, 19, 22})
            ring(b, 0.45f, {{note(s), 0.4f, 0.5f}, {note(s) * 1.003, 0.3f, 0.5f}});
        noiseBurst(b, n, 0.45f, 1.0f, 10000, 8000, 2.0, 0.06f, 0.1f, 0.3f);
        return finish(std::move(b), 0.42f);
    }
    case Sound::CeilingOpen: {  // a metal seal sliding open
        Buf b = silence(1.4f);
        noiseBurst(b, n, 0.0f, 1.35f, 500, 3000, 8.0, 2.0f, 0.2f, 0.6f);
        glide(b, 0.0f, 1.35f, 55, 58, {1.0f, 0.5f, 0.3f}, 0.25f, 0.2f, 0.6f);
        return finish(std::move(b), 0.3f);
    }
    case Sound::LevelSlideIn: {  // air rushing down, a soft landing
        Buf b = silence(2.2f);
        noiseBurst(b, n, 0.0f, 1.9f, 2500, 300, 2.0, 1.0f, 0.6f, 0.8f);
        glide(b, 1.7f, 0.45f, 110, 50, {1.0f, 0.3f}, 0.35f, 0.01f, 0.12f);
        return finish(std::move(b), 0.3f);
    }
    case Sound::GameOver: {  // a slow minor fall with echoes
        Buf b = silence(3.0f);
        const int steps[4] = {0, -4, -7, -12};  // A4 F4 D4 A3
        for (int e = 0; e < 3; ++e) {
            const float g = e == 0 ? 1.0f : 0.3f / float(e);
            for (int i = 0; i < 4; ++i)
                warm(b, 0.35f * float(i) + 0.23f * float(e), 1.2f, note(steps[i]), g, 0.5f);
        }
        darken(b, 2000);
        return finish(std::move(b), 0.45f);
    }
    case Sound::MenuHover: {  // soft glass tick
        Buf b = silence(0.1f);
        ring(b, 0.0f, {{3136, 1.0f, 0.03f}, {7526, 0.3f, 0.015f}});
        return finish(std::move(b), 0.18f);
    }
    case Sound::MenuChoice: {
        Buf b = silence(0.5f);
        bell(b, 0.0f, 1318.5, 1.0f, 0.15f);
        bell(b, 0.07f, 1975.5, 1.0f, 0.25f);
        return finish(std::move(b), 0.36f);
    }
    case Sound::Pause: {  // two soft tones, falling
        Buf b = silence(0.4f);
        warm(b, 0.0f, 0.2f, 880, 1.0f, 0.08f);
        warm(b, 0.1f, 0.28f, 660, 1.0f, 0.1f);
        return finish(std::move(b), 0.3f);
    }
    case Sound::MagnetHum:
    case Sound::BrakeWhoosh:
    case Sound::Count:
        break;
    }
    return {};
}

}  // namespace

std::vector<float> RenderSound(Sound kind, int variant) { return render(kind, variant); }

float LiveSample(audio::LiveVoice& v) {
    const float dt = 1.0f / kRate;
    if (v.kind == int(Sound::MagnetHum)) {
        // The hum rises with the energy left; a slow beat and a little buzz.
        const double f = 70.0 + 130.0 * double(std::clamp(v.level, 0.0f, 1.0f));
        v.phase[0] += kTwoPi * f * dt;
        v.phase[1] += kTwoPi * f * 1.503 * dt;
        v.phase[2] += kTwoPi * 7.0 * dt;
        for (double& p : v.phase)
            if (p > kTwoPi * 64) p -= kTwoPi * 64;
        const float s = float(std::sin(v.phase[0]) + 0.5 * std::sin(2.0 * v.phase[0]) +
                              0.25 * std::sin(3.0 * v.phase[0]) + 0.12 * std::sin(v.phase[1]));
        const float buzz = std::tanh(3.0f * float(std::sin(v.phase[0]))) * 0.15f;
        return 0.16f * (0.85f + 0.15f * float(std::sin(v.phase[2]))) * (s + buzz);
    }
    // Brake: air through a band that falls while it is held.
    const float fc = 250.0f + 2200.0f * std::exp(-v.held_s / 0.7f) * (0.4f + 0.6f * v.level);
    const float f = 2.0f * std::sin(float(kTwoPi) * 0.5f * fc * dt);
    const float q = 0.35f;
    const float high = v.noise.white() - v.bp_low - q * v.bp_band;
    v.bp_band += f * high;
    v.bp_low += f * v.bp_band;
    return 0.35f * v.bp_band;
}

}  // namespace sound
