// The synthesis kit's routines.
#include "platform/synth.h"

#include <utility>

namespace audio {

Buf silence(float seconds) { return Buf(size_t(seconds * kRate), 0.0f); }

void ring(Buf& b, float at, const std::initializer_list<Partial>& ps, float gain) {
    const size_t start = size_t(at * kRate);
    for (const Partial& p : ps) {
        double ph = 0.0;
        const double step = kTwoPi * p.freq / kRate;
        const float k = std::exp(-1.0f / (p.decay * kRate));
        float env = p.amp * gain;
        for (size_t i = start; i < b.size() && env > 1e-5f; ++i) {
            b[i] += env * float(std::sin(ph));
            ph += step;
            if (ph > kTwoPi) ph -= kTwoPi;
            env *= k;
        }
    }
}

void noiseBurst(Buf& b, Noise& n, float at, float dur, double f0, double f1, double q, float amp,
                float attack, float decay) {
    BandPass bp;
    const size_t start = size_t(at * kRate), len = size_t(dur * kRate);
    for (size_t i = 0; i < len && start + i < b.size(); ++i) {
        const float t = float(i) / kRate;
        if (i % 32 == 0) bp.set(f0 * std::pow(f1 / f0, double(i) / double(len)), q);
        const float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / decay);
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
        ph += kTwoPi * f / kRate;
        float s = 0.0f;
        int k = 1;
        for (float h : harm) s += h * float(std::sin(ph * k++));
        const float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / decay);
        b[start + i] += amp * env * s;
    }
}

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

double note(int semis_from_a4) { return 440.0 * std::pow(2.0, semis_from_a4 / 12.0); }

void darken(Buf& b, double freq) {
    OnePole a, c;
    a.set(freq);
    c.set(freq);
    for (float& s : b) s = c.low(a.low(s));
}

Buf finish(Buf b, float peak) {
    const size_t rise = kRate * 3 / 1000, fall = std::min(b.size() / 2, size_t(kRate * 15 / 1000));
    for (size_t i = 0; i < rise && i < b.size(); ++i) {
        const float u = float(i) / float(rise);
        b[i] *= u * u * u;
    }
    for (size_t i = 0; i < fall; ++i) {
        const float u = float(i) / float(fall);
        b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(float(kTwoPi) * 0.5f * u);
    }
    float top = 0.0f;
    for (float s : b) top = std::max(top, std::fabs(s));
    if (top > 0.0f && std::isfinite(top))
        for (float& s : b) s *= peak / top;
    return b;
}

}  // namespace audio
