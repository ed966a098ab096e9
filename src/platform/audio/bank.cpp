// The bank of rendered clips, made once per process, ahead on a thread of its own.
#include <atomic>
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

// Every version of one kind into b; false when cancelled between two clips.
bool renderKind(Bank& b, const SoundSet& set, int k) {
    for (int v = 0; v < set.rules[k].variants; ++v) {
        if (cancel_render.load(std::memory_order_relaxed)) return false;
        b.clips[size_t(k)].push_back(set.render(k, v));
    }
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
