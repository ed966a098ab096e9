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

// Null when cancelled between two clips.
const Bank* renderBank(const SoundSet& set) {
    FlushDenormals flush;
    auto* b = new Bank;
    b->clips.resize(size_t(set.kinds));
    for (int k = 0; k < set.kinds; ++k)
        for (int v = 0; v < set.rules[k].variants; ++v) {
            if (cancel_render.load(std::memory_order_relaxed)) {
                delete b;
                return nullptr;
            }
            b->clips[k].push_back(set.render(k, v));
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
            for (int i = 0; i < set.firsts; ++i)
                for (int v = 0; v < set.rules[set.first[i]].variants; ++v)
                    early->clips[size_t(set.first[i])].push_back(set.render(set.first[i], v));
            early_bank.store(early, std::memory_order_release);
        }
        if (const Bank* b = renderBank(set)) ready_bank.store(b, std::memory_order_release);
    });
}

void CancelBankRender() {
    cancel_render = true;
    std::lock_guard<std::mutex> hold(render_lock);
    joinWorker();
    cancel_render = false;
}

}  // namespace audio
