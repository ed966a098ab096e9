// The synthesis kit's routines.
#include "platform/synth.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace audio {

// Builds sounds by adding into a caller's float buffer: decaying sine partials, swept filtered
// noise and gliding harmonic tones are mixed onto what is already there, so calls layer. Times in
// seconds become sample counts through kRate, and whatever would run past the buffer's end is
// dropped, so the buffer must be sized first. At the end finish fades, scales and pads the mix,
// and MatchLoudness rescales a clip by the level MomentaryMax measures.
Buf silence(float seconds) { return Buf(size_t(seconds * kRate), 0.0f); }

namespace {

// The rise every note begins with.
float attack(size_t i) {
    if (i >= size_t(kNoteAttack)) return 1.0f;
    return 0.5f - 0.5f * std::cos(float(kTwoPi) * 0.5f * float(i) / float(kNoteAttack));
}

// A fade over the last `fade` of `len` samples, so a part never stops short.
float tailFade(size_t i, size_t len, size_t fade) {
    // A fade of 0, which a part under four samples gets, returns here for every i below len, so
    // the division is not reached. Otherwise the gain starts at 1 and sinks towards 0: with a fade
    // of 100 the last sample has u = 0.01.
    if (i + fade < len) return 1.0f;
    const float u = float(len - i) / float(fade);
    return 0.5f - 0.5f * std::cos(float(kTwoPi) * 0.5f * u);
}

}  // namespace

void ring(Buf& b, float at, const std::initializer_list<Partial>& ps, float gain) {
    const size_t start = size_t(at * kRate);
    for (const Partial& p : ps) {
        // A damped oscillator by recurrence: two multiplications a sample.
        const double w = kTwoPi * p.freq / kRate, r = std::exp(-1.0 / (double(p.decay) * kRate));
        const double c = 2.0 * r * std::cos(w), r2 = r * r;
        double y1 = -std::sin(w) / r, y2 = 0.0;  // y[n] = r^n sin(n w), from y[-1]
        double env = double(p.amp) * gain;
        // env only tracks the partial's level, to end the loop early: from a level of 1 it drops
        // below 1e-5 after about 11.5 decay times. The first sample is forced to 0 while y1 still
        // holds the seed, which the next step needs in y2.
        for (size_t i = start; i < b.size() && env > 1e-5; ++i) {
            const double y = i == start ? 0.0 : c * y1 - r2 * y2;
            y2 = y1;
            y1 = y;
            b[i] += float(double(p.amp) * gain * y) * attack(i - start);
            env *= r;
        }
    }
}

void noiseBurst(Buf& b, Noise& n, float at, float dur, double f0, double f1, double q, float amp,
                float attack, float decay) {
    BandPass bp;
    const size_t start = size_t(at * kRate), len = size_t(dur * kRate);
    for (size_t i = 0; i < len && start + i < b.size(); ++i) {
        const float t = float(i) / kRate;
        // The centre moves by equal ratios, so a sweep from 200 to 800 Hz is at 400 halfway. It is
        // retuned once in 32 samples, which spares a pow per sample.
        if (i % 32 == 0) bp.set(f0 * std::pow(f1 / f0, double(i) / double(len)), q);
        const float env = std::min(1.0f, t / std::max(attack, 1e-3f)) * std::exp(-t / decay) *
                          tailFade(i, len, std::min(len / 4, size_t(kRate / 100)));
        b[start + i] += amp * env * bp.run(n.white());
    }
}

void glide(Buf& b, float at, float dur, double f0, double f1, std::initializer_list<float> harm,
           float amp, float attack, float decay, float vibrato_hz, float vibrato) {
    const size_t start = size_t(at * kRate), len = size_t(dur * kRate);
    double ph = 0.0;
    for (size_t i = 0; i < len && start + i < b.size(); ++i) {
        const double u = double(i) / double(len);
        const float t = float(i) / kRate;
        double f = f0 * std::pow(f1 / f0, u);
        if (vibrato > 0.0f) f *= 1.0 + vibrato * std::sin(kTwoPi * vibrato_hz * t);
        // Phase is summed step by step, so a changing f bends the pitch without a jump in the
        // wave. The harmonics are multiples of this one phase and stay locked to it.
        ph += kTwoPi * f / kRate;
        float s = 0.0f;
        int k = 1;
        for (float h : harm) s += h * float(std::sin(ph * k++));
        const float env = std::min(1.0f, t / std::max(attack, 1e-3f)) * std::exp(-t / decay) *
                          tailFade(i, len, std::min(len / 4, size_t(kRate / 100)));
        b[start + i] += amp * env * s;
    }
}

// Higher partials are quieter and die sooner, so the strike is bright and the tail close to a
// plain tone at f.
void bell(Buf& b, float at, double f, float amp, float decay) {
    ring(b, at,
         {{f, 1.0f, decay},
          {f * 2.0, 0.35f, decay * 0.6f},
          {f * 3.01, 0.18f, decay * 0.4f},
          {f * 4.17, 0.08f, decay * 0.25f}},
         amp);
}

void warm(Buf& b, float at, float dur, double f, float amp, float decay) {
    glide(b, at, dur, f, f, {1.0f, 0.3f, 0.12f, 0.05f}, amp, 0.01f, decay, 5.0f, 0.003f);
}

// Equal temperament: 12 gives 880 Hz, -12 gives 220 and 3 about 523.25.
double note(int semis_from_a4) { return 440.0 * std::pow(2.0, semis_from_a4 / 12.0); }

void darken(Buf& b, double freq) {
    OnePole a, c;
    a.set(freq);
    c.set(freq);
    for (float& s : b) s = c.low(a.low(s));
}

Buf finish(Buf b) {
    const size_t rise = kRate * 2 / 1000, fall = std::min(b.size() / 2, size_t(kRate * 20 / 1000));
    for (size_t i = 0; i < rise && i < b.size(); ++i)
        b[i] *= 0.5f - 0.5f * std::cos(float(kTwoPi) * 0.5f * float(i) / float(rise));
    for (size_t i = 0; i < fall; ++i) {
        const float u = float(i) / float(fall);
        b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(float(kTwoPi) * 0.5f * u);
    }
    // Scaled to a peak of one first, so the snap is the same for every sound.
    float top = 0.0f;
    for (float s : b) top = std::max(top, std::fabs(s));
    if (top > 0.0f && std::isfinite(top))
        for (float& s : b) s /= top;
    for (float& s : b)
        if (std::fabs(s) < 1e-9f) s = 0.0f;
    b.insert(b.begin(), size_t(kClipLead), 0.0f);
    b.insert(b.end(), size_t(kClipLead), 0.0f);
    return b;
}

double MomentaryMax(const Buf& b) {
    // A mono clip on two speakers is dual mono to the meter: twice the power of one.
    ebur128_state* st = ebur128_init(1, kRate, EBUR128_MODE_M);
    if (!st) return -200.0;
    ebur128_set_channel(st, 0, EBUR128_DUAL_MONO);
    // Read every 10 ms, the clip then 400 ms of silence, as a meter hears it out.
    const size_t window = kRate * 4 / 10, step = kRate / 100;
    std::vector<float> block(step);
    double top = -HUGE_VAL;
    for (size_t at = 0; at < b.size() + window; at += step) {
        for (size_t i = 0; i < step; ++i) block[i] = at + i < b.size() ? b[at + i] : 0.0f;
        double m = -HUGE_VAL;
        if (ebur128_add_frames_float(st, block.data(), step) == EBUR128_SUCCESS &&
            ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS)
            top = std::max(top, m);
    }
    ebur128_destroy(&st);
    // A silent clip measures minus infinity; it and a failed meter both give -200, which
    // MatchLoudness takes as nothing to match.
    return std::isfinite(top) ? top : -200.0;
}

void MatchLoudness(Buf& b, double lufs) {
    const double now = MomentaryMax(b);
    if (now <= -150.0) return;
    // Decibels to an amplitude factor: from -29 to a target of -23 is 6 dB, a gain of about 2.
    const float g = float(std::pow(10.0, (lufs - now) / 20.0));
    for (float& s : b) s *= g;
}

}  // namespace audio
