// The bank of rendered clips, made once per process, ahead on a thread of its own.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/mixer.h"

namespace audio {

namespace {

std::atomic<const Bank*> ready_bank{nullptr};
std::atomic<const Bank*> early_bank{nullptr};
std::atomic<bool> cancel_render{false};
std::mutex render_lock;         // guards the worker and a synchronous render
std::thread* worker = nullptr;  // not a static std::thread: a joinable one at exit would abort

// A kind the mixer may play above its pitch: by its tone, on a ladder.
bool playsHigher(const SoundRule& r) { return r.ladder || r.tone_spread > 0.0f; }

// x low-passed at cutoff (a fraction of 24 kHz) by a windowed sinc, in place in time.
std::vector<float> lowPass(const std::vector<float>& x, double cutoff) {
    constexpr int kHalf = 24;
    float h[2 * kHalf + 1];
    double sum = 0.0;
    for (int j = -kHalf; j <= kHalf; ++j) {
        const double t = double(j) * cutoff;
        const double sinc = j == 0 ? 1.0 : std::sin(M_PI * t) / (M_PI * t);
        const double w =
            0.42 + 0.5 * std::cos(M_PI * j / kHalf) + 0.08 * std::cos(2.0 * M_PI * j / kHalf);
        h[j + kHalf] = float(sinc * w);
        sum += sinc * w;
    }
    std::vector<float> y(x.size(), 0.0f);
    for (size_t i = 0; i < x.size(); ++i) {
        double acc = 0.0;
        for (int j = -kHalf; j <= kHalf; ++j) {
            const long at = long(i) + j;
            if (at >= 0 && at < long(x.size())) acc += double(h[j + kHalf]) * x[size_t(at)];
        }
        y[i] = float(acc / sum);
        if (std::fabs(y[i]) < 1e-9f) y[i] = 0.0f;
    }
    return y;
}

void bandLimitKind(Bank& b, const SoundSet& set, int k) {
    if (b.higher.size() < size_t(set.kinds)) b.higher.resize(size_t(set.kinds));
    b.higher[size_t(k)].clear();
    if (!playsHigher(set.rules[k])) return;
    for (const std::vector<float>& c : b.clips[size_t(k)]) {
        std::vector<std::vector<float>> levels;
        // Level m plays rates up to 2^(m/3): kept under 21 kHz at the top of them.
        for (int m = 1; m <= kHigherLevels; ++m)
            levels.push_back(lowPass(c, 0.875 / std::exp2(m / 3.0)));
        b.higher[size_t(k)].push_back(std::move(levels));
    }
}

// Every version of one kind into b; false when cancelled between two clips.
bool renderKind(Bank& b, const SoundSet& set, int k) {
    for (int v = 0; v < set.rules[k].variants; ++v) {
        if (cancel_render.load(std::memory_order_relaxed)) return false;
        b.clips[size_t(k)].push_back(set.render(k, v));
    }
    bandLimitKind(b, set, k);
    return true;
}

// Null when cancelled. The kinds the early bank holds are taken from it.
const Bank* renderBank(const SoundSet& set, const Bank* early = nullptr) {
    FlushDenormals flush;
    auto* b = new Bank;
    b->clips.resize(size_t(set.kinds));
    for (int k = 0; k < set.kinds; ++k) {
        if (early && !early->clips[size_t(k)].empty()) {
            b->clips[size_t(k)] = early->clips[size_t(k)];
            bandLimitKind(*b, set, k);
        } else if (!renderKind(*b, set, k)) {
            delete b;
            return nullptr;
        }
    }
    return b;
}

void joinWorker() {
    if (!worker) return;
    worker->join();
    delete worker;
    worker = nullptr;
}

}  // namespace

int HigherLevel(double rate) {
    if (!(rate > 1.0)) return 0;
    // A hair of slack: a third of an octave asked in floats lands on its level.
    return std::min(kHigherLevels, int(std::ceil(3.0 * std::log2(rate) - 1e-4)));
}

void BandLimit(Bank& bank, const SoundSet& set) {
    for (int k = 0; k < set.kinds && size_t(k) < bank.clips.size(); ++k)
        bandLimitKind(bank, set, k);
}

const Bank* ReadyBank() { return ready_bank.load(std::memory_order_acquire); }
const Bank* EarlyBank() { return early_bank.load(std::memory_order_acquire); }

const Bank& SoundBank(const SoundSet& set) {
    if (const Bank* b = ReadyBank()) return *b;
    std::lock_guard<std::mutex> hold(render_lock);
    joinWorker();
    if (!ReadyBank()) {
        cancel_render = false;
        ready_bank.store(renderBank(set), std::memory_order_release);
    }
    return *ReadyBank();
}

void RenderBankInBackground(const SoundSet& set) {
    std::lock_guard<std::mutex> hold(render_lock);
    if (worker || ReadyBank()) return;
    cancel_render = false;
    worker = new std::thread([&set] {
        // The title's sounds first, so its first one is heard; then the rest.
        if (!EarlyBank() && set.firsts > 0) {
            FlushDenormals flush;
            auto* early = new Bank;
            early->clips.resize(size_t(set.kinds));
            bool whole = true;
            for (int i = 0; i < set.firsts && whole; ++i)
                whole = renderKind(*early, set, set.first[i]);
            if (!whole) {  // cancelled: nothing half-done is published
                delete early;
                return;
            }
            early_bank.store(early, std::memory_order_release);
        }
        if (const Bank* b = renderBank(set, EarlyBank()))
            ready_bank.store(b, std::memory_order_release);
    });
}

void CancelBankRender() {
    cancel_render = true;
    std::lock_guard<std::mutex> hold(render_lock);
    joinWorker();
    cancel_render = false;
}

}  // namespace audio
