#pragma once
// The mixer: a fixed set of voices, a limit per sound with the oldest voice
// of that sound stolen, pan from the x position, a soft limiter on the sum.
// 48 kHz stereo, interleaved. No SDL: the device callback, the simulator's
// --audio-out and the tests drive the same code.
#include <cstdint>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_synth.h"

namespace sound {

// One game frame of sound: the game's timer ticks every 16 ms.
constexpr int kFrameSamples = 768;

class Mixer {
public:
    static constexpr int kVoices = 32;

    static constexpr uint32_t kSeed = 0x6b31u;

    // wait_for_bank: the bank is rendered before the first sample (offline
    // and tests: exact). Without it (the audio device) clip sounds are
    // dropped until the background render has finished.
    explicit Mixer(uint32_t seed = kSeed, bool wait_for_bank = true);
    void Play(const SoundEvent& e);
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
    int ActiveVoices(Sound kind) const;
    float LimiterGain() const { return gain_; }

private:
    struct Voice {
        bool active = false;
        Sound kind = Sound::PaddleHit;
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

    Voice* voiceFor(Sound kind);
    void pan(Voice& v, float x, float gain);
    float sample(Voice& v);

    Voice voices_[kVoices];
    uint64_t triggers_ = 0;
    uint64_t clock_ = 0;  // samples rendered
    Noise rng_;
    bool silenced_ = false;
    float out_gain_ = 1.0f;  // follows silenced_ smoothly
    float peak_ = 0.0f;      // limiter envelope
    float gain_ = 1.0f;
    std::vector<float> scratch_;
};

// Voices one sound may hold at once.
int VoiceLimit(Sound kind);

// A 16-bit stereo 48 kHz WAV header for data_bytes of samples.
std::vector<uint8_t> WavHeader(uint32_t data_bytes);

}  // namespace sound
