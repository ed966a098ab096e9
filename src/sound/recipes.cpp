// The recipes of the game's sounds, one function per catalogue row: small
// scores for the synthesis kit, rendered once into mono clips at 48 kHz and
// matched by loudness, and the live generators the mixer runs while they are
// held (magnet hum, brake whoosh) or while a ball rolls (along a pipe,
// dragged on a rope). The table at the end takes each row's function.
#include "sound/catalogue.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/synth.h"
#include "sound/sound.h"

namespace sound {

namespace {

using namespace audio;

// The versions of a frequent sound: one pitch, another timbre each (where
// it was struck: partials, their decay, the noise of the strike).
struct Timbre {
    float over[3];  // overtone ratios
    float amp[3];   // their levels
    float decay;    // the fundamental's decay, times the recipe's
    float sheen;    // overtone decay, times the recipe's
    float noise;    // the strike's noise, times the recipe's
    float bright;   // the strike's noise band, times the recipe's
};
const Timbre& timbre(int variant, const Timbre (&t)[3]) { return t[std::clamp(variant, 0, 2)]; }

// A struck body on f: its note and the timbre's three overtones ringing,
// each dying by the recipe's decay (note first) times the timbre's.
void strike(Buf& b, double f, const Timbre& v, const float (&decay)[4]) {
    ring(b, 0.0f,
         {{f, 1.0f, decay[0] * v.decay},
          {f * v.over[0], v.amp[0], decay[1] * v.sheen},
          {f * v.over[1], v.amp[1], decay[2] * v.sheen},
          {f * v.over[2], v.amp[2], decay[3] * v.sheen}});
}

// The noise of the strike, its band and level the timbre's share of the
// recipe's.
struct Knock {
    float dur;
    float from_hz, to_hz;
    double q;
    float amp, attack, decay;
};
void knock(Buf& b, Noise& n, const Timbre& v, const Knock& k) {
    noiseBurst(b, n, 0.0f, k.dur, k.from_hz * v.bright, k.to_hz * v.bright, k.q, k.amp * v.noise,
               k.attack, k.decay);
}

// --- the clips ---------------------------------------------------------------

Buf paddleHit(int variant, Noise& n) {  // glassy plink
    static const Timbre t[3] = {{{2.76f, 5.4f, 8.9f}, {0.5f, 0.22f, 0.0f}, 1.0f, 1.0f, 1.0f, 1.0f},
                                {{2.0f, 3.0f, 4.0f}, {0.6f, 0.3f, 0.2f}, 3.0f, 0.6f, 0.5f, 0.6f},
                                {{3.2f, 4.6f, 7.3f}, {0.9f, 0.6f, 0.3f}, 0.35f, 1.4f, 1.8f, 1.5f}};
    const Timbre& v = timbre(variant, t);
    Buf b = silence(0.35f);
    const double f = 659.26;  // E5
    strike(b, f, v, {0.12f, 0.05f, 0.025f, 0.02f});
    knock(b, n, v, {0.02f, 3500, 2500, 2.0, 0.6f, 0.001f, 0.004f});
    return finish(std::move(b));
}

Buf wallHit(int variant, Noise& n) {  // small metallic tick
    static const Timbre t[3] = {
        {{1.61f, 2.38f, 3.1f}, {0.7f, 0.4f, 0.0f}, 1.0f, 1.0f, 1.0f, 1.0f},
        {{1.85f, 2.95f, 3.7f}, {0.35f, 0.55f, 0.25f}, 1.8f, 0.6f, 0.5f, 0.7f},
        {{1.37f, 2.71f, 4.2f}, {0.9f, 0.2f, 0.3f}, 0.5f, 1.5f, 1.8f, 1.3f}};
    const Timbre& v = timbre(variant, t);
    Buf b = silence(0.16f);
    const double f = 1850.0;
    strike(b, f, v, {0.03f, 0.024f, 0.018f, 0.012f});
    knock(b, n, v, {0.015f, 6000, 5000, 1.5, 0.5f, 0.0005f, 0.003f});
    return finish(std::move(b));
}

Buf ceilingHit(int variant, Noise& n) {  // the pipe rings lower
    static const Timbre t[3] = {{{2.52f, 4.37f, 6.0f}, {0.6f, 0.3f, 0.0f}, 1.0f, 1.0f, 1.0f, 1.0f},
                                {{2.0f, 3.3f, 5.1f}, {0.3f, 0.45f, 0.2f}, 1.8f, 0.6f, 0.5f, 0.7f},
                                {{2.9f, 4.9f, 7.1f}, {0.8f, 0.2f, 0.25f}, 0.5f, 1.5f, 1.8f, 1.4f}};
    const Timbre& v = timbre(variant, t);
    Buf b = silence(0.3f);
    const double f = 520.0;
    strike(b, f, v, {0.08f, 0.05f, 0.03f, 0.02f});
    knock(b, n, v, {0.03f, 900, 700, 3.0, 0.8f, 0.001f, 0.008f});
    return finish(std::move(b));
}

Buf tilePlain(int variant, Noise& n) {  // on C6, the key's tonic
    static const Timbre t[3] = {{{2.0f, 2.76f, 4.1f}, {0.3f, 0.35f, 0.0f}, 1.0f, 1.0f, 1.0f, 1.0f},
                                {{3.0f, 4.0f, 5.0f}, {0.45f, 0.1f, 0.2f}, 1.9f, 0.6f, 0.5f, 0.7f},
                                {{2.3f, 3.4f, 4.6f}, {0.15f, 0.6f, 0.3f}, 0.35f, 1.5f, 1.8f, 1.4f}};
    const Timbre& v = timbre(variant, t);
    Buf b = silence(0.25f);
    const double f = KeyHz(24);
    strike(b, f, v, {0.07f, 0.05f, 0.03f, 0.02f});
    knock(b, n, v, {0.01f, 4000, 4000, 2.0, 0.4f, 0.0005f, 0.002f});
    return finish(std::move(b));
}

Buf tileGlass(int variant, Noise& n) {  // bright glass on C7, a few cracks in it
    // Overtones kept under 5.2 times the note: a hit on the top row, nine
    // semitones up, stays under 20 kHz.
    static const Timbre t[3] = {{{2.32f, 4.25f, 5.1f}, {0.6f, 0.4f, 0.15f}, 1.0f, 1.0f, 1.0f, 1.0f},
                                {{2.0f, 3.0f, 4.6f}, {0.25f, 0.5f, 0.1f}, 1.7f, 0.6f, 0.5f, 0.7f},
                                {{2.7f, 3.6f, 4.9f}, {0.8f, 0.2f, 0.4f}, 0.5f, 1.5f, 1.8f, 1.3f}};
    const Timbre& v = timbre(variant, t);
    Buf b = silence(0.5f);
    const double f = KeyHz(36);
    strike(b, f, v, {0.18f, 0.12f, 0.08f, 0.05f});
    for (int i = 0; i < 4; ++i)
        noiseBurst(b, n, 0.004f + 0.008f * float(i) + 0.004f * n.unit(), 0.006f,
                   (5000 + 3000 * n.unit()) * v.bright, 4000, 3.0, 0.7f * v.noise, 0.0003f,
                   0.0015f);
    return finish(std::move(b));
}

Buf tileArmour(int variant, Noise& n) {  // a heavy clank on C4 that holds
    static const Timbre t[3] = {{{2.66f, 4.22f, 6.04f}, {0.8f, 0.6f, 0.5f}, 1.0f, 1.0f, 1.0f, 1.0f},
                                {{2.0f, 3.47f, 5.3f}, {0.9f, 0.35f, 0.3f}, 1.6f, 0.6f, 0.5f, 0.7f},
                                {{2.9f, 4.7f, 6.6f}, {0.5f, 0.8f, 0.6f}, 0.55f, 1.4f, 1.8f, 1.4f}};
    const Timbre& v = timbre(variant, t);
    Buf b = silence(0.7f);
    const double f = KeyHz(0);
    strike(b, f, v, {0.25f, 0.18f, 0.12f, 0.09f});
    ring(b, 0.0f, {{f * 8.21, 0.3f, 0.06f * v.sheen}});
    knock(b, n, v, {0.03f, 2000, 1500, 2.0, 1.0f, 0.0005f, 0.006f});
    return finish(std::move(b));
}

Buf tileMetal(int variant, Noise& n) {  // electric: a quick FM zap
    static const float ratio[3] = {3.0f, 2.5f, 3.5f}, depth[3] = {6.0f, 4.0f, 9.0f};
    const int w = std::clamp(variant, 0, 2);
    Buf b = silence(0.3f);
    double ph = 0.0, mph = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / kRate;
        const float index = depth[w] * std::exp(-t / 0.05f);
        mph += kTwoPi * 990.0 / ratio[w] / kRate;
        ph += kTwoPi * (990.0 * std::exp(-t / 0.4)) / kRate;
        b[i] = std::exp(-t / 0.07f) * float(std::sin(ph + index * std::sin(mph)));
    }
    noiseBurst(b, n, 0.0f, 0.04f, 3000, 8000, 2.0, 0.3f, 0.001f, 0.01f);
    return finish(std::move(b));
}

Buf knobFling(int variant, Noise& n) {  // a rising fwip
    Buf b = silence(0.3f);
    switch (variant) {  // one sweep, its edge and its air in turn
    case 0:
        glide(b, 0.0f, 0.22f, 300, 2400, {1.0f, 0.25f}, 1.0f, 0.004f, 0.09f);
        break;
    case 1:
        glide(b, 0.0f, 0.22f, 300, 2400, {1.0f, 0.0f, 0.4f, 0.0f, 0.2f}, 1.0f, 0.004f, 0.05f);
        break;
    default:
        glide(b, 0.0f, 0.22f, 300, 2400, {0.6f, 0.7f, 0.3f}, 1.0f, 0.02f, 0.14f);
        break;
    }
    noiseBurst(b, n, 0.0f, 0.22f, 600, 6000, 3.0, variant == 2 ? 1.4f : 0.8f, 0.01f, 0.08f);
    return finish(std::move(b));
}

Buf tileBreak(int variant, Noise& n) {  // shards
    Buf b = silence(0.4f);
    for (int i = 0; i < 12; ++i) {
        const float at = 0.08f * n.unit();
        ring(b, at,
             {{2000.0 + 5000.0 * n.unit(), 0.3f + 0.3f * n.unit(), 0.02f + 0.04f * n.unit()}});
    }
    noiseBurst(b, n, 0.0f, 0.12f, 7000, 3000, 1.0, 0.5f, 0.001f, 0.03f);
    return finish(std::move(b));
}

Buf tokenCatch(int variant, Noise& n) {  // two-note chime, G6 and C7 (a fifth higher for a big pay)
    Buf b = silence(0.45f);
    const float decay[3] = {1.0f, 2.6f, 0.4f}, second[3] = {1.0f, 0.6f, 1.3f};
    const int w = std::clamp(variant, 0, 2);
    bell(b, 0.0f, KeyHz(31), 1.0f, 0.15f * decay[w]);
    bell(b, 0.06f, KeyHz(36), second[w], 0.18f * decay[w]);
    if (w == 1) ring(b, 0.0f, {{KeyHz(43), 0.5f, 0.1f}});  // G7 over the first
    if (w == 2) ring(b, 0.06f, {{KeyHz(36) * 5.03, 0.5f, 0.04f}});
    return finish(std::move(b));
}

Buf capsuleCatch(int variant, Noise& n) {      // bright rising arpeggio, one per good capsule
    static const int roots[3] = {15, 12, 17};  // C6, A5, D6
    static const int thirds[3] = {4, 4, 4};
    Buf b = silence(0.7f);
    const int r = roots[variant % 3];
    const int steps[4] = {0, thirds[variant % 3], 7, 12};
    for (int i = 0; i < 4; ++i) bell(b, 0.05f * float(i), note(r + steps[i]), 0.8f, 0.2f);
    noiseBurst(b, n, 0.0f, 0.3f, 9000, 9000, 2.0, 0.08f, 0.05f, 0.1f);
    return finish(std::move(b));
}

Buf curseShrink(int variant, Noise& n) {  // squeezed and falling
    Buf b = silence(0.6f);
    glide(b, 0.0f, 0.5f, 330, 110, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f}, 1.0f, 0.01f, 0.2f);
    glide(b, 0.0f, 0.5f, 311, 104, {1.0f, 0.5f, 0.33f}, 0.6f, 0.01f, 0.2f);
    darken(b, 1400);
    return finish(std::move(b));
}

Buf curseGravity(int variant, Noise& n) {  // heavy, sinking
    Buf b = silence(0.85f);
    glide(b, 0.0f, 0.8f, 180, 45, {1.0f, 0.5f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f, 0.12f}, 1.0f, 0.02f,
          0.35f);
    noiseBurst(b, n, 0.0f, 0.8f, 200, 60, 1.5, 1.5f, 0.02f, 0.3f);
    darken(b, 2400);
    return finish(std::move(b));
}

Buf curseDrag(int variant, Noise& n) {  // a dark electric buzz
    Buf b = silence(0.7f);
    glide(b, 0.0f, 0.65f, 110, 98, {1.0f, 0.0f, 0.5f, 0.0f, 0.4f, 0.0f, 0.3f, 0.0f, 0.25f}, 1.0f,
          0.01f, 0.3f, 6.0f, 0.02f);
    for (int i = 0; i < 8; ++i)
        noiseBurst(b, n, 0.5f * n.unit(), 0.01f, 2500, 2500, 2.0, 0.5f, 0.0005f, 0.003f);
    darken(b, 2500);
    return finish(std::move(b));
}

Buf curseDrain(int variant, Noise& n) {  // power down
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
    return finish(std::move(b));
}

Buf extraBall(int variant, Noise& n) {  // a whoop upwards, and a ping that rings on at the top
    Buf b = silence(0.8f);
    glide(b, 0.0f, 0.28f, 330, 1320, {1.0f, 0.45f, 0.25f, 0.12f}, 0.8f, 0.01f, 0.5f, 14.0f, 0.02f);
    bell(b, 0.26f, note(27), 0.9f, 0.3f);   // C7
    bell(b, 0.26f, note(34), 0.35f, 0.2f);  // G7
    for (int i = 0; i < 8; ++i)
        ring(b, 0.26f + 0.25f * n.unit(), {{5000.0 + 4000.0 * n.unit(), 0.12f, 0.02f}});
    return finish(std::move(b));
}

Buf ballLost(int variant, Noise& n) {  // a soft falling glide
    Buf b = silence(0.5f);
    glide(b, 0.0f, 0.45f, 700, 180, {1.0f, 0.2f}, 1.0f, 0.01f, 0.2f, 9.0f, 0.01f);
    darken(b, 3000);
    return finish(std::move(b));
}

Buf lifeLost(int variant, Noise& n) {  // three notes down and a thump
    Buf b = silence(0.95f);
    warm(b, 0.0f, 0.5f, note(7), 1.0f, 0.2f);    // E5
    warm(b, 0.14f, 0.5f, note(3), 1.0f, 0.22f);  // C5
    warm(b, 0.28f, 0.6f, note(0), 1.0f, 0.3f);   // A4
    glide(b, 0.28f, 0.3f, 90, 45, {1.0f}, 1.2f, 0.005f, 0.08f);
    darken(b, 2500);
    return finish(std::move(b));
}

Buf ropeCatch(int variant, Noise& n) {  // a twang: plucked, the pitch settling
    Buf b = silence(0.7f);
    double ph = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / kRate;
        ph += kTwoPi * 140.0 * (1.0 + 0.35 * std::exp(-t / 0.03)) / kRate;
        float s = 0.0f;
        // Plucked nearer the end or the middle: its overtones in another balance.
        static const float weight[4][7] = {{1.0f, 0.71f, 0.58f, 0.5f, 0.45f, 0.41f, 0.38f},
                                           {1.0f, 0.1f, 0.6f, 0.05f, 0.4f, 0.03f, 0.3f},
                                           {0.5f, 1.0f, 0.3f, 0.6f, 0.2f, 0.3f, 0.1f},
                                           {0.6f, 0.4f, 0.9f, 0.7f, 0.8f, 0.6f, 0.5f}};
        static const float kBase[4] = {4.0f, 12.0f, 1.5f, 7.0f};
        const int w = std::clamp(variant, 0, 3);
        for (int h = 1; h <= 7; ++h)
            s += std::exp(-t * (kBase[w] + (1.0f + 0.5f * float(w)) * float(h))) *
                 weight[w][h - 1] * float(std::sin(ph * h));
        b[i] = s;
    }
    noiseBurst(b, n, 0.0f, 0.01f, 1500, 1500, 2.0, 0.5f, 0.0005f, 0.002f);
    return finish(std::move(b));
}

Buf magnetSpark(int variant, Noise& n) {  // a few sharp crackles
    Buf b = silence(0.045f);
    const int clicks = 3 + int(n.unit() * 4.0f);
    for (int i = 0; i < clicks; ++i)
        noiseBurst(b, n, 0.004f + 0.022f * n.unit(), 0.004f, 5000 + 4000 * n.unit(), 7000, 1.5,
                   1.0f, 0.0002f, 0.0008f);
    return finish(std::move(b));
}

Buf energyEmpty(int variant, Noise& n) {  // two low blips, the second lower
    Buf b = silence(0.35f);
    glide(b, 0.0f, 0.1f, 330, 260, {1.0f, 0.0f, 0.3f, 0.0f, 0.15f}, 1.0f, 0.004f, 0.05f);
    glide(b, 0.12f, 0.15f, 247, 180, {1.0f, 0.0f, 0.3f, 0.0f, 0.15f}, 1.0f, 0.004f, 0.07f);
    darken(b, 3000);
    return finish(std::move(b));
}

Buf levelCleared(int variant, Noise& n) {  // fanfare of bells and a shimmer
    Buf b = silence(1.6f);
    const int steps[5] = {15, 19, 22, 27, 31};  // C6 E6 G6 C7 E7
    for (int i = 0; i < 5; ++i) bell(b, 0.09f * float(i), note(steps[i]), 0.8f, 0.35f);
    for (int s : {15, 19, 22})
        ring(b, 0.45f, {{note(s), 0.4f, 0.5f}, {note(s) * 1.003, 0.3f, 0.5f}});
    noiseBurst(b, n, 0.45f, 1.0f, 10000, 8000, 2.0, 0.06f, 0.1f, 0.3f);
    return finish(std::move(b));
}

Buf ceilingOpen(int variant, Noise& n) {  // a metal seal sliding open
    Buf b = silence(1.4f);
    noiseBurst(b, n, 0.0f, 1.35f, 500, 3000, 8.0, 2.0f, 0.2f, 0.6f);
    glide(b, 0.0f, 1.35f, 55, 58, {1.0f, 0.5f, 0.3f}, 0.25f, 0.2f, 0.6f);
    return finish(std::move(b));
}

Buf levelSlideIn(int variant, Noise& n) {  // air rushing down, a soft landing
    Buf b = silence(2.2f);
    noiseBurst(b, n, 0.0f, 1.9f, 2500, 300, 2.0, 1.0f, 0.6f, 0.8f);
    glide(b, 1.7f, 0.45f, 110, 50, {1.0f, 0.3f}, 0.35f, 0.01f, 0.12f);
    return finish(std::move(b));
}

Buf gameOver(int variant, Noise& n) {  // a slow minor fall with echoes
    Buf b = silence(3.0f);
    const int steps[4] = {0, -4, -7, -12};  // A4 F4 D4 A3
    for (int e = 0; e < 3; ++e) {
        const float g = e == 0 ? 1.0f : 0.3f / float(e);
        for (int i = 0; i < 4; ++i)
            warm(b, 0.35f * float(i) + 0.23f * float(e), 1.2f, note(steps[i]), g, 0.5f);
    }
    darken(b, 2000);
    return finish(std::move(b));
}

Buf menuHover(int variant, Noise& n) {  // soft glass tick
    Buf b = silence(0.1f);
    ring(b, 0.0f, {{3136, 1.0f, 0.03f}, {7526, 0.3f, 0.015f}});
    return finish(std::move(b));
}

Buf menuChoice(int variant, Noise& n) {
    Buf b = silence(0.5f);
    bell(b, 0.0f, 1318.5, 1.0f, 0.15f);
    bell(b, 0.07f, 1975.5, 1.0f, 0.25f);
    return finish(std::move(b));
}

Buf pauseChime(int variant, Noise& n) {  // two soft tones, falling
    Buf b = silence(0.4f);
    warm(b, 0.0f, 0.2f, 880, 1.0f, 0.08f);
    warm(b, 0.1f, 0.28f, 660, 1.0f, 0.1f);
    return finish(std::move(b));
}

// --- made live ---------------------------------------------------------------

float sine(double cycles) { return float(std::sin(kTwoPi * cycles)); }

// A state-variable band-pass of white noise at fc (Hz).
float band(LiveVoice& v, float fc, float q) {
    const float f = 2.0f * std::sin(float(kTwoPi) * 0.5f * fc / kRate);
    const float high = v.noise.white() - v.bp_low - q * v.bp_band;
    v.bp_band += f * high;
    v.bp_low += f * v.bp_band;
    return v.bp_band;
}

// Phases count cycles, kept small.
void wrap(LiveVoice& v) {
    for (int i = 0; i < 3; ++i)
        if (v.phase[i] > 64.0) v.phase[i] -= 64.0;
}

constexpr float kDt = 1.0f / kRate;

float pipeHit(LiveVoice& v) {
    // Entering: a hollow knock, higher the faster the ball came. Then the
    // roll: a band of noise that brightens and rattles faster with speed.
    const float t = v.held_s;
    float s = 0.0f;
    if (t < 0.5f) {
        const double p = 0.85 + 0.3 * double(v.start_level), tt = double(t);
        s = 0.55f * std::exp(-t / 0.10f) * sine(240.0 * p * tt) +
            0.35f * std::exp(-t / 0.06f) * sine(610.0 * p * tt) +
            0.2f * std::exp(-t / 0.035f) * sine(1150.0 * p * tt) +
            0.1f * std::exp(-t / 0.02f) * sine(2210.0 * p * tt);
    }
    v.phase[0] += (6.0 + 24.0 * double(v.level)) * kDt;
    wrap(v);
    const float rattle = 0.6f + 0.4f * sine(v.phase[0]);
    const float rise = std::min(1.0f, t / 0.06f);
    // Darkened past the band, twice, so it rumbles rather than hisses:
    // twenty balls rolling at once leave no hiss up to the top octave.
    const double dark = 1.0 - std::exp(-kTwoPi * 2500.0 / kRate);
    const double darker = 1.0 - std::exp(-kTwoPi * 4000.0 / kRate);
    v.low[0] += dark * (double(band(v, 500.0f + 1500.0f * v.level, 0.6f)) - v.low[0]);
    v.low[1] += darker * (v.low[0] - v.low[1]);
    return 0.13f * s + 0.2f * v.level * rise * rattle * float(v.low[1]);
}

float ropeDrag(LiveVoice& v) {
    // Caught and dragged: a low twang, then a rubbery stretch that rises
    // with the speed, its overtones high enough for small speakers.
    const float t = v.held_s;
    v.phase[0] +=
        (78.0 + 50.0 * double(v.level)) * (1.0 + 0.02 * std::sin(kTwoPi * v.phase[1])) * kDt;
    v.phase[1] += 7.0 * kDt;
    wrap(v);
    float s = 0.0f;
    for (int h = 1; h <= 8; ++h)
        s += (std::exp(-t * (4.0f + 1.5f * float(h))) + 0.25f * v.level) / std::sqrt(float(h)) *
             sine(v.phase[0] * h);
    return 0.056f * s + 0.024f * v.level * band(v, 2500.0f, 1.5f);
}

float magnetHum(LiveVoice& v) {
    // The hum rises with the energy left; a slow beat and a little buzz.
    const double f = 70.0 + 130.0 * double(std::clamp(v.level, 0.0f, 1.0f));
    v.phase[0] += f * kDt;
    v.phase[1] += f * 1.503 * kDt;
    v.phase[2] += 7.0 * kDt;
    wrap(v);
    float s = 0.0f;
    const float amp[6] = {1.0f, 0.5f, 0.3f, 0.2f, 0.14f, 0.1f};  // overtones up past 300 Hz
    for (int h = 0; h < 6; ++h) s += amp[h] * sine(v.phase[0] * (h + 1));
    s += 0.12f * sine(v.phase[1]);
    const float buzz = std::tanh(3.0f * sine(v.phase[0])) * 0.15f;
    return 0.06f * (0.85f + 0.15f * sine(v.phase[2])) * (s + buzz);
}

float brakeWhoosh(LiveVoice& v) {
    // Air through a band that falls while it is held.
    const float fc = 250.0f + 2200.0f * std::exp(-v.held_s / 0.7f) * (0.4f + 0.6f * v.level);
    return 0.11f * band(v, fc, 0.35f);
}

// --- the table ---------------------------------------------------------------

using Render = Buf (*)(int variant, Noise& n);
using Live = float (*)(LiveVoice& v);

// The seed of a sound's noise: its name (FNV-1a), so a row added to the
// catalogue changes no other sound.
constexpr uint32_t seedOf(const char* name) {
    uint32_t h = 2166136261u;
    for (const char* c = name; *c; ++c) h = (h ^ uint8_t(*c)) * 16777619u;
    return h;
}

struct Recipe {
    uint32_t seed;
    Render clip;  // one version, or null
    Live live;    // one sample made live, or null
};
constexpr Recipe recipeOf(const char* name, Render clip) { return {seedOf(name), clip, nullptr}; }
constexpr Recipe recipeOf(const char* name, Live live) { return {seedOf(name), nullptr, live}; }

// A sound made live needs a live recipe of its own: without one it would
// sound as another's. A clip kind needs a clip recipe.
constexpr bool fits(catalogue::Kind kind, Render) { return !catalogue::MadeLive(kind); }
constexpr bool fits(catalogue::Kind kind, Live) { return catalogue::MadeLive(kind); }

using namespace catalogue;
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part, bank, recipe) \
    static_assert(fits(kind, recipe), #id                                                     \
                  ": Held and Roll rows take a live recipe, float(LiveVoice&); the others "   \
                  "a clip recipe, Buf(int variant, Noise&)");
#include "sound/sound_catalogue.def"
#undef SOUND

constexpr Recipe kRecipes[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part, bank, recipe) \
    recipeOf(name, recipe),
#include "sound/sound_catalogue.def"
#undef SOUND
};

const Recipe* recipeFor(int kind) {
    return kind >= 0 && kind < kSoundKinds ? &kRecipes[kind] : nullptr;
}

}  // namespace

std::vector<float> RenderSound(Sound kind, int variant) {
    const Recipe* r = recipeFor(int(kind));
    if (!r || !r->clip) return {};
    Noise n(r->seed + 104729u * uint32_t(variant));
    Buf b = r->clip(variant, n);
    MatchLoudness(b, ClipLoudness(kind));
    // A sparse, sharp sound matched by loudness may peak high: room is kept
    // for a few at once before the limiter.
    float top = 0.0f;
    for (float s : b) top = std::max(top, std::fabs(s));
    if (top > 0.7f)
        for (float& s : b) s *= 0.7f / top;
    return b;
}

float LiveSample(LiveVoice& v) {
    const Recipe* r = recipeFor(v.kind);
    return r && r->live ? r->live(v) : 0.0f;
}

}  // namespace sound
