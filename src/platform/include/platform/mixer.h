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
    double phase[3] = {0, 0, 0};
    double low[2] = {0, 0};               // one-pole low-pass filters
    float held_s = 0.0f;                  // seconds since it started
    float bp_low = 0.0f, bp_band = 0.0f;  // state-variable filter
    float start_level = 0.0f;             // the level it started at (how hard it hit)
    Noise noise{0x51f15eedu};
    // Smooths the level and counts the time, then asks the generator for the sample.
    float next(float (*generator)(LiveVoice& v));
};

// How one kind of sound behaves in the mix.
struct SoundRule {
    int voices = 2;                   // at once; at the limit its own oldest voice is stolen
    int variants = 1;                 // rendered versions picked from (0: made live)
    bool held = false;                // one voice kept alive by a cue every frame
    bool rolls = false;               // made live too, a voice per place cued every frame
                                      // (a ball rolling along a pipe): it starts with an impact
    bool tone_picks_variant = false;  // the tone names the version; else a random one
    bool ladder = false;              // quick successive starts climb a scale
    bool ducks = false;               // the rest of the mix steps back while it sounds
    bool merges = false;              // cues landing together are one start (kMergeWindow)
    int priority = 0;                 // 0 to 4: who keeps a voice when they run short
    float tone_spread = 0.0f;         // octaves of pitch per unit of tone
    float pitch_jitter = 0.0f;        // random pitch change, octaves
    float gain_jitter_db = 0.0f;      // random level change either way, dB
    float starts_per_second = 0.0f;   // at most, bar a burst of two (0: no limit)
    // Starts per second past which each start is quieter, so a kind heard more
    // often in a busier game keeps its loudness (0: every start at its level).
    float steady_rate = 0.0f;
    uint64_t guard = 0;  // samples in which the same sound near the same x is heard as the last
};

// Everything the engine knows of a game's sounds.
struct SoundSet {
    int kinds = 0;
    const SoundRule* rules = nullptr;                               // kinds rows
    std::vector<float> (*render)(int kind, int variant) = nullptr;  // one clip
    float (*live)(LiveVoice& v) = nullptr;  // one sample of a made-live sound
    float width = 0.0f;                     // the x range panned from left to right (the canvas's)
    // Kinds needed first (the title's): a background render does them before the rest.
    const int* first = nullptr;
    int firsts = 0;
    // All kinds with a steady rate together: past this power a second (in
    // hits at full strength) each of their starts is quieter (0: no limit).
    float busy_rate = 0.0f;
};

struct Bank {
    std::vector<std::vector<std::vector<float>>> clips;  // [kind][variant]
    // For kinds played higher than written: each clip low-passed for the
    // rates of each third of an octave up, so what would pass 24 kHz is gone
    // rather than folded back down. [kind][variant][level - 1]; may be empty.
    std::vector<std::vector<std::vector<std::vector<float>>>> higher;
};
constexpr int kHigherLevels = 6;  // rates up to 4 (two octaves)
// Which clip a rate plays: 0 the clip itself, else its level in Bank::higher.
int HigherLevel(double rate);
// Fills bank.higher for the set's kinds that can play above their pitch.
void BandLimit(Bank& bank, const SoundSet& set);
// Every clip of the set, rendered on the first call (or taken from the
// background render, waiting for it); never freed, so an audio thread still
// running at exit reads valid memory. One set per process.
const Bank& SoundBank(const SoundSet& set);
// The bank if it is rendered, else null. Never blocks: the audio callback asks.
const Bank* ReadyBank();
// While a background render runs: a bank holding only the set's first
// kinds once they are done, else null. Never blocks.
const Bank* EarlyBank();
// Renders the bank on a thread of its own so start-up need not wait for it.
void RenderBankInBackground(const SoundSet& set);
// Stops a background render between two clips and joins it; the bank stays
// unrendered (SoundBank renders it afresh if it is asked for later).
void CancelBankRender();

class Mixer {
public:
    static constexpr int kVoices = 32;  // sounding at once
    static constexpr uint32_t kSeed = 0x6b31u;
    // A steal fades over this many samples (6 ms) in a slot of its own.
    static constexpr int kStealFade = kRate * 6 / 1000;
    // The limiter looks this far ahead (2 ms): the output is this late.
    static constexpr int kLookAhead = kRate * 2 / 1000;
    // A kind may start this many at once, then at its rule's rate.
    static constexpr float kStartBurst = 2.0f;
    // Cues of one kind this close together (a frame's, even split over two
    // device buffers) are one start: stronger, panned to their middle.
    static constexpr int kMergeWindow = kRate * 6 / 1000;

    // wait_for_bank: the bank is rendered before the first sample (offline
    // and tests: exact). Without it (the audio device) clip sounds are
    // dropped until the background render has finished.
    explicit Mixer(const SoundSet& set, uint32_t seed = kSeed, bool wait_for_bank = true);
    // Plays the clips of bank instead of the process's bank (tests).
    Mixer(const SoundSet& set, const Bank& bank, uint32_t seed = kSeed);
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

    int ActiveVoices() const;  // sounding, not fading out after a steal
    int ActiveVoices(int kind) const;
    float LimiterGain() const { return gain_; }
    // Voices started for the kind so far (a held or rolling one when it begins).
    int Starts(int kind) const { return count(starts_, kind); }
    // Clip cues and rolling ones heard: each either started a voice, went into
    // one (merged: together with another, or the same hit again at once), or
    // was dropped unheard (no voice to be had, the bank not yet rendered).
    int Cues(int kind) const { return count(cues_, kind); }
    int Merged(int kind) const { return count(merged_, kind); }
    int Dropped(int kind) const { return count(dropped_, kind); }
    // Measuring (the report, tests): a watched kind's voices go to a stem of
    // their own, the rest to stem 0 (stereo, before the master gain and the
    // limiter, added to); the samples at which a watched kind's voices began.
    void Watch(int kind, int stem) {
        if (kind >= 0 && kind < kMaxKinds) stem_of_[kind] = stem;
    }
    void Render(float* out, int frames, float* const* stems);
    struct Onset {
        int kind;
        uint64_t at;
    };
    std::vector<Onset> TakeOnsets() {
        std::vector<Onset> o;
        o.swap(onsets_);
        return o;
    }

private:
    static int count(const int* c, int kind) { return kind >= 0 && kind < kMaxKinds ? c[kind] : 0; }
    static constexpr int kSlots = kVoices + 8;  // the rest hold steals while they fade
    static constexpr int kMaxKinds = 64;
    struct Voice {
        bool active = false;
        int kind = 0;
        int priority = 0;
        bool ducked = true;  // steps back under a sound that ducks
        const std::vector<float>* clip = nullptr;
        double pos = 0.0, rate = 1.0;
        float left = 0.0f, right = 0.0f;        // gains now
        float to_left = 0.0f, to_right = 0.0f;  // gains they glide to
        uint64_t started = 0;                   // trigger order, for stealing
        uint64_t start_sample = 0;
        float x = 0.0f;
        float amp = 0.0f, weight = 0.0f;  // its gain, and the power of the cues merged in it
        int fade = 0;                     // samples left of the fade after being stolen (0: none)
        // Silent until its onset within the frame; made live, a silent lead,
        // then a rise while cued and a fall after.
        int wait = 0;
        int hold = 0;  // samples until the fall without a new cue
        float env = 0.0f, rise = 0.0f, fall = 0.0f;
        LiveVoice live;
    };

    Voice* startVoice(int kind);
    float density(int kind, float power);
    bool takeStart(int kind);
    void aim(Voice& v, float x, float gain);
    void refresh(Voice& v, const Cue& e, float level);
    float sample(Voice& v);
    void limit(float& l, float& r);

    const SoundSet& set_;
    const Bank* bank_ = nullptr;  // null: the process's bank once ready
    Voice voices_[kSlots];
    uint64_t triggers_ = 0;
    uint64_t clock_ = 0;  // samples rendered
    Noise rng_;
    Noise spread_;  // onsets within the frame
    bool silenced_ = false;
    float out_gain_ = 1.0f;  // follows silenced_ smoothly
    float duck_ = 1.0f;      // the ducked voices' gain
    float gain_ = 1.0f;      // the limiter's gain on the sample leaving it
    std::vector<float> scratch_;
    int starts_[kMaxKinds] = {};
    int cues_[kMaxKinds] = {};
    int merged_[kMaxKinds] = {};
    int dropped_[kMaxKinds] = {};
    double rate_[kMaxKinds] = {};  // power a second, smoothed (density)
    uint64_t rate_at_[kMaxKinds] = {};
    double busy_ = 0.0;  // the same of all kinds with a steady rate
    uint64_t busy_at_ = 0;
    int stem_of_[kMaxKinds] = {};  // 0: the rest
    std::vector<Onset> onsets_;
    void began(const Voice& v) {
        if (stem_of_[v.kind] > 0) onsets_.push_back({v.kind, clock_});
    }
    float credit_[kMaxKinds] = {};  // starts allowed now
    uint64_t credit_at_[kMaxKinds] = {};
    uint64_t last_start_[kMaxKinds] = {};
    int ladder_[kMaxKinds] = {};  // the step the last start took
    // Limiter: the signal delayed by the look-ahead, the smallest needed gain
    // over the window (a queue of rising minima), held and let go slowly,
    // then averaged over the look-ahead so it is fully down when a peak leaves.
    float delay_[2 * (kLookAhead + 1)] = {};
    struct Need {
        uint64_t at;
        float gain;
    };
    Need needs_[128] = {};
    int need_head_ = 0, need_tail_ = 0;
    float held_gain_ = 1.0f;
    float box_[kLookAhead] = {};
    double box_sum_ = kLookAhead;
    int box_at_ = 0;
};

// A 16-bit stereo 48 kHz WAV header for data_bytes of samples.
std::vector<uint8_t> WavHeader(uint32_t data_bytes);

// The audio device the program links (SDL's, in the game). Opens it for the
// set; without a usable device, or in a program built without one, the game
// stays silent after one line on stderr, which begins with program.
void StartAudioDevice(const SoundSet& set, bool silenced, const char* program);
void StopAudioDevice();
bool AudioDeviceOpen();
// Hands a cue to the device's mixer; nothing happens without a device.
void QueueOnDevice(const Cue& e);
void SilenceDevice(bool silenced);

}  // namespace audio
