#pragma once
// The audio engine: a bank of rendered clips, a mixer with a fixed set of
// voices, and the rules that tell it how each sound behaves, passed in as
// data. 48 kHz stereo, interleaved. No SDL here: the device callback, offline
// rendering and the tests drive the same code.
#include <cstdint>
#include <vector>

#include "platform/synth.h"

namespace audio {

// One game frame of sound: the game's timer ticks every 16 ms.
constexpr int kFrameSamples = 768;

// A sound to play: its kind (the game's number for it), the x of what made
// it (pans it), how hard (about 0 to 1) and a tone some sounds follow.
struct Cue {
    int kind = 0;
    float x = 0.0f;
    float strength = 1.0f;
    float tone = 0.0f;
};

// A held sound's generator state; the game's generator makes its samples.
struct LiveVoice {
    int kind = 0;
    float target = 1.0f;
    float level = 0.0f;  // smoothed target
    double phase[4] = {0, 0, 0, 0};
    float held_s = 0.0f;                  // seconds since it started
    float bp_low = 0.0f, bp_band = 0.0f;  // state-variable filter
    Noise noise{0x51f15eedu};
    // Smooths the level and counts the time, then asks the generator for the sample.
    float next(float (*generator)(LiveVoice& v));
};

// How one kind of sound behaves in the mix.
struct SoundRule {
    int voices = 2;                   // at once; at the limit its own oldest voice is stolen
    int variants = 1;                 // rendered versions picked from (0: held, made live)
    bool held = false;                // kept alive by a cue every frame
    bool tone_picks_variant = false;  // the tone names the version; else a random one
    float tone_spread = 0.0f;         // octaves of pitch per unit of tone
    float pitch_jitter = 0.0f;        // random pitch change, octaves
    uint64_t guard = 0;  // samples in which the same sound near the same x is not started again
};

// Everything the engine knows of a game's sounds.
struct SoundSet {
    int kinds = 0;
    const SoundRule* rules = nullptr;                               // kinds rows
    std::vector<float> (*render)(int kind, int variant) = nullptr;  // one clip
    float (*live)(LiveVoice& v) = nullptr;                          // one sample of a held sound
    float width = 640.0f;  // the x range panned from left to right
};

struct Bank {
    std::vector<std::vector<std::vector<float>>> clips;  // [kind][variant]
};
// Every clip of the set, rendered on the first call (or taken from the
// background render, waiting for it); never freed, so an audio thread still
// running at exit reads valid memory. One set per process.
const Bank& SoundBank(const SoundSet& set);
// The bank if it is rendered, else null. Never blocks: the audio callback asks.
const Bank* ReadyBank();
// Renders the bank on a thread of its own so start-up need not wait for it.
void RenderBankInBackground(const SoundSet& set);
// Stops a background render between two clips and joins it; the bank stays
// unrendered (SoundBank renders it afresh if it is asked for later).
void CancelBankRender();

class Mixer {
public:
    static constexpr int kVoices = 32;
    static constexpr uint32_t kSeed = 0x6b31u;

    // wait_for_bank: the bank is rendered before the first sample (offline
    // and tests: exact). Without it (the audio device) clip sounds are
    // dropped until the background render has finished.
    explicit Mixer(const SoundSet& set, uint32_t seed = kSeed, bool wait_for_bank = true);
    void Play(const Cue& e);
    // Writes frames stereo samples (2 * frames floats), each within (-1, 1).
    void Render(float* out, int frames);
    void Render(int16_t* out, int frames);
    // Muted or paused: the output fades to silence and back; voices run on.
    // at_once: no fade (a game started muted is silent from its first sample).
    void SetSilenced(bool silenced, bool at_once = false) {
        silenced_ = silenced;
        if (at_once) out_gain_ = silenced ? 0.0f : 1.0f;
    }

    int ActiveVoices() const;
    int ActiveVoices(int kind) const;
    float LimiterGain() const { return gain_; }
    // Voices started for the kind so far (held sounds: each new one).
    int Starts(int kind) const { return kind >= 0 && kind < kMaxKinds ? starts_[kind] : 0; }

private:
    struct Voice {
        bool active = false;
        int kind = 0;
        const std::vector<float>* clip = nullptr;
        double pos = 0.0, rate = 1.0;
        float left = 0.0f, right = 0.0f;
        uint64_t started = 0;  // trigger order, for stealing
        uint64_t start_sample = 0;
        float x = 0.0f;
        int fade = 0;     // samples left of a quick fade after being stolen (0: none)
        int hold = 0;     // held sounds: samples until release without a new event
        int release = 0;  // held sounds: samples left of the release
        LiveVoice live;
    };

    Voice* voiceFor(int kind);
    void pan(Voice& v, float x, float gain);
    float sample(Voice& v);

    const SoundSet& set_;
    Voice voices_[kVoices];
    uint64_t triggers_ = 0;
    uint64_t clock_ = 0;  // samples rendered
    Noise rng_;
    bool silenced_ = false;
    float out_gain_ = 1.0f;  // follows silenced_ smoothly
    float peak_ = 0.0f;      // limiter envelope
    float gain_ = 1.0f;
    std::vector<float> scratch_;
    static constexpr int kMaxKinds = 64;
    int starts_[kMaxKinds] = {};
};

// A 16-bit stereo 48 kHz WAV header for data_bytes of samples.
std::vector<uint8_t> WavHeader(uint32_t data_bytes);

// The audio device (SDL). Opens it for the set; without a usable device the
// game stays silent after one line on stderr, which begins with program.
void StartAudioDevice(const SoundSet& set, bool silenced, const char* program);
void StopAudioDevice();
bool AudioDeviceOpen();
// Hands a cue to the device's mixer; nothing happens without a device.
void QueueOnDevice(const Cue& e);
void SilenceDevice(bool silenced);

}  // namespace audio
