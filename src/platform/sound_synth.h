#pragma once
// The sounds themselves: small recipes of oscillators, noise, envelopes and
// filters, rendered once into mono buffers at 48 kHz, and the two live
// generators (magnet hum, brake whoosh) the mixer runs while they are held.
// No SDL here: tests and offline rendering use it as the game does.
#include <cstdint>
#include <vector>

#include "platform/sound.h"

namespace sound {

constexpr int kRate = 48000;

// The sound layer's own random numbers (never the game's).
struct Noise {
    uint32_t state = 0x9e3779b9u;
    explicit Noise(uint32_t seed = 0x9e3779b9u) : state(seed ? seed : 1u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float white() { return float(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }  // [-1, 1)
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }          // [0, 1)
};

// Kept alive by an event every frame, not rendered ahead.
bool IsHeld(Sound kind);
// Rendered versions of a kind, picked by the mixer (held kinds: 0).
int VariantCount(Sound kind);
// One rendered version: mono, finite, starting and ending at silence, peak
// under full scale. Deterministic.
std::vector<float> RenderSound(Sound kind, int variant);

struct Bank {
    std::vector<std::vector<float>> clips[kSoundKinds];
};
// Every clip, rendered on the first call (or taken from the background
// render, waiting for it); never freed, so an audio thread still running at
// exit reads valid memory.
const Bank& SoundBank();
// The bank if it is rendered, else null. Never blocks: the audio callback asks.
const Bank* ReadyBank();
// Renders the bank on a thread of its own so start-up need not wait for it.
void RenderBankInBackground();
// Stops a background render between two clips and joins it; the bank stays
// unrendered (SoundBank renders it afresh if it is asked for later).
void CancelBankRender();

// A held sound's generator. target: energy left, 0 to 1.
struct LiveVoice {
    Sound kind = Sound::MagnetHum;
    float target = 1.0f;
    float level = 0.0f;  // smoothed target
    double phase[4] = {0, 0, 0, 0};
    float held_s = 0.0f;                  // seconds since it started
    float bp_low = 0.0f, bp_band = 0.0f;  // state-variable filter
    Noise noise{0x51f15eedu};
    float next();
};

}  // namespace sound
