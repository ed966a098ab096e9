// The sound catalogue as data: names, the rules the mixer plays each sound
// by, and the parts of the mix that set their loudness.
#include "sound/catalogue.h"

#include <cmath>

#include "sound/sound.h"

namespace {

const char* const kNames[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part, bank, recipe) name,
#include "sound/sound_catalogue.def"
#undef SOUND
};

using namespace sound::catalogue;

// The parts of the mix, quietest first: hits under tiles under rewards, the
// losses and the level's moments loudest (the moments duck the rest).
struct Part {
    int priority;     // who keeps a voice when they run short
    double lufs;      // a clip's loudest 400 ms at full strength
    float jitter_db;  // level varies this much either way
    bool ducks;
    float steady;  // starts a second past which each is quieter (0: never)
};
constexpr Part Spark{0, -33.0, 1.5f, false, 4.0f};
constexpr Part Hit{0, -27.0, 1.5f, false, 4.0f};
constexpr Part Bounce{1, -27.0, 1.5f, false, 2.0f};
constexpr Part Player{3, -27.0, 1.5f, false, 2.0f};  // the paddle's own hits: the last to go
constexpr Part Tile{2, -26.0, 1.5f, false, 2.0f};
constexpr Part Reward{2, -23.0, 1.0f, false, 0.0f};
constexpr Part Power{3, -25.0, 0.0f, false, 0.0f};
constexpr Part Curse{3, -22.0, 0.0f, false, 0.0f};
constexpr Part Menu{4, -27.0, 0.0f, false, 0.0f};
constexpr Part Event{4, -23.0, 0.0f, false, 0.0f};
constexpr Part Loss{4, -22.0, 0.0f, false, 0.0f};
constexpr Part Moment{4, -20.0, 0.0f, true, 0.0f};

constexpr audio::SoundRule rule(int voices, int variants, Kind kind, float spread, float jitter,
                                int guard_ms, Part part) {
    audio::SoundRule r;
    r.voices = voices;
    r.variants = variants;
    r.held = kind == Held;
    r.rolls = kind == Roll;
    r.tone_picks_variant = kind == ToneVariant;
    r.ladder = kind == Ladder;
    r.ducks = part.ducks;
    r.merges = kind != Held && kind != Roll;
    r.priority = part.priority;
    r.tone_spread = spread;
    r.pitch_jitter = jitter;
    r.gain_jitter_db = part.jitter_db;
    r.steady_rate = part.steady;
    // A ball entering a pipe knocks; twenty of them at once need not.
    r.starts_per_second = kind == Roll ? 9.5f : 0.0f;
    r.guard = uint64_t(audio::kRate) * uint64_t(guard_ms) / 1000u;
    return r;
}

const audio::SoundRule kRules[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part, bank, recipe) \
    rule(voices, variants, kind, spread, jitter, guard_ms, part),
#include "sound/sound_catalogue.def"
#undef SOUND
};

const bool kTuned[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part, bank, recipe) \
    kind == Tuned,
#include "sound/sound_catalogue.def"
#undef SOUND
};

const bool kEarly[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part, bank, recipe) \
    bank == Early,
#include "sound/sound_catalogue.def"
#undef SOUND
};

const double kLoudness[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part, bank, recipe) \
    part.lufs,
#include "sound/sound_catalogue.def"
#undef SOUND
};

}  // namespace

double KeyHz(int semitones_from_c4) {
    return 440.0 * std::exp2(double(semitones_from_c4 - 9) / 12.0);
}

const char* SoundName(Sound kind) {
    const int k = int(kind);
    return k >= 0 && k < kSoundKinds ? kNames[k] : "unknown";
}

namespace sound {

const audio::SoundRule* SoundRules() { return kRules; }

bool IsHeld(Sound kind) { return kRules[int(kind)].held || kRules[int(kind)].rolls; }
bool IsTuned(Sound kind) { return kTuned[int(kind)]; }
int VariantCount(Sound kind) {
    const int k = int(kind);
    return k >= 0 && k < kSoundKinds ? kRules[k].variants : 0;
}
int VoiceLimit(Sound kind) { return kRules[int(kind)].voices; }
int Priority(Sound kind) { return kRules[int(kind)].priority; }
double ClipLoudness(Sound kind) { return kLoudness[int(kind)]; }
bool RenderedEarly(Sound kind) { return kEarly[int(kind)]; }
}  // namespace sound
