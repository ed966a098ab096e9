#pragma once
// The game's sound: the game tells what happened, where, and how hard; the
// platform's audio engine plays it by the rules of the sound catalogue.
// Emitting never touches the game: no state, no drawing, none of the game's
// random numbers.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/mixer.h"

enum class Sound : int {
#define SOUND(id, name, voices, variants, kind, spread, jitter, guard_ms, part, bank, recipe) id,
#include "sound/sound_catalogue.def"
#undef SOUND
    Count
};

constexpr int kSoundKinds = int(Sound::Count);

// x: canvas x of what makes the sound (pans it); strength: about 0 to 1.
void EmitSound(Sound kind, float x, float strength, float tone = 0.0f);

// The tone of a ball striking a tile on a level's row (0 at the top, 7 at
// most): the higher its row, the higher a degree of a pentatonic scale, so a
// wall of tiles plays a tune (in octaves; the tile sounds take one octave
// per unit of tone).
float TileTone(int row);

// The one key every tuned sound is in: C major pentatonic (C D E G A), equal
// tempered on A4 = 440 Hz. KeyHz: the note that many semitones above C4.
constexpr int kKeyDegrees[5] = {0, 2, 4, 7, 9};
double KeyHz(int semitones_from_c4);

// Player control and the window's focus. Neither is saved between runs.
void SetSoundMuted(bool muted);
bool SoundMuted();
void SetSoundPaused(bool paused);  // silent while the game is away (focus lost)
bool SoundPaused();

// The name used by kelvorin-sim --sounds ("paddle_hit").
const char* SoundName(Sound kind);

struct SoundEvent {
    Sound kind = Sound::PaddleHit;
    float x = 320.0f;
    float strength = 1.0f;
    float tone = 0.0f;
};

// What the sound keeps besides the game: the player's mute, the window's
// absence, the recorder. A new game keeps all of it (a muted game stays
// muted); the accessors below are the way in, so the device hears of it.
struct SoundState {
    std::atomic<bool> muted{false};   // M, or --mute
    std::atomic<bool> paused{false};  // the window is away
    bool recording = false;
    std::vector<SoundEvent> recorded;
};
extern SoundState sound_state;

// Keeps every emitted event for TakeSoundEvents (the simulator and tests).
void RecordSounds(bool on);
std::vector<SoundEvent> TakeSoundEvents();  // in emission order, then forgotten

// Ties the sound to the window: M mutes anywhere (also in a pause, which it
// does not end), the window going away silences it, and the device closes
// before the process ends.
void bindSound();
// bindSound, and the audio device opened when the platform is heard (not the
// simulator's or the tests' scripted one). Without a usable device the game
// stays silent after one line on stderr.
void startSound();
void StartSoundDevice();
void StopSoundDevice();
bool SoundDeviceOpen();

namespace sound {

using audio::Bank;
using audio::kFrameSamples;
using audio::kRate;
using audio::Noise;
using audio::WavHeader;

// The game's sounds as the audio engine sees them.
const audio::SoundSet& Sounds();
const audio::SoundRule* SoundRules();  // kSoundKinds rows
bool IsHeld(Sound kind);               // made live: no clips (held or rolling)
// Its versions sound one note of the key, its tone moving it along the scale.
bool IsTuned(Sound kind);
int VariantCount(Sound kind);
int VoiceLimit(Sound kind);
int Priority(Sound kind);
// The loudness a clip of the kind is rendered at (MomentaryMax, LUFS).
double ClipLoudness(Sound kind);
// Its clips are rendered before the rest (the title's, heard at once).
bool RenderedEarly(Sound kind);
// One rendered version: mono, finite, starting and ending at silence, peak
// under full scale. Deterministic.
std::vector<float> RenderSound(Sound kind, int variant);
// The live sample of a held sound.
float LiveSample(audio::LiveVoice& v);
const audio::Bank& SoundBank();
using audio::CancelBankRender;
using audio::EarlyBank;
using audio::ReadyBank;
inline void RenderBankInBackground() { audio::RenderBankInBackground(Sounds()); }

// The engine's mixer playing the game's sounds.
class Mixer : public audio::Mixer {
public:
    explicit Mixer(uint32_t seed = kSeed, bool wait_for_bank = true)
        : audio::Mixer(Sounds(), seed, wait_for_bank) {}
    using audio::Mixer::Starts;
    int Starts(Sound kind) const { return audio::Mixer::Starts(int(kind)); }
    using audio::Mixer::Cues;
    using audio::Mixer::Dropped;
    using audio::Mixer::Merged;
    int Cues(Sound kind) const { return audio::Mixer::Cues(int(kind)); }
    int Merged(Sound kind) const { return audio::Mixer::Merged(int(kind)); }
    int Dropped(Sound kind) const { return audio::Mixer::Dropped(int(kind)); }
    void Play(const SoundEvent& e) { audio::Mixer::Play({int(e.kind), e.x, e.strength, e.tone}); }
    using audio::Mixer::ActiveVoices;
    int ActiveVoices(Sound kind) const { return audio::Mixer::ActiveVoices(int(kind)); }
};

}  // namespace sound
