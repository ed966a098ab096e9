/*
 * Synthesises the game's sounds from oscillators and noise. The helpers mix tones and filtered
 * noise into a mono buffer; render picks the recipe for one kind and variant, ends it with finish
 * and returns the clip, which is empty for the two held kinds, because LiveVoice::next makes those
 * sample by sample. renderBank collects the variants of each kind into a Bank, on a worker thread
 * or in the caller of SoundBank, and the result is published through one atomic pointer. Starting
 * and joining the worker happen under render_lock, while ReadyBank takes no lock and gives null
 * until a bank is published.
 */
#include "platform/sound_synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

namespace sound {

namespace {

constexpr double kTwoPi = 6.283185307179586;

using Buf = std::vector<float>;

// A clip's length is fixed here: the helpers add into the buffer and drop whatever would run past
// its end, so a longer decay may need a longer buffer as well.
Buf silence(float seconds) { return Buf(size_t(seconds * kRate), 0.0f); }

// A decaying sine partial: starts at `at` seconds, dies by e per `decay` seconds.
struct Partial {
    double freq;
    float amp;
    float decay;
};

void ring(Buf& b, float at, const std::initializer_list<Partial>& ps, float gain = 1.0f) {
    const size_t start = size_t(at * kRate);
    for (const Partial& p : ps) {
        double ph = 0.0;
        const double step = kTwoPi * p.freq / kRate;
        // The envelope is multiplied by this factor once per sample, which avoids an exp call in
        // the loop. The loop ends once a partial has faded below 1e-5: one with amplitude 0.22 and
        // decay 0.025 s gets there after about 0.25 s, before a 0.35 s clip ends.
        const float k = std::exp(-1.0f / (p.decay * kRate));
        float env = p.amp * gain;
        for (size_t i = start; i < b.size() && env > 1e-5f; ++i) {
            b[i] += env * float(std::sin(ph));
            ph += step;
            // One subtraction is enough as long as the frequency is below the sample rate; keeping
            // the phase small preserves its precision.
            if (ph > kTwoPi) ph -= kTwoPi;
            env *= k;
        }
    }
}

// Second-order band-pass (constant peak gain), for shaping noise.
struct BandPass {
    float b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Changes the coefficients only and keeps the past samples, so a sweep can call it in
    // mid-sound without restarting the filter. The clamp holds the centre below half the sample
    // rate, where sin(w) is positive and the filter stays stable. The coefficient for x1 is zero
    // in this design, which is why run has no such term.
    void set(double freq, double q) {
        freq = std::clamp(freq, 20.0, 20000.0);
        const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
        b0 = float(alpha / a0);
        b2 = float(-alpha / a0);
        a1 = float(-2.0 * std::cos(w) / a0);
        a2 = float((1.0 - alpha) / a0);
    }
    float run(float x) {
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A first-order filter whose output moves a fixed fraction of the way to the input on each sample.
// At 3000 Hz, a is 1 - exp(-0.393), about 0.32, so a third of the gap closes per sample.
struct OnePole {
    float a = 0.0f, y = 0.0f;
    void set(double freq) { a = float(1.0 - std::exp(-kTwoPi * freq / kRate)); }
    float low(float x) { return y += a * (x - y); }
    // Calls low and so advances the same state; calling both for one input would step the filter
    // twice.
    float high(float x) { return x - low(x); }
};

// Filtered noise burst: band centre from f0 to f1 (exponential glide),
// envelope attack then exponential decay.
void noiseBurst(Buf& b, Noise& n, float at, float dur, double f0, double f1, double q, float amp,
                float attack, float decay) {
    BandPass bp;
    const size_t start = size_t(at * kRate), len = size_t(dur * kRate);
    for (size_t i = 0; i < len && start + i < b.size(); ++i) {
        const float t = float(i) / kRate;
        // The band is moved every 32 samples, about 0.67 ms, to spare the pow and trigonometry on
        // the others. The glide is even in pitch, not in hertz: from 600 to 6000 it passes about
        // 1900 halfway. Both ends must be above zero, and equal ends keep the band still.
        if (i % 32 == 0) bp.set(f0 * std::pow(f1 / f0, double(i) / double(len)), q);
        // The decay already runs during the linear attack, so the peak stays below amp: with
        // attack 0.6 and decay 0.8 it reaches about 0.47 of it. The lower bound on attack prevents
        // a division by zero.
        const float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / decay);
        b[start + i] += amp * env * bp.run(n.white());
    }
}

// Gliding tone with a few harmonics: f(t) goes from f0 to f1 exponentially.
void glide(Buf& b, float at, float dur, double f0, double f1, std::initializer_list<float> harm,
           float amp, float attack, float decay, float vibrato_hz = 0.0f, float vibrato = 0.0f) {
    const size_t start = size_t(at * kRate), len = size_t(dur * kRate);
    double ph = 0.0;
    for (size_t i = 0; i < len && start + i < b.size(); ++i) {
        const double u = double(i) / double(len);
        const float t = float(i) / kRate;
        double f = f0 * std::pow(f1 / f0, u);
        if (vibrato > 0.0f) f *= 1.0 + vibrato * std::sin(kTwoPi * vibrato_hz * t);
        // The phase is summed step by step because the frequency changes; computing it as f times
        // t would bend the pitch wrongly. The vibrato is a fraction of the frequency, so 0.02
        // swings it by 2 percent either way.
        ph += kTwoPi * f / kRate;
        float s = 0.0f;
        int k = 1;
        // The entries of harm are the strengths of harmonics 1, 2, 3 and so on; a zero keeps the
        // place of one left out, as in the curse sounds that use odd harmonics alone.
        for (float h : harm) s += h * float(std::sin(ph * k++));
        const float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / decay);
        b[start + i] += amp * env * s;
    }
}

// A bell-like note: fundamental with slightly stretched overtones.
void bell(Buf& b, float at, double f, float amp, float decay) {
    // The higher partials die sooner, so the note starts bright and ends nearly pure: with decay
    // 0.2 the top one has a decay of 0.05 s.
    ring(b, at,
         {{f, 1.0f, decay},
          {f * 2.0, 0.35f, decay * 0.6f},
          {f * 3.01, 0.18f, decay * 0.4f},
          {f * 4.17, 0.08f, decay * 0.25f}},
         amp);
}

// Soft warm note (for the dark and sad sounds): low-passed harmonic tone.
void warm(Buf& b, float at, float dur, double f, float amp, float decay) {
    glide(b, at, dur, f, f, {1.0f, 0.3f, 0.12f, 0.05f}, amp, 0.01f, decay, 5.0f, 0.003f);
}

double note(int semis_from_a4) { return 440.0 * std::pow(2.0, semis_from_a4 / 12.0); }

// Low-pass the whole buffer (darker curses and losses).
void darken(Buf& b, double freq) {
    // Two equal filters in a row cut the highs twice as steeply as one. Whatever was mixed in
    // before the call is dulled too, so recipes add their crackles and thumps first.
    OnePole a, c;
    a.set(freq);
    c.set(freq);
    for (float& s : b) s = c.low(a.low(s));
}

// Every clip starts and ends at silence: a cubic rise over 3 ms, a cosine
// fade over the last 15 ms, then scaled to its loudness.
Buf finish(Buf b, float peak) {
    // The fade takes at most half the buffer, so a very short clip still keeps its indices in
    // range.
    const size_t rise = kRate * 3 / 1000, fall = std::min(b.size() / 2, size_t(kRate * 15 / 1000));
    for (size_t i = 0; i < rise && i < b.size(); ++i) {
        const float u = float(i) / float(rise);
        b[i] *= u * u * u;
    }
    for (size_t i = 0; i < fall; ++i) {
        const float u = float(i) / float(fall);
        b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(float(kTwoPi) * 0.5f * u);
    }
    // The peak is measured after both ramps, since they may have lowered the loudest sample;
    // measured earlier, the clip could end up quieter than asked. An all-zero buffer is left alone
    // instead of being divided by zero.
    float top = 0.0f;
    for (float s : b) top = std::max(top, std::fabs(s));
    if (top > 0.0f && std::isfinite(top))
        for (float& s : b) s *= peak / top;
    return b;
}

Buf render(Sound kind, int variant) {
    // The generator is seeded from kind and variant, so a clip does not depend on which others
    // were rendered before it, and variants of one kind differ in their noise. Inserting a kind in
    // the middle of the enum changes the seeds, and so the noise, of those after it.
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
        // Each crack starts in its own 4 ms window, the windows 8 ms apart: the first between 4
        // and 8 ms, the last between 28 and 32 ms.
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
            // The modulation depth dies away within a few multiples of 50 ms, so the sound begins
            // harsh and clears to a plain sine. The loop assigns to the buffer instead of adding,
            // so it has to run before the noise is mixed in.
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
        // Semitones above the root: third, fifth and octave. Variant 0 has root 15 and plays 15,
        // 19, 22 and 27, with the notes 50 ms apart.
        const int steps[4] = {0, thirds[variant % 3], 7, 12};
        for (int i = 0; i < 4; ++i) bell(b, 0.05f * float(i), note(r + steps[i]), 0.8f, 0.2f);
        noiseBurst(b, n, 0.0f, 0.3f, 9000, 9000, 2.0, 0.08f, 0.05f, 0.1f);
        return finish(std::move(b), 0.36f);
    }
    case Sound::CurseShrink: {  // squeezed and falling
        Buf b = silence(0.6f);
        glide(b, 0.0f, 0.5f, 330, 110, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f}, 1.0f, 0.01f, 0.2f);
        // A second voice about a semitone below the first makes the sound rough: the fundamentals
        // beat about 19 times a second at the start and 6 at the end.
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
            // The cutoff falls from 4000 towards 200 Hz, passing about 894 halfway, which darken
            // cannot do with its fixed cutoff. Setting it every 64 samples leaves the filter
            // memory alone, so the steps do not restart the sound.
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
            // The pitch starts 35 percent sharp, at 189 Hz, and settles to 140 with a time
            // constant of 30 ms. In the sum below, higher harmonics are weaker and fade faster:
            // the first decays at 7 per second, the seventh at 31.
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
        // Gives 3 to 6 crackles, as unit stays below 1. They start between 4 and 26 ms and last 4
        // ms each, so they fall after the 3 ms rise and are over by 30 ms, where the closing fade
        // of this 45 ms clip begins.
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
        // Each shimmer note is a pair 0.3 percent apart, which beats slowly: about 3 times a
        // second for the lowest.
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
            // The melody plays at full strength, then as echoes at 0.3 and 0.15, delayed by 0.23
            // and 0.46 s. The last note starts at 1.51 s and lasts 1.2 s, so it fits the 3 s
            // buffer.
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
    // Held kinds have no clip. They are listed without a default so that a compiler checking
    // switches can report a new kind that has no recipe.
    case Sound::MagnetHum:
    case Sound::BrakeWhoosh:
    case Sound::Count:
        break;
    }
    return {};
}

}  // namespace

bool IsHeld(Sound kind) { return kind == Sound::MagnetHum || kind == Sound::BrakeWhoosh; }

// How many clips of a kind renderBank stores; zero leaves that kind's list empty. A new kind gets
// one by default, but that clip is empty until render has a case for it. The three for
// CapsuleCatch match the three roots in its recipe.
int VariantCount(Sound kind) {
    switch (kind) {
    case Sound::MagnetHum:
    case Sound::BrakeWhoosh:
    case Sound::Count:
        return 0;
    case Sound::TileBreak:
        return 3;
    case Sound::CapsuleCatch:
        return 3;
    case Sound::MagnetSpark:
        return 4;
    default:
        return 1;
    }
}

// Renders afresh on each call and does not touch the bank. The variant must not be negative, as
// CapsuleCatch uses its remainder as an array index.
std::vector<float> RenderSound(Sound kind, int variant) { return render(kind, variant); }

namespace {

// Set only once a bank is complete. The release store pairs with the acquire load in ReadyBank, so
// a thread that sees the pointer also sees the finished clips.
std::atomic<const Bank*> ready_bank{nullptr};
std::atomic<bool> cancel_render{false};
std::mutex render_lock;         // guards the worker and a synchronous render
std::thread* worker = nullptr;  // not a static std::thread: a joinable one at exit would abort

// Null when cancelled between two clips.
const Bank* renderBank() {
    auto* b = new Bank;
    for (int k = 0; k < kSoundKinds; ++k)
        for (int v = 0; v < VariantCount(Sound(k)); ++v) {
            // Relaxed order is enough, because the flag carries no data with it. It is read before
            // each clip, so a cancel takes effect once the clip in progress is done.
            if (cancel_render.load(std::memory_order_relaxed)) {
                delete b;
                return nullptr;
            }
            b->clips[k].push_back(render(Sound(k), v));
        }
    return b;
}

// Call with render_lock held. The worker does not take that lock itself, so waiting for it here
// cannot deadlock.
void joinWorker() {
    if (!worker) return;
    worker->join();
    delete worker;
    worker = nullptr;
}

}  // namespace

const Bank* ReadyBank() { return ready_bank.load(std::memory_order_acquire); }

const Bank& SoundBank() {
    if (const Bank* b = ReadyBank()) return *b;
    std::lock_guard<std::mutex> hold(render_lock);
    // Waiting for a running worker avoids rendering the bank twice. The pointer is checked again
    // afterwards because the worker may have published its bank in the meantime.
    joinWorker();
    if (!ReadyBank()) {
        cancel_render = false;
        ready_bank.store(renderBank(), std::memory_order_release);
    }
    return *ReadyBank();
}

void RenderBankInBackground() {
    std::lock_guard<std::mutex> hold(render_lock);
    // Repeated calls start no second thread, and a finished bank is not rendered again.
    if (worker || ReadyBank()) return;
    cancel_render = false;
    worker = new std::thread([] {
        // A cancelled render gives null and publishes nothing, so a later call can start again
        // from the first clip.
        if (const Bank* b = renderBank()) ready_bank.store(b, std::memory_order_release);
    });
}

void CancelBankRender() {
    // The flag goes up before the join, which would otherwise last until the whole bank was
    // rendered. It is cleared afterwards so that a later render is not cut short. A bank already
    // published stays in use.
    cancel_render = true;
    std::lock_guard<std::mutex> hold(render_lock);
    joinWorker();
    cancel_render = false;
}

float LiveVoice::next() {
    const float dt = 1.0f / kRate;
    // Follows the target with a time constant of 2000 samples, about 42 ms, so a change of energy
    // does not click.
    level += (target - level) * 0.0005f;
    held_s += dt;
    if (kind == Sound::MagnetHum) {
        // The hum rises with the energy left; a slow beat and a little buzz.
        const double f = 70.0 + 130.0 * double(std::clamp(level, 0.0f, 1.0f));
        phase[0] += kTwoPi * f * dt;
        phase[1] += kTwoPi * f * 1.503 * dt;
        phase[2] += kTwoPi * 7.0 * dt;
        // Whole turns are taken off, so the sines and their doubled and tripled multiples stay
        // continuous. The tone at 1.503 times the pitch keeps its own phase because a fractional
        // multiple would jump at the wrap.
        for (double& p : phase)
            if (p > kTwoPi * 64) p -= kTwoPi * 64;
        const float s = float(std::sin(phase[0]) + 0.5 * std::sin(2.0 * phase[0]) +
                              0.25 * std::sin(3.0 * phase[0]) + 0.12 * std::sin(phase[1]));
        const float buzz = std::tanh(3.0f * float(std::sin(phase[0]))) * 0.15f;
        return 0.16f * (0.85f + 0.15f * float(std::sin(phase[2]))) * (s + buzz);
    }
    // Brake: air through a band that falls while it is held.
    const float fc = 250.0f + 2200.0f * std::exp(-held_s / 0.7f) * (0.4f + 0.6f * level);
    // The tuning factor of a state-variable filter. At full level the band starts at 2450 Hz and
    // has fallen to about 1060 after 0.7 s, heading for 250.
    const float f = 2.0f * std::sin(float(kTwoPi) * 0.5f * fc * dt);
    const float q = 0.35f;
    // The order matters: high uses the low and band values of the previous sample, then band is
    // updated from high, and low from the new band. A smaller q damps less and makes the band
    // narrower.
    const float high = noise.white() - bp_low - q * bp_band;
    bp_band += f * high;
    bp_low += f * bp_band;
    return 0.35f * bp_band;
}

}  // namespace sound
