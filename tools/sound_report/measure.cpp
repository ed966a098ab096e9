/*
 * Measures sample buffers and replays recorded games through the mixer. ReadEvents groups printed
 * events by frame, MixGame turns those groups into interleaved stereo plus limiter and start
 * counts, and MeasureStereo or WriteWav can take the result. The mono measures work on single
 * sounds. Silence has no finite level in decibels, so it becomes kSilentDb and the results can
 * still be compared and subtracted.
 */
#include "measure.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

namespace soundcheck {

namespace {

// Owns one libebur128 state for the length of a measurement. Do not copy it: both copies would
// destroy the same state.
struct Meter {
    ebur128_state* st;
    Meter(unsigned channels, int mode) : st(ebur128_init(channels, sound::kRate, mode)) {}
    ~Meter() { ebur128_destroy(&st); }
};

// libebur128 reports silence as minus infinity, which would spoil the table and later
// subtractions.
double orSilent(double v) { return std::isfinite(v) ? v : kSilentDb; }

// In-place radix-2 transform; the length must be a power of two. The first loop puts the values in
// bit-reversed order, with i < j so that a pair is swapped once and not back: for eight values, 1
// (001) trades with 4 (100).
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * M_PI / double(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> u(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto x = a[i + k], y = a[i + k + len / 2] * u;
                a[i + k] = x + y;
                a[i + k + len / 2] = x - y;
                u *= w;
            }
        }
    }
}

}  // namespace

double Db(double a) { return a > 0.0 ? 20.0 * std::log10(a) : kSilentDb; }

// count limits the samples looked at, not the span they cover: 48 samples with stride 2 reach
// across 96 values. A start past the end looks at nothing and gives kSilentDb.
double PeakDb(const std::vector<float>& s, size_t first, size_t count, int stride) {
    double top = 0.0;
    for (size_t i = first, n = 0; i < s.size() && n < count; i += size_t(stride), ++n)
        top = std::max(top, double(std::fabs(s[i])));
    return Db(top);
}

Loudness MeasureStereo(const std::vector<float>& x) {
    Loudness l;
    Meter m(2, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    // Momentary loudness every 100 ms, so its largest value is seen.
    const size_t step = sound::kRate / 10;
    for (size_t i = 0; i < x.size() / 2; i += step) {
        const size_t n = std::min(step, x.size() / 2 - i);
        ebur128_add_frames_float(m.st, x.data() + 2 * i, n);
        double mm = 0.0;
        if (ebur128_loudness_momentary(m.st, &mm) == EBUR128_SUCCESS)
            l.momentary_max = std::max(l.momentary_max, orSilent(mm));
    }
    double v = 0.0;
    if (ebur128_loudness_global(m.st, &v) == EBUR128_SUCCESS) l.integrated = orSilent(v);
    if (ebur128_loudness_range(m.st, &v) == EBUR128_SUCCESS) l.range = std::isfinite(v) ? v : 0.0;
    double tp = 0.0;
    for (unsigned c = 0; c < 2; ++c)
        if (ebur128_true_peak(m.st, c, &v) == EBUR128_SUCCESS) tp = std::max(tp, v);
    l.true_peak = Db(tp);
    return l;
}

double MomentaryMaxMono(const std::vector<float>& mono) {
    // The same signal on both channels, then 400 ms of silence so a short
    // clip is measured over a whole window.
    std::vector<float> st(2 * (mono.size() + sound::kRate * 4 / 10), 0.0f);
    for (size_t i = 0; i < mono.size(); ++i) st[2 * i] = st[2 * i + 1] = mono[i];
    Meter m(2, EBUR128_MODE_M);
    double top = kSilentDb;
    // Steps of 10 ms, ten times finer than in MeasureStereo, so the window lands closer to the
    // loudest 400 ms of a short clip.
    const size_t step = sound::kRate / 100;
    for (size_t i = 0; i < st.size() / 2; i += step) {
        const size_t n = std::min(step, st.size() / 2 - i);
        ebur128_add_frames_float(m.st, st.data() + 2 * i, n);
        double v = 0.0;
        if (ebur128_loudness_momentary(m.st, &v) == EBUR128_SUCCESS) top = std::max(top, orSilent(v));
    }
    return top;
}

// Takes half-overlapping 2048-sample blocks under a Hann window, padded with zeros at the end.
// Each bin's frequency is weighted by its power; bins are 23.4 Hz apart, so bin 43 counts as about
// 1008 Hz. Bin 0 is skipped because a constant offset has no pitch. Silence gives 0.
double CentroidHz(const std::vector<float>& mono) {
    constexpr size_t n = 2048;
    double weighted = 0.0, total = 0.0;
    std::vector<std::complex<double>> a(n);
    for (size_t at = 0; at < mono.size(); at += n / 2) {
        for (size_t i = 0; i < n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n));
            a[i] = at + i < mono.size() ? w * mono[at + i] : 0.0;
        }
        fft(a);
        for (size_t k = 1; k < n / 2; ++k) {
            const double p = std::norm(a[k]);
            weighted += p * double(k) * sound::kRate / double(n);
            total += p;
        }
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// The filter takes away slow, large swings that would hide a click. prev starts at zero, so a clip
// that begins abruptly counts as a step too.
double LargestStepDb(const std::vector<float>& mono) {
    // Second-order high-pass at 4 kHz, Q 0.707.
    const double w = 2.0 * M_PI * 4000.0 / sound::kRate, alpha = std::sin(w) / (2.0 * 0.7071);
    const double a0 = 1.0 + alpha, c = std::cos(w);
    const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, prev = 0, top = 0;
    for (float s : mono) {
        const double y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = s;
        y2 = y1;
        y1 = y;
        top = std::max(top, std::fabs(y - prev));
        prev = y;
    }
    return Db(top);
}

double SmallSpeakerLossLu(const std::vector<float>& mono) {
    // Second-order high-pass at 300 Hz, Q 0.707.
    const double w = 2.0 * M_PI * 300.0 / sound::kRate, alpha = std::sin(w) / (2.0 * 0.7071);
    const double a0 = 1.0 + alpha, c = std::cos(w);
    const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<float> high(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        const double y = b0 * mono[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = mono[i];
        y2 = y1;
        y1 = y;
        high[i] = float(y);
    }
    // Positive when the high-pass takes loudness away: -20 before and -26 after gives 6. Two
    // silent results cancel to 0.
    return MomentaryMaxMono(mono) - MomentaryMaxMono(high);
}

int CountDenormals(const std::vector<float>& s) {
    int n = 0;
    for (float v : s) n += std::fpclassify(v) == FP_SUBNORMAL ? 1 : 0;
    return n;
}

std::vector<std::vector<SoundEvent>> ReadEvents(std::istream& in, std::string& error) {
    std::vector<std::pair<long long, SoundEvent>> all;
    std::string line;
    while (std::getline(in, line)) {
        long long frame = 0;
        char name[64] = {};
        double x = 0, strength = 0, tone = 0;
        // Matches the lines Soundtrack::frame prints; all five fields must be read for a line to
        // count. The width 63 leaves room for the terminating zero in name.
        if (std::sscanf(line.c_str(), "{\"frame\":%lld,\"sound\":\"%63[^\"]\",\"x\":%lf,\"strength\":%lf,\"tone\":%lf}",
                        &frame, name, &x, &strength, &tone) != 5)
            continue;  // the dump and other lines
        int kind = -1;
        for (int k = 0; k < kSoundKinds; ++k)
            if (std::strcmp(SoundName(Sound(k)), name) == 0) kind = k;
        if (kind < 0) {
            error = std::string("unknown sound '") + name + "'";
            return {};
        }
        all.push_back({frame, {Sound(kind), float(x), float(strength), float(tone)}});
    }
    std::vector<std::vector<SoundEvent>> frames;
    if (all.empty()) return frames;
    // Relies on frame numbers never going down from line to line, since the first and last set the
    // size. Frames 10, 12, 12 give three groups holding one, none and two events.
    const long long first = all.front().first;
    frames.resize(size_t(all.back().first - first + 1));
    for (const auto& [f, e] : all) frames[size_t(f - first)].push_back(e);
    return frames;
}

GameMix MixGame(const std::vector<std::vector<SoundEvent>>& frames, double tail_seconds) {
    GameMix g;
    sound::Mixer mixer;
    // One second is 62.5 frames, cut to 62; they give the last sounds time to ring out.
    const size_t tail = size_t(tail_seconds * sound::kRate / sound::kFrameSamples);
    const size_t total = frames.size() + tail;
    g.out.resize(total * sound::kFrameSamples * 2);
    size_t limited = 0, limited3 = 0;
    std::deque<std::vector<int>> window;  // starts per kind, the last 63 frames
    std::vector<int> in_window(kSoundKinds, 0);
    std::vector<int> before(kSoundKinds, 0);
    for (size_t f = 0; f < total; ++f) {
        if (f < frames.size())
            for (const SoundEvent& e : frames[f]) mixer.Play(e);
        float* out = g.out.data() + f * sound::kFrameSamples * 2;
        for (int i = 0; i < sound::kFrameSamples; ++i) {
            // Rendered one sample at a time, since the limiter gain has to be read after each one.
            // The thresholds are 10^(-0.1/20) and 10^(-3/20).
            mixer.Render(out + 2 * i, 1);
            const float gain = mixer.LimiterGain();
            limited += gain < 0.98855f ? 1 : 0;  // 0.1 dB
            limited3 += gain < 0.70795f ? 1 : 0;
        }
        std::vector<int> now(kSoundKinds);
        for (int k = 0; k < kSoundKinds; ++k) {
            // Starts is a running total, so the previous total is taken off to get this frame's
            // starts.
            now[k] = mixer.Starts(k) - before[k];
            before[k] = mixer.Starts(k);
            in_window[k] += now[k];
        }
        window.push_back(now);
        // 63 frames of 16 ms make 1.008 s. Taking off the oldest frame keeps the sums right
        // without adding up the window again.
        if (window.size() > 63) {
            for (int k = 0; k < kSoundKinds; ++k) in_window[k] -= window.front()[k];
            window.pop_front();
        }
        for (int k = 0; k < kSoundKinds; ++k) g.busiest_second[k] = std::max(g.busiest_second[k], in_window[k]);
    }
    for (int k = 0; k < kSoundKinds; ++k) g.starts[k] = mixer.Starts(k);
    const double samples = double(total * sound::kFrameSamples);
    g.seconds = samples / sound::kRate;
    g.limiting_share = double(limited) / samples;
    g.limiting_3db_share = double(limited3) / samples;
    return g;
}

bool WriteWav(const std::string& path, const std::vector<float>& x) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) return false;
    const std::vector<uint8_t> h = sound::WavHeader(uint32_t(x.size() * 2));
    std::fwrite(h.data(), 1, h.size(), f.get());
    std::vector<uint8_t> bytes(x.size() * 2);
    for (size_t i = 0; i < x.size(); ++i) {
        // Clamping comes before scaling so that loud samples stay within 16 bits; 1.0 becomes
        // 32767 and -1.0 becomes -32767. The low byte goes first, as WAV needs.
        const int16_t v = int16_t(std::lrint(std::clamp(x[i], -1.0f, 1.0f) * 32767.0f));
        bytes[2 * i] = uint8_t(uint16_t(v));
        bytes[2 * i + 1] = uint8_t(uint16_t(v) >> 8);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

}  // namespace soundcheck
