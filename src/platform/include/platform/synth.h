#pragma once
// A small synthesis kit: oscillators, noise, envelopes and filters that
// render mono clips at 48 kHz. Deterministic: the same call gives the same
// samples on every machine. What a game's sounds are made of lives with the game.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace audio {

constexpr int kRate = 48000;
constexpr double kTwoPi = 6.283185307179586;

using Buf = std::vector<float>;

// The sound layer's own random numbers (never the game's).
struct Noise {
    uint32_t state = 0x9e3779b9u;
    explicit Noise(uint32_t seed = 0x9e3779b9u) : state(seed ? seed : 1u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float white() { return float(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }  // [-1, 1)
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }          // [0, 1)
};

Buf silence(float seconds);

// While alive, the thread treats denormal numbers as zero: a filter's tail
// dying away must not cost a hundred times the work of a note.
struct FlushDenormals {
#if defined(__SSE__) || defined(__x86_64__)
    unsigned saved = _mm_getcsr();
    FlushDenormals() { _mm_setcsr(saved | 0x8040u); }  // flush-to-zero, denormals-are-zero
    ~FlushDenormals() { _mm_setcsr(saved); }
#endif
};

// Every note begins with this rise (raised cosine), so none clicks in.
constexpr int kNoteAttack = kRate * 3 / 2000;  // 1.5 ms

// A decaying sine partial: starts at `at` seconds, dies by e per `decay` seconds.
struct Partial {
    double freq;
    float amp;
    float decay;
};
void ring(Buf& b, float at, const std::initializer_list<Partial>& ps, float gain = 1.0f);

// Second-order band-pass (constant peak gain), for shaping noise.
struct BandPass {
    float b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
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

struct OnePole {
    float a = 0.0f, y = 0.0f;
    void set(double freq) { a = float(1.0 - std::exp(-kTwoPi * freq / kRate)); }
    float low(float x) { return y += a * (x - y); }
    float high(float x) { return x - low(x); }
};

// Filtered noise burst: band centre from f0 to f1 (exponential glide),
// envelope attack then exponential decay.
void noiseBurst(Buf& b, Noise& n, float at, float dur, double f0, double f1, double q, float amp,
                float attack, float decay);
// Gliding tone with a few harmonics: f(t) goes from f0 to f1 exponentially.
void glide(Buf& b, float at, float dur, double f0, double f1, std::initializer_list<float> harm,
           float amp, float attack, float decay, float vibrato_hz = 0.0f, float vibrato = 0.0f);
// A bell-like note: fundamental with slightly stretched overtones.
void bell(Buf& b, float at, double f, float amp, float decay);
// Soft warm note (for the dark and sad sounds): low-passed harmonic tone.
void warm(Buf& b, float at, float dur, double f, float amp, float decay);
double note(int semis_from_a4);
// Low-pass the whole buffer (darker curses and losses).
void darken(Buf& b, double freq);
// Every clip starts and ends at silence: 1.5 ms of it before a 2 ms rise, a
// cosine fade over the last 20 ms, 1.5 ms of it after; the faintest tail
// samples snapped to zero. (Its level is set by matching loudness.)
Buf finish(Buf b);
constexpr int kClipLead = kRate * 3 / 2000;  // silent samples before and after

// The loudest 400 ms of a mono clip played on two speakers, in LUFS (EBU
// R128 momentary loudness by libebur128, read every 10 ms): what clips are
// matched by.
double MomentaryMax(const Buf& b);
// Scales b so its MomentaryMax is lufs.
void MatchLoudness(Buf& b, double lufs);

}  // namespace audio
