// The game's side of sound: events go to the recorder (simulator, tests) and
// to the audio device when one is open.
#include "sound/sound.h"

#include <atomic>

#include "platform/system.h"

namespace {

std::atomic<bool> muted{false};
std::atomic<bool> paused{false};
bool recording = false;
std::vector<SoundEvent> recorded;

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

std::vector<float> renderKind(int kind, int variant) {
    return sound::RenderSound(Sound(kind), variant);
}

void silence() { audio::SilenceDevice(muted || paused); }

}  // namespace

void EmitSound(Sound kind, float x, float strength, float tone) {
    const SoundEvent e{kind, x, strength, tone};
    if (recording) recorded.push_back(e);
    audio::QueueOnDevice({int(kind), x, strength, tone});
}

void SetSoundMuted(bool m) {
    muted = m;
    silence();
}
bool SoundMuted() { return muted; }

void SetSoundPaused(bool p) {
    paused = p;
    silence();
}
bool SoundPaused() { return paused; }

const char* SoundName(Sound kind) {
    const int k = int(kind);
    return k >= 0 && k < kSoundKinds ? kNames[k] : "unknown";
}

void RecordSounds(bool on) {
    recording = on;
    if (!on) recorded.clear();
}

std::vector<SoundEvent> TakeSoundEvents() {
    std::vector<SoundEvent> out;
    out.swap(recorded);
    return out;
}

void bindSound() {
    SetHotKey(KEY_M, [] { SetSoundMuted(!SoundMuted()); });
    SetAwayHook([](bool away) { SetSoundPaused(away); });
    SetExitHook(StopSoundDevice);
}

void startSound() {
    bindSound();
    if (PlatformPlaysSound()) StartSoundDevice();
}

void StartSoundDevice() {
    audio::StartAudioDevice(sound::Sounds(), muted || paused, ProgramName());
}
void StopSoundDevice() { audio::StopAudioDevice(); }
bool SoundDeviceOpen() { return audio::AudioDeviceOpen(); }

namespace sound {

const audio::SoundSet& Sounds() {
    static const audio::SoundSet set{kSoundKinds, kRules, renderKind, LiveSample, 640.0f};
    return set;
}

bool IsHeld(Sound kind) { return kRules[int(kind)].held || kRules[int(kind)].rolls; }
int VariantCount(Sound kind) {
    const int k = int(kind);
    return k >= 0 && k < kSoundKinds ? kRules[k].variants : 0;
}
int VoiceLimit(Sound kind) { return kRules[int(kind)].voices; }
int Priority(Sound kind) { return kRules[int(kind)].priority; }
double ClipLoudness(Sound kind) { return kLoudness[int(kind)]; }
const audio::Bank& SoundBank() { return audio::SoundBank(Sounds()); }

}  // namespace sound
