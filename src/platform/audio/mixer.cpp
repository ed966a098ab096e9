#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

constexpr int kHoldSamples = kRate * 50 / 1000;  // a held sound lasts 50 ms past its last cue
constexpr int kRollHold = kRate * 100 / 1000;    // a roll: a ball may miss a frame or two
constexpr float kHeldRise = 1.0f / (kRate * 20 / 1000);
constexpr float kRollRise = 1.0f / kNoteAttack;  // the impact: a note's attack
constexpr float kHeldFall = 1.0f / (kRate * 60 / 1000);
constexpr float kRollFall = 1.0f / (kRate * 80 / 1000);
constexpr float kMaster = 2.5f;    // the whole mix (+8 dB), before the limiter
constexpr float kCeiling = 0.79f;  // -2 dBFS: true peaks stay under -1 dBTP
constexpr float kDuck = 0.4f;      // -8 dB under a life lost, a cleared level, the end
// Per-sample steps of the smoothed gains: pan and level ~20 ms, ducking in
// 20 ms and out 300 ms, the limiter's release 150 ms.
const float kGlide = 1.0f - std::exp(-1.0f / (0.020f * kRate));
const float kDuckIn = 1.0f - std::exp(-1.0f / (0.020f * kRate));
const float kDuckOut = 1.0f - std::exp(-1.0f / (0.300f * kRate));
const float kRelease = 1.0f - std::exp(-1.0f / (0.150f * kRate));
// The most voices a sound of each priority may find sounding and still take
// a free one: the rest are kept for the more important.
constexpr int kPriorityRoom[5] = {20, 24, 28, 32, 32};
// Scale steps (semitones) a quick run of starts climbs.
constexpr int kLadder[8] = {0, 2, 4, 7, 9, 12, 14, 16};
constexpr uint64_t kLadderGap = kRate * 6 / 10;

float smoothstep(float p) { return p * p * (3.0f - 2.0f * p); }

}  // namespace

float LiveVoice::next(float (*generator)(LiveVoice& v)) {
    const float dt = 1.0f / kRate;
    level += (target - level) * 0.0005f;
    held_s += dt;
    return generator ? generator(*this) : 0.0f;
}

Mixer::Mixer(const SoundSet& set, uint32_t seed, bool wait_for_bank)
    : set_(set), rng_(seed), spread_(seed * 0x9e3779b1u + 0x7f4a7c15u) {
    if (wait_for_bank) SoundBank(set);
    std::fill(std::begin(box_), std::end(box_), 1.0f);
    std::fill(std::begin(credit_), std::end(credit_), kStartBurst);
}

Mixer::Mixer(const SoundSet& set, const Bank& bank, uint32_t seed) : Mixer(set, seed, false) {
    bank_ = &bank;
}

int Mixer::ActiveVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += (v.active && v.fade == 0) ? 1 : 0;
    return n;
}

int Mixer::ActiveVoices(int kind) const {
    int n = 0;
    for (const Voice& v : voices_) n += (v.active && v.kind == kind && v.fade == 0) ? 1 : 0;
    return n;
}

bool Mixer::takeStart(int kind) {
    const float rate = set_.rules[kind].starts_per_second;
    if (kind >= kMaxKinds || rate <= 0.0f) return true;
    const float earned = float(clock_ - credit_at_[kind]) * (rate / kRate);
    credit_[kind] = std::min(kStartBurst, credit_[kind] + earned);
    credit_at_[kind] = clock_;
    if (credit_[kind] < 1.0f) return false;
    credit_[kind] -= 1.0f;
    return true;
}

float Mixer::density(int kind, float power) {
    // Power over about the last two seconds, in hits at full strength a
    // second, of the kind and of all kinds that keep a steady rate: past the
    // rule's (or the set's) steady rate each start is quieter, so a busier
    // game grows no louder.
    constexpr double kSpan = 2.0;
    const double steady = set_.rules[kind].steady_rate;
    if (kind >= kMaxKinds || steady <= 0.0) return 1.0f;
    rate_[kind] *= std::exp(-double(clock_ - rate_at_[kind]) / (kSpan * kRate));
    rate_at_[kind] = clock_;
    busy_ *= std::exp(-double(clock_ - busy_at_) / (kSpan * kRate));
    busy_at_ = clock_;
    double g = rate_[kind] > steady ? std::sqrt(steady / rate_[kind]) : 1.0;
    if (set_.busy_rate > 0.0f && busy_ > set_.busy_rate) g *= std::sqrt(set_.busy_rate / busy_);
    rate_[kind] += double(power) / kSpan;
    busy_ += double(power) / kSpan;
    return float(std::max(g, 0.1));  // -20 dB at most
}

Mixer::Voice* Mixer::startVoice(int kind) {
    const SoundRule& rule = set_.rules[kind];
    Voice* slot = nullptr;
    Voice* oldest_same = nullptr;
    int sounding = 0, same = 0;
    for (Voice& v : voices_) {
        if (!v.active) {
            if (!slot) slot = &v;
            continue;
        }
        if (v.fade != 0) continue;
        ++sounding;
        if (v.kind == kind) {
            ++same;
            if (!oldest_same || v.started < oldest_same->started) oldest_same = &v;
        }
    }
    // Every slot taken, some by steals still fading: a steal never cuts a fade short.
    if (!slot) return nullptr;
    Voice* victim = nullptr;
    if (same >= rule.voices) {
        victim = oldest_same;  // at its limit a sound takes over its own oldest voice
    } else if (sounding >= kPriorityRoom[std::clamp(rule.priority, 0, 4)]) {
        // The least important, then the oldest, of those no more important than it.
        for (Voice& v : voices_) {
            if (!v.active || v.fade != 0 || v.priority > rule.priority) continue;
            if (!victim || v.priority < victim->priority ||
                (v.priority == victim->priority && v.started < victim->started))
                victim = &v;
        }
        if (!victim) return nullptr;
    }
    if (victim) victim->fade = kStealFade;
    *slot = Voice{};
    slot->active = true;
    slot->kind = kind;
    slot->priority = rule.priority;
    slot->ducked = !rule.ducks;
    slot->started = ++triggers_;
    slot->start_sample = clock_;
    if (kind < kMaxKinds) ++starts_[kind];
    return slot;
}

void Mixer::aim(Voice& v, float x, float gain) {
    if (!std::isfinite(x)) x = set_.width * 0.5f;
    // Not fully to one side: a sound at the wall still reaches both ears a little.
    const float p = std::clamp(0.5f + (x / set_.width - 0.5f) * 0.8f, 0.0f, 1.0f);
    v.to_left = gain * std::cos(p * 1.5707964f);
    v.to_right = gain * std::sin(p * 1.5707964f);
}

void Mixer::refresh(Voice& v, const Cue& e, float level) {
    const SoundRule& rule = set_.rules[v.kind];
    v.hold = rule.rolls ? kRollHold : kHoldSamples;
    v.live.target = level;
    v.x = std::isfinite(e.x) ? e.x : v.x;
    // A roll steps back in a busy game as the hits do, so it masks none of them.
    float gain = 1.0f;
    if (rule.rolls && set_.busy_rate > 0.0f) {
        busy_ *= std::exp(-double(clock_ - busy_at_) / (2.0 * kRate));
        busy_at_ = clock_;
        if (busy_ > set_.busy_rate)
            gain = std::max(0.25f, float(std::sqrt(set_.busy_rate / busy_)));
    }
    aim(v, e.x, gain);
}

void Mixer::Play(const Cue& e) {
    const int kind = e.kind;
    if (kind < 0 || kind >= set_.kinds) return;
    const SoundRule& rule = set_.rules[kind];
    const float strength = std::isfinite(e.strength) ? std::clamp(e.strength, 0.0f, 4.0f) : 1.0f;
    const float tone = std::isfinite(e.tone) ? std::clamp(e.tone, -1.0f, 2.0f) : 0.0f;

    if (rule.held || rule.rolls) {
        if (kind < kMaxKinds) ++cues_[kind];
        // A held sound follows its cues; a rolling one the cues near it.
        const float level = rule.rolls ? std::min(strength, 1.5f) / 1.5f : std::min(strength, 1.0f);
        for (Voice& v : voices_) {
            if (v.active && v.kind == kind && v.fade == 0 &&
                (rule.held || std::fabs(v.x - e.x) < 40.0f)) {
                refresh(v, e, level);  // also while falling: it rises again from where it is
                if (kind < kMaxKinds) ++merged_[kind];
                return;
            }
        }
        Voice* v = rule.rolls && !takeStart(kind) ? nullptr : startVoice(kind);
        if (!v) {
            if (kind < kMaxKinds) ++dropped_[kind];
            return;
        }
        // A roll's impact falls anywhere within the frame, like a clip's onset.
        v->wait = kClipLead + (rule.rolls ? int(spread_.next() % uint32_t(kFrameSamples)) : 0);
        v->rise = rule.rolls ? kRollRise : kHeldRise;
        v->fall = rule.rolls ? kRollFall : kHeldFall;
        v->live.kind = kind;
        v->live.target = v->live.level = v->live.start_level = level;
        v->live.noise = Noise(rng_.next());
        refresh(*v, e, level);
        v->left = v->to_left;
        v->right = v->to_right;
        return;
    }

    if (kind < kMaxKinds) ++cues_[kind];
    // 3 dB per doubling of strength: soft hits quieter but never lost (-12 dB
    // at most), hard ones louder up to +4 dB, past the hardest the game makes.
    const float by_strength = std::clamp(3.0f * std::log2(std::max(strength, 1e-3f)), -12.0f, 4.0f);
    const float cue_gain = 0.9f * std::pow(10.0f, by_strength / 20.0f);
    for (Voice& v : voices_) {
        if (!v.active || v.kind != kind || v.fade != 0 || !v.clip) continue;
        const uint64_t age = clock_ - v.start_sample;
        if (rule.merges && age < uint64_t(kMergeWindow)) {
            // Landing together: one start, as loud as both, between them.
            const float w = cue_gain * cue_gain;
            const float d = density(kind, w / 0.81f);
            v.x = (v.x * v.weight + (std::isfinite(e.x) ? e.x : v.x) * w) / (v.weight + w);
            v.weight += w;
            v.amp = std::min(std::sqrt(v.amp * v.amp + w * d * d), 1.8f);
            aim(v, v.x, v.amp);
            if (v.wait > 0) {  // not yet sounding: no glide needed
                v.left = v.to_left;
                v.right = v.to_right;
            }
            if (kind < kMaxKinds) ++merged_[kind];
            return;
        }
        if (age < rule.guard &&
            std::fabs(v.x - e.x) < 24.0f) {  // the same hit again: heard as that one
            if (kind < kMaxKinds) ++merged_[kind];
            return;
        }
    }
    auto drop = [&] {
        if (kind < kMaxKinds) ++dropped_[kind];
    };

    const Bank* bank = bank_ ? bank_ : ReadyBank();
    if (!bank) bank = EarlyBank();
    if (!bank || size_t(kind) >= bank->clips.size()) return drop();  // still rendering: unheard
    const auto& clips = bank->clips[size_t(kind)];
    if (clips.empty() || !takeStart(kind)) return drop();
    int variant = 0;
    if (rule.tone_picks_variant)
        variant = std::clamp(int(tone), 0, int(clips.size()) - 1);
    else if (clips.size() > 1)
        variant = int(rng_.next() % clips.size());

    float octaves = rule.tone_spread * tone + rule.pitch_jitter * rng_.white();
    if (rule.ladder && kind < kMaxKinds) {
        const bool run = starts_[kind] > 0 && clock_ - last_start_[kind] < kLadderGap;
        ladder_[kind] = run ? std::min(ladder_[kind] + 1, 7) : 0;
        last_start_[kind] = clock_;
        octaves += float(kLadder[ladder_[kind]]) / 12.0f;
    }
    const float jitter_db = rule.gain_jitter_db * rng_.white();

    Voice* v = startVoice(kind);
    if (!v) return drop();
    v->rate = std::exp2(double(octaves));
    v->clip = &clips[size_t(variant)];
    const int level = HigherLevel(v->rate);
    if (level > 0 && size_t(kind) < bank->higher.size() &&
        variant < int(bank->higher[size_t(kind)].size()))
        v->clip = &bank->higher[size_t(kind)][size_t(variant)][size_t(level - 1)];
    v->x = std::isfinite(e.x) ? e.x : set_.width * 0.5f;
    v->amp =
        cue_gain * std::pow(10.0f, jitter_db / 20.0f) * density(kind, cue_gain * cue_gain / 0.81f);
    v->weight = cue_gain * cue_gain;  // as the cues merged in later count
    // Anywhere within the frame, so a busy passage shows no 16 ms grid.
    v->wait = 1 + int(spread_.next() % uint32_t(kFrameSamples));
    aim(*v, v->x, v->amp);
    v->left = v->to_left;
    v->right = v->to_right;
}

float Mixer::sample(Voice& v) {
    float s = 0.0f;
    if (v.clip && v.wait > 0) {
        --v.wait;
        if (v.wait == 0) began(v);
    } else if (v.clip) {
        const std::vector<float>& c = *v.clip;
        const size_t i = size_t(v.pos);
        if (i + 2 >= c.size()) {
            v.active = false;
            return 0.0f;
        }
        // Four-point Hermite between samples: flatter and cleaner than a line.
        const float f = float(v.pos - double(i));
        const float a = i > 0 ? c[i - 1] : 0.0f, b = c[i], d = c[i + 1], e = c[i + 2];
        const float c1 = 0.5f * (d - a), c2 = a - 2.5f * b + 2.0f * d - 0.5f * e;
        const float c3 = 0.5f * (e - a) + 1.5f * (b - d);
        s = ((c3 * f + c2) * f + c1) * f + b;
        v.pos += v.rate;
    } else if (v.wait > 0) {
        if (--v.wait == 0) began(v);
    } else {
        s = v.live.next(set_.live);
        if (v.hold > 0) {
            --v.hold;
            v.env = std::min(1.0f, v.env + v.rise);
        } else {
            v.env -= v.fall;
            if (v.env <= 0.0f) {
                v.active = false;
                return 0.0f;
            }
        }
        s *= smoothstep(v.env);
    }
    if (v.fade > 0) {
        s *= float(v.fade) / float(kStealFade);
        if (--v.fade == 0) v.active = false;
    }
    return s;
}

void Mixer::limit(float& l, float& r) {
    // The gain this sample needs, into the window's queue of rising minima.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
    constexpr int kQueue = 128;
    while (need_tail_ != need_head_ && needs_[(need_tail_ + kQueue - 1) % kQueue].gain >= need)
        need_tail_ = (need_tail_ + kQueue - 1) % kQueue;
    needs_[need_tail_] = {clock_, need};
    need_tail_ = (need_tail_ + 1) % kQueue;
    while (needs_[need_head_].at + uint64_t(kLookAhead) < clock_)
        need_head_ = (need_head_ + 1) % kQueue;
    const float least = needs_[need_head_].gain;
    // Down at once, up slowly; then averaged over the look-ahead, which ramps
    // every drop in over 2 ms and still has it fully down when the peak leaves.
    held_gain_ = least < held_gain_ ? least : held_gain_ + (least - held_gain_) * kRelease;
    box_sum_ += double(held_gain_) - double(box_[box_at_]);
    box_[box_at_] = held_gain_;
    box_at_ = (box_at_ + 1) % kLookAhead;
    gain_ = std::min(1.0f, float(box_sum_ / kLookAhead));
    // The sample that went in kLookAhead samples ago comes out.
    const int at = int(clock_ % uint64_t(kLookAhead + 1));
    const float dl = delay_[2 * at], dr = delay_[2 * at + 1];
    delay_[2 * at] = l;
    delay_[2 * at + 1] = r;
    l = dl * gain_;
    r = dr * gain_;
}

void Mixer::Render(float* out, int frames) { Render(out, frames, nullptr); }

void Mixer::Render(float* out, int frames, float* const* stems) {
    FlushDenormals flush;
    const float target_gain = silenced_ ? 0.0f : 1.0f;
    for (int n = 0; n < frames; ++n) {
        float l = 0.0f, r = 0.0f, dl = 0.0f, dr = 0.0f;
        bool ducking = false;
        for (Voice& v : voices_) {
            if (!v.active) continue;
            const float s = sample(v);
            if (stems) {
                float* to = stems[stem_of_[v.kind]] + 2 * n;
                to[0] += s * v.left * (v.ducked ? duck_ : 1.0f);
                to[1] += s * v.right * (v.ducked ? duck_ : 1.0f);
            }
            // Pan and level glide, so a moving held sound never steps.
            v.left += (v.to_left - v.left) * kGlide;
            v.right += (v.to_right - v.right) * kGlide;
            if (v.ducked) {
                dl += s * v.left;
                dr += s * v.right;
            } else {
                l += s * v.left;
                r += s * v.right;
                ducking = ducking || (v.active && v.fade == 0);
            }
        }
        duck_ += ((ducking ? kDuck : 1.0f) - duck_) * (ducking ? kDuckIn : kDuckOut);
        l = (l + dl * duck_) * kMaster;
        r = (r + dr * duck_) * kMaster;
        if (!std::isfinite(l) || !std::isfinite(r)) {
            // A broken voice must not silence the game for good.
            l = r = 0.0f;
            for (Voice& v : voices_) v.active = false;
        }
        limit(l, r);
        out_gain_ += (target_gain - out_gain_) * 0.002f;
        ++clock_;
        out[2 * n] = std::clamp(l * out_gain_, -1.0f, 1.0f);
        out[2 * n + 1] = std::clamp(r * out_gain_, -1.0f, 1.0f);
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
