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
    const size_t step = sound::kRate / 100;
    for (size_t i = 0; i < st.size() / 2; i += step) {
        const size_t n = std::min(step, st.size() / 2 - i);
        ebur128_add_frames_float(m.st, st.data() + 2 * i, n);
        double v = 0.0;
        if (ebur128_loudness_momentary(m.st, &v) == EBUR128_SUCCESS)
            top = std::max(top, orSilent(v));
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
        if (std::sscanf(
                line.c_str(),
                "{\"frame\":%lld,\"sound\":\"%63[^\"]\",\"x\":%lf,\"strength\":%lf,\"tone\":%lf}",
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
    const long long first = all.front().first;
    frames.resize(size_t(all.back().first - first + 1));
    for (const auto& [f, e] : all) frames[size_t(f - first)].push_back(e);
    return frames;
}

namespace {

// The 1/3-octave band levels (dB) of mono x over [from, from + n).
std::vector<double> bandLevels(const std::vector<float>& x, size_t n) {
    constexpr size_t kFft = 4096;
    std::vector<std::complex<double>> a(kFft);
    for (size_t i = 0; i < n && i < kFft; ++i)
        a[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n)));
    fft(a);
    std::vector<double> bands;
    for (int b = 0; b < 22; ++b) {
        const double centre = 100.0 * std::exp2(double(b) / 3.0);
        const size_t lo = size_t(centre * std::exp2(-1.0 / 6.0) * kFft / sound::kRate);
        const size_t hi =
            std::max(lo + 1, size_t(centre * std::exp2(1.0 / 6.0) * kFft / sound::kRate));
        double p = 1e-30;
        for (size_t k = lo; k < hi && k < kFft / 2; ++k) p += std::norm(a[k]);
        bands.push_back(10.0 * std::log10(p));
    }
    return bands;
}

}  // namespace

double DroppedShare(const GameMix& g, Sound kind) {
    const int k = int(kind);
    return g.cues[k] > 0 ? double(g.dropped[k]) / double(g.cues[k]) : 0.0;
}

GameMix MixGame(const std::vector<std::vector<SoundEvent>>& frames, double tail_seconds,
                const std::vector<Sound>& watch) {
    GameMix g;
    sound::Mixer mixer;
    const size_t tail = size_t(tail_seconds * sound::kRate / sound::kFrameSamples);
    const size_t total = frames.size() + tail;
    g.out.resize(total * sound::kFrameSamples * 2);
    size_t limited = 0, limited3 = 0;
    std::deque<std::vector<int>> window;  // starts per kind, the last 63 frames
    std::vector<int> in_window(kSoundKinds, 0);
    std::vector<int> before(kSoundKinds, 0);
    // Watched kinds: a stem each (1..), the rest in stem 0; the last few
    // frames of each kept, so every onset's first 50 ms can be compared.
    const size_t stems = watch.size() + 1, span = 8 * size_t(sound::kFrameSamples);
    const size_t look = size_t(sound::kRate) / 20;
    for (size_t i = 0; i < watch.size(); ++i) mixer.Watch(int(watch[i]), int(i + 1));
    std::vector<std::vector<float>> history(watch.empty() ? 0 : stems,
                                            std::vector<float>(2 * span));
    std::vector<float> frame_stems(stems * 2 * sound::kFrameSamples);
    std::vector<audio::Mixer::Onset> pending;
    uint64_t clock = 0;
    for (size_t f = 0; f < total; ++f) {
        if (f < frames.size())
            for (const SoundEvent& e : frames[f]) mixer.Play(e);
        float* out = g.out.data() + f * sound::kFrameSamples * 2;
        std::fill(frame_stems.begin(), frame_stems.end(), 0.0f);
        for (int i = 0; i < sound::kFrameSamples; ++i) {
            if (watch.empty()) {
                mixer.Render(out + 2 * i, 1);
            } else {
                float* to[16];
                for (size_t s = 0; s < stems && s < 16; ++s)
                    to[s] = frame_stems.data() + s * 2 * sound::kFrameSamples + 2 * i;
                mixer.Render(out + 2 * i, 1, to);
            }
            const float gain = mixer.LimiterGain();
            limited += gain < 0.98855f ? 1 : 0;  // 0.1 dB
            limited3 += gain < 0.70795f ? 1 : 0;
        }
        if (!watch.empty()) {
            for (size_t s = 0; s < stems; ++s)
                for (int i = 0; i < sound::kFrameSamples; ++i)
                    for (int c = 0; c < 2; ++c)
                        history[s][2 * ((clock + size_t(i)) % span) + size_t(c)] =
                            frame_stems[s * 2 * sound::kFrameSamples + 2 * size_t(i) + size_t(c)];
            clock += sound::kFrameSamples;
            for (const auto& o : mixer.TakeOnsets()) pending.push_back(o);
            // Onsets whose 50 ms have been rendered: the kind's bands against the rest's.
            std::vector<audio::Mixer::Onset> later;
            for (const auto& o : pending) {
                if (o.at + look > clock) {
                    later.push_back(o);
                    continue;
                }
                size_t mine = 0;
                for (size_t i = 0; i < watch.size(); ++i)
                    if (int(watch[i]) == o.kind) mine = i + 1;
                std::vector<float> own(look), rest(look);
                for (size_t i = 0; i < look; ++i) {
                    const size_t at = (size_t(o.at) + i) % span;
                    for (size_t s = 0; s < stems; ++s) {
                        const float m = 0.5f * (history[s][2 * at] + history[s][2 * at + 1]);
                        (s == mine ? own : rest)[i] += m;
                    }
                }
                const std::vector<double> a = bandLevels(own, look), b = bandLevels(rest, look);
                double best = -HUGE_VAL;
                for (size_t i = 0; i < a.size(); ++i) best = std::max(best, a[i] - b[i]);
                ++g.onsets[o.kind];
                g.masked[o.kind] += best < -6.0 ? 1 : 0;
            }
            pending.swap(later);
        }
        std::vector<int> now(kSoundKinds);
        for (int k = 0; k < kSoundKinds; ++k) {
            now[k] = mixer.Starts(k) - before[k];
            before[k] = mixer.Starts(k);
            in_window[k] += now[k];
        }
        window.push_back(now);
        if (window.size() > 63) {
            for (int k = 0; k < kSoundKinds; ++k) in_window[k] -= window.front()[k];
            window.pop_front();
        }
        for (int k = 0; k < kSoundKinds; ++k)
            g.busiest_second[k] = std::max(g.busiest_second[k], in_window[k]);
    }
    for (int k = 0; k < kSoundKinds; ++k) {
        g.starts[k] = mixer.Starts(k);
        g.cues[k] = mixer.Cues(k);
        g.merged[k] = mixer.Merged(k);
        g.dropped[k] = mixer.Dropped(k);
    }
    const double samples = double(total * sound::kFrameSamples);
    g.seconds = samples / sound::kRate;
    g.limiting_share = double(limited) / samples;
    g.limiting_3db_share = double(limited3) / samples;
    return g;
}

double PitchHz(const std::vector<float>& mono, double lo, double hi) {
    size_t first = 0, last = mono.size();
    while (first < last && mono[first] == 0.0f) ++first;
    while (last > first && mono[last - 1] == 0.0f) --last;
    if (last - first < 64) return 0.0;
    size_t n = 1;
    while (n < 8 * (last - first) || n < (size_t(1) << 18)) n <<= 1;
    std::vector<std::complex<double>> a(n);
    const double len = double(last - first);
    for (size_t i = first; i < last; ++i)
        a[i - first] = mono[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i - first) / len));
    fft(a);
    const double hz = double(sound::kRate) / double(n);
    const size_t k0 = size_t(lo / hz), k1 = std::min(n / 2 - 2, size_t(hi / hz));
    std::vector<double> db(k1 + 2);
    double top = -HUGE_VAL;
    for (size_t k = k0; k <= k1 + 1; ++k) {
        db[k] = 10.0 * std::log10(std::norm(a[k]) + 1e-30);
        top = std::max(top, db[k]);
    }
    // The lowest peak within 12 dB of the strongest, a peak over 20 Hz either side.
    const size_t reach = size_t(20.0 / hz) + 1;
    for (size_t k = k0 + 1; k <= k1; ++k) {
        if (db[k] < top - 12.0 || db[k] < db[k - 1] || db[k] < db[k + 1]) continue;
        bool peak = true;
        for (size_t j = k > reach ? k - reach : 0; j <= std::min(k1, k + reach) && peak; ++j)
            peak = j < k0 || db[j] <= db[k];
        if (!peak) continue;
        const double l = db[k - 1], c = db[k], r = db[k + 1];
        const double d = 0.5 * (l - r) / (l - 2.0 * c + r);
        return (double(k) + d) * hz;
    }
    return 0.0;
}

double CentsOffKey(double hz) {
    if (hz <= 0.0) return 1200.0;
    const double semis = 12.0 * std::log2(hz / KeyHz(0));
    double best = 1200.0;
    for (int octave = -4; octave <= 6; ++octave)
        for (int d : kKeyDegrees)
            best = std::min(best, std::fabs(semis - double(12 * octave + d)) * 100.0);
    return best;
}

double PitchMatchedSimilarity(const std::vector<float>& a, const std::vector<float>& b) {
    const double pa = PitchHz(a), pb = PitchHz(b);
    const double r = pa > 0.0 && pb > 0.0 ? pa / pb : 1.0;
    auto trimmed = [](const std::vector<float>& x) {
        size_t i = 0;
        while (i < x.size() && x[i] == 0.0f) ++i;
        return std::vector<float>(x.begin() + long(i), x.end());
    };
    const std::vector<float> x = trimmed(a), y0 = trimmed(b);
    std::vector<float> y(size_t(double(y0.size()) / r));
    for (size_t i = 0; i < y.size(); ++i) {
        const double at = double(i) * r;
        const size_t j = size_t(at);
        const double f = at - double(j);
        y[i] = j + 1 < y0.size() ? float(y0[j] * (1.0 - f) + y0[j + 1] * f) : 0.0f;
    }
    double ex = 0.0, ey = 0.0;
    for (float v : x) ex += double(v) * v;
    for (float v : y) ey += double(v) * v;
    if (ex <= 0.0 || ey <= 0.0) return 0.0;
    const long lag = sound::kRate / 100;
    double best = 0.0;
    for (long l = -lag; l <= lag; ++l) {
        double c = 0.0;
        for (long i = std::max(0L, -l); i < long(x.size()) && i + l < long(y.size()); ++i)
            c += double(x[size_t(i)]) * y[size_t(i + l)];
        best = std::max(best, std::fabs(c));
    }
    return best / std::sqrt(ex * ey);
}

std::vector<float> SoundThroughMixer(Sound kind, int variant, float tone) {
    static sound::Bank one;
    one.clips.assign(size_t(kSoundKinds), {});
    one.clips[size_t(kind)] = {sound::SoundBank().clips[size_t(kind)][size_t(variant)]};
    audio::Mixer m(sound::Sounds(), one);
    m.Play({int(kind), 320.0f, 1.0f, tone});
    std::vector<float> left, st(2 * sound::kFrameSamples);
    for (int f = 0; f < 60 * 4 && (f < 2 || m.ActiveVoices() > 0); ++f) {
        m.Render(st.data(), sound::kFrameSamples);
        for (int i = 0; i < sound::kFrameSamples; ++i) left.push_back(st[2 * size_t(i)]);
    }
    return left;
}

std::vector<Fingerprint> Fingerprints() {
    std::vector<Fingerprint> out;
    const sound::Bank& bank = sound::SoundBank();
    for (int k = 0; k < kSoundKinds; ++k)
        for (size_t v = 0; v < bank.clips[size_t(k)].size(); ++v) {
            const std::vector<float>& c = bank.clips[size_t(k)][v];
            out.push_back({SoundName(Sound(k)), int(v), c.size(), MomentaryMaxMono(c), PeakDb(c),
                           CentroidHz(c), sound::IsTuned(Sound(k)) ? PitchHz(c) : 0.0});
        }
    return out;
}

std::string FormatFingerprint(const Fingerprint& f) {
    char line[160];
    std::snprintf(line, sizeof line, "%-15s %d %7zu %7.2f %7.2f %8.2f %9.3f", f.name.c_str(),
                  f.variant, f.samples, f.lufs, f.peak, f.centroid, f.pitch);
    return line;
}

bool ParseFingerprint(const std::string& line, Fingerprint& f) {
    char name[64] = {};
    if (line.empty() || line[0] == '#') return false;
    if (std::sscanf(line.c_str(), "%63s %d %zu %lf %lf %lf %lf", name, &f.variant, &f.samples,
                    &f.lufs, &f.peak, &f.centroid, &f.pitch) != 7)
        return false;
    f.name = name;
    return true;
}

Grid FrameGrid(const std::vector<float>& x) {
    constexpr size_t kBlock = sound::kRate / 1000, kLen = 4096, kLine = 256;  // 62.5 Hz at 1 kHz
    std::vector<double> env(x.size() / 2 / kBlock);
    for (size_t b = 0; b < env.size(); ++b) {
        double sum = 0.0;
        for (size_t i = 0; i < kBlock; ++i) {
            const double m = 0.5 * (x[2 * (b * kBlock + i)] + x[2 * (b * kBlock + i) + 1]);
            sum += m * m;
        }
        env[b] = std::sqrt(sum / kBlock);
    }
    struct Stretch {
        double level;
        std::vector<double> power;
        double dc;
    };
    std::vector<Stretch> all;
    std::vector<std::complex<double>> a(kLen);
    for (size_t at = 0; at + kLen <= env.size(); at += kLen) {
        double level = 0.0;
        for (size_t i = 0; i < kLen; ++i) {
            a[i] = env[at + i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(kLen)));
            level += env[at + i];
        }
        fft(a);
        Stretch s{level, std::vector<double>(kLen / 2), std::abs(a[0])};
        for (size_t k = 0; k < kLen / 2; ++k) s.power[k] = std::norm(a[k]);
        all.push_back(std::move(s));
    }
    Grid g;
    if (all.empty()) return g;
    std::sort(all.begin(), all.end(),
              [](const Stretch& p, const Stretch& q) { return p.level > q.level; });
    all.resize((all.size() + 1) / 2);  // the louder half
    std::vector<double> power(kLen / 2, 0.0);
    double dc = 0.0;
    for (const Stretch& s : all) {
        for (size_t k = 0; k < power.size(); ++k) power[k] += s.power[k] / double(all.size());
        dc += s.dc / double(all.size());
    }
    std::vector<double> around;
    for (size_t k = kLine - 16; k <= kLine + 16; ++k)
        if (k + 2 < kLine || k > kLine + 2) around.push_back(power[k]);
    std::nth_element(around.begin(), around.begin() + long(around.size() / 2), around.end());
    const double line = power[kLine];  // 62.5 Hz falls on a bin exactly
    g.line_db = 10.0 * std::log10(line / std::max(around[around.size() / 2], 1e-30));
    g.modulation = dc > 0.0 ? 100.0 * 2.0 * std::sqrt(line) / dc : 0.0;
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
