// The sound catalogue as data: names, the rules the mixer plays each sound
// by, and the parts of the mix that set their loudness.
#include "sound/sound.h"

namespace {

const char* const kNames[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part) name,
#include "sound/sound_catalogue.def"
#undef SOUND
};

enum Kind { Clip, Held, Roll, ToneVariant, Ladder };

// The parts of the mix, quietest first: hits under tiles under rewards, the
// losses and the level's moments loudest (the moments duck the rest).
struct Part {
    int priority;     // who keeps a voice when they run short
    double lufs;      // a clip's loudest 400 ms at full strength
    float jitter_db;  // level varies this much either way
    bool ducks;
};
constexpr Part Spark{0, -33.0, 1.5f, false};
constexpr Part Hit{0, -29.0, 1.5f, false};
constexpr Part Bounce{1, -27.0, 1.5f, false};
constexpr Part Tile{2, -26.0, 1.5f, false};
constexpr Part Reward{2, -23.0, 1.0f, false};
constexpr Part Power{3, -25.0, 0.0f, false};
constexpr Part Curse{3, -22.0, 0.0f, false};
constexpr Part Menu{4, -27.0, 0.0f, false};
constexpr Part Event{4, -23.0, 0.0f, false};
constexpr Part Loss{4, -22.0, 0.0f, false};
constexpr Part Moment{4, -20.0, 0.0f, true};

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
    r.priority = part.priority;
    r.tone_spread = spread;
    r.pitch_jitter = jitter;
    r.gain_jitter_db = part.jitter_db;
    r.guard = uint64_t(audio::kRate) * uint64_t(guard_ms) / 1000u;
    return r;
}

const audio::SoundRule kRules[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part) \
    rule(voices, variants, kind, spread, jitter, guard_ms, part),
#include "sound/sound_catalogue.def"
#undef SOUND
};

const double kLoudness[kSoundKinds] = {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part) part.lufs,
#include "sound/sound_catalogue.def"
#undef SOUND
};

}  // namespace

const char* SoundName(Sound kind) {
    const int k = int(kind);
    return k >= 0 && k < kSoundKinds ? kNames[k] : "unknown";
}

namespace sound {

const audio::SoundRule* SoundRules() { return kRules; }

bool IsHeld(Sound kind) { return kRules[int(kind)].held || kRules[int(kind)].rolls; }
int VariantCount(Sound kind) {
    const int k = int(kind);
    return k >= 0 && k < kSoundKinds ? kRules[k].variants : 0;
}
int VoiceLimit(Sound kind) { return kRules[int(kind)].voices; }
int Priority(Sound kind) { return kRules[int(kind)].priority; }
double ClipLoudness(Sound kind) { return kLoudness[int(kind)]; }
}  // namespace sound
