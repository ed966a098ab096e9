// The game's side of sound: events go to the recorder (simulator, tests) and
// to the audio device when one is open.
#include "sound/sound.h"

#include <algorithm>
#include <vector>

#include "platform/system.h"

SoundState sound_state;

namespace {

std::vector<float> renderKind(int kind, int variant) {
    return sound::RenderSound(Sound(kind), variant);
}

void silence() { audio::SilenceDevice(sound_state.muted || sound_state.paused); }

}  // namespace

void EmitSound(Sound kind, float x, float strength, float tone) {
    const SoundEvent e{kind, x, strength, tone};
    if (sound_state.recording) sound_state.recorded.push_back(e);
    audio::QueueOnDevice({int(kind), x, strength, tone});
}

float TileTone(int row) {
    // The middle rows keep the recipes' own pitch.
    static constexpr int kSemitones[8] = {9, 7, 4, 2, 0, -3, -5, -8};
    // Twelve semitones make 1.0: row 0 gives 9 / 12 = 0.75, row 4 gives 0; row 9 counts as row 7.
    return float(kSemitones[std::clamp(row, 0, 7)]) / 12.0f;
}

void SetSoundMuted(bool m) {
    sound_state.muted = m;
    silence();
}
bool SoundMuted() { return sound_state.muted; }

void SetSoundPaused(bool p) {
    sound_state.paused = p;
    silence();
}
bool SoundPaused() { return sound_state.paused; }

void RecordSounds(bool on) {
    sound_state.recording = on;
    if (!on) sound_state.recorded.clear();
}

std::vector<SoundEvent> TakeSoundEvents() {
    std::vector<SoundEvent> out;
    out.swap(sound_state.recorded);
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
    audio::StartAudioDevice(sound::Sounds(), sound_state.muted || sound_state.paused,
                            ProgramName());
}
void StopSoundDevice() { audio::StopAudioDevice(); }
bool SoundDeviceOpen() { return audio::AudioDeviceOpen(); }

namespace sound {

const audio::SoundSet& Sounds() {
    static const std::vector<int> first = [] {
        std::vector<int> kinds;
        for (int k = 0; k < kSoundKinds; ++k)
            if (RenderedEarly(Sound(k))) kinds.push_back(k);
        return kinds;
    }();
    // A busy game is no louder than a calm one: the hits together at most
    // as loud as six full-strength hits a second.
    static const audio::SoundSet set{kSoundKinds, SoundRules(), renderKind,        LiveSample,
                                     640.0f,      first.data(), int(first.size()), 6.0f};
    return set;
}

const audio::Bank& SoundBank() { return audio::SoundBank(Sounds()); }

}  // namespace sound
