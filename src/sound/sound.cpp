// The game's side of sound: events go to the recorder (simulator, tests) and
// to the audio device when one is open.
#include "sound/sound.h"

#include <algorithm>
#include <atomic>

#include "platform/system.h"

namespace {

std::atomic<bool> muted{false};
std::atomic<bool> paused{false};
bool recording = false;
std::vector<SoundEvent> recorded;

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

float TileTone(int row) {
    // The middle rows keep the recipes' own pitch.
    static constexpr int kSemitones[8] = {9, 7, 4, 2, 0, -3, -5, -8};
    return float(kSemitones[std::clamp(row, 0, 7)]) / 12.0f;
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
    static const int first[] = {int(Sound::MenuHover), int(Sound::MenuChoice)};
    // A busy game is no louder than a calm one: the hits together at most
    // as loud as six full-strength hits a second.
    static const audio::SoundSet set{kSoundKinds, SoundRules(), renderKind, LiveSample,
                                     640.0f,      first,        2,          6.0f};
    return set;
}

const audio::Bank& SoundBank() { return audio::SoundBank(Sounds()); }

}  // namespace sound
