#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

constexpr int kStealFade = 96;      // 2 ms: a stolen voice fades instead of clicking
constexpr int kHoldSamples = 2400;  // a held sound lasts 50 ms past its last event
constexpr int kReleaseSamples = 2400;
constexpr float kLimit = 0.7f;     // the limiter holds the sum's peaks here
constexpr float kCeiling = 0.95f;  // the soft clip never reaches past this

float softClip(float x) { return kCeiling * std::tanh(x / kCeiling); }

}  // namespace

float LiveVoice::next(float (*generator)(LiveVoice& v)) {
    const float dt = 1.0f / kRate;
    level += (target - level) * 0.0005f;
    held_s += dt;
    return generator ? generator(*this) : 0.0f;
}

Mixer::Mixer(const SoundSet& set, uint32_t seed, bool wait_for_bank) : set_(set), rng_(seed) {
    if (wait_for_bank) SoundBank(set);
}

int Mixer::ActiveVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

int Mixer::ActiveVoices(int kind) const {
    int n = 0;
    for (const Voice& v : voices_) n += (v.active && v.kind == kind && v.fade == 0) ? 1 : 0;
    return n;
}

Mixer::Voice* Mixer::voiceFor(int kind) {
    // At its limit a sound takes over its own oldest voice.
    Voice* oldest_same = nullptr;
    int same = 0;
    for (Voice& v : voices_) {
        if (!v.active || v.kind != kind || v.fade != 0) continue;
        ++same;
        if (!oldest_same || v.started < oldest_same->started) oldest_same = &v;
    }
    if (same >= set_.rules[kind].voices) oldest_same->fade = kStealFade;

    // A free voice, else the oldest fading one, else the oldest of all.
    Voice* pick = nullptr;
    for (Voice& v : voices_)
        if (!v.active) return &v;
    for (Voice& v : voices_)
        if (v.fade != 0 && (!pick || v.started < pick->started)) pick = &v;
    if (pick) return pick;
    for (Voice& v : voices_)
        if (!pick || v.started < pick->started) pick = &v;
    return pick;
}

void Mixer::pan(Voice& v, float x, float gain) {
    if (!std::isfinite(x)) x = set_.width * 0.5f;
    // Not fully to one side: a sound at the wall still reaches both ears a little.
    const float p = std::clamp(0.5f + (x / set_.width - 0.5f) * 0.8f, 0.0f, 1.0f);
    v.left = gain * std::cos(p * 1.5707964f);
    v.right = gain * std::sin(p * 1.5707964f);
}

void Mixer::Play(const Cue& e) {
    const int kind = e.kind;
    if (kind < 0 || kind >= set_.kinds) return;
    const SoundRule& rule = set_.rules[kind];
    float strength = std::isfinite(e.strength) ? std::clamp(e.strength, 0.0f, 1.0f) : 1.0f;
    const float tone = std::isfinite(e.tone) ? std::clamp(e.tone, -1.0f, 2.0f) : 0.0f;

    if (rule.held) {
        for (Voice& v : voices_) {
            if (v.active && v.kind == e.kind && v.fade == 0) {
                v.hold = kHoldSamples;
                v.release = 0;
                v.live.target = strength;
                pan(v, e.x, 1.0f);
                return;
            }
        }
        Voice* v = voiceFor(e.kind);
        *v = Voice{};
        v->active = true;
        v->kind = e.kind;
        v->started = ++triggers_;
        if (kind < kMaxKinds) ++starts_[kind];
        v->hold = kHoldSamples;
        v->live.kind = e.kind;
        v->live.target = v->live.level = strength;
        v->live.noise = Noise(rng_.next());
        pan(*v, e.x, 1.0f);
        return;
    }

    const uint64_t guard = rule.guard;
    for (const Voice& v : voices_)
        if (v.active && v.kind == e.kind && v.fade == 0 && clock_ - v.start_sample < guard &&
            std::fabs(v.x - e.x) < 24.0f)
            return;

    const Bank* bank = ReadyBank();
    if (!bank) return;  // still rendering: this one goes unheard
    const auto& clips = bank->clips[kind];
    if (clips.empty()) return;
    int variant = 0;
    if (rule.tone_picks_variant)
        variant = std::clamp(int(tone), 0, int(clips.size()) - 1);
    else if (clips.size() > 1)
        variant = int(rng_.next() % clips.size());

    Voice* v = voiceFor(e.kind);
    *v = Voice{};
    v->active = true;
    v->kind = e.kind;
    v->clip = &clips[variant];
    v->started = ++triggers_;
    if (kind < kMaxKinds) ++starts_[kind];
    v->start_sample = clock_;
    v->x = e.x;
    float octaves = rule.tone_spread * tone + rule.pitch_jitter * rng_.white();
    v->rate = std::exp2(double(octaves));
    // Soft hits are quieter but never lost.
    pan(*v, e.x, 0.3f + 0.7f * strength);
}

float Mixer::sample(Voice& v) {
    float s;
    if (v.clip) {
        const std::vector<float>& c = *v.clip;
        const size_t i = size_t(v.pos);
        if (i + 1 >= c.size()) {
            v.active = false;
            return 0.0f;
        }
        const float f = float(v.pos - double(i));
        s = c[i] + (c[i + 1] - c[i]) * f;
        v.pos += v.rate;
    } else {
        s = v.live.next(set_.live);
        // The start rises over 20 ms so a held sound never clicks in.
        const float age = v.live.held_s;
        if (age < 0.02f) s *= age / 0.02f;
        if (v.hold > 0) {
            if (--v.hold == 0) v.release = kReleaseSamples;
        } else {
            if (v.release <= 0) {
                v.active = false;
                return 0.0f;
            }
            s *= float(v.release) / float(kReleaseSamples);
            --v.release;
        }
    }
    if (v.fade > 0) {
        s *= float(v.fade) / float(kStealFade);
        if (--v.fade == 0) v.active = false;
    }
    return s;
}

void Mixer::Render(float* out, int frames) {
    const float release = 0.9998f;  // the limiter lets go over about 100 ms
    const float target_gain = silenced_ ? 0.0f : 1.0f;
    for (int n = 0; n < frames; ++n) {
        float l = 0.0f, r = 0.0f;
        for (Voice& v : voices_) {
            if (!v.active) continue;
            const float s = sample(v);
            l += s * v.left;
            r += s * v.right;
        }
        // Peaks are caught at once and let go slowly: the sum never jumps past the
        // limit, and the gain moves too slowly to crackle.
        const float p = std::max(std::fabs(l), std::fabs(r));
        peak_ = p > peak_ ? p : peak_ * release + p * (1.0f - release);
        gain_ = peak_ > kLimit ? kLimit / peak_ : 1.0f;
        out_gain_ += (target_gain - out_gain_) * 0.002f;
        ++clock_;
        const float g = gain_ * out_gain_;
        out[2 * n] = softClip(l * g);
        out[2 * n + 1] = softClip(r * g);
        if (!std::isfinite(out[2 * n]) || !std::isfinite(out[2 * n + 1])) {
            // A broken voice must not silence the game for good.
            out[2 * n] = out[2 * n + 1] = 0.0f;
            peak_ = 0.0f;
            for (Voice& v : voices_) v.active = false;
        }
    }
}

void Mixer::Render(int16_t* out, int frames) {
    scratch_.resize(size_t(frames) * 2);
    Render(scratch_.data(), frames);
    for (size_t i = 0; i < scratch_.size(); ++i)
        out[i] = int16_t(std::lrint(scratch_[i] * 32767.0f));
}

std::vector<uint8_t> WavHeader(uint32_t data_bytes) {
    std::vector<uint8_t> h;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        h.push_back(uint8_t(v));
        h.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i) h.push_back(uint8_t(s[i]));
    };
    tag("RIFF");
    put32(36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(2);  // stereo
    put32(kRate);
    put32(kRate * 2 * 2);  // bytes per second
    put16(4);              // bytes per frame
    put16(16);             // bits
    tag("data");
    put32(data_bytes);
    return h;
}

}  // namespace audio
