#pragma once
// Measuring the game's sound as a listener would: loudness by EBU R128
// (libebur128), peaks, clicks, brightness, and the mixer's own work while a
// recorded game plays. Shared by scripts/sound-report and the tests.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "sound/sound.h"

namespace soundcheck {

constexpr double kSilentDb = -200.0;

double Db(double amplitude);  // kSilentDb for 0
// Largest |sample| of every stride-th sample from first.
double PeakDb(const std::vector<float>& s, size_t first = 0, size_t count = SIZE_MAX,
              int stride = 1);

// Loudness of a 48 kHz stereo (interleaved) signal.
struct Loudness {
    double integrated = kSilentDb;  // LUFS
    double range = 0.0;             // LU
    double true_peak = kSilentDb;   // dBTP, the louder channel
    double momentary_max = kSilentDb;
};
Loudness MeasureStereo(const std::vector<float>& interleaved);
// The loudest 400 ms of a mono clip as it sounds from both speakers at once.
double MomentaryMaxMono(const std::vector<float>& mono);
// Spectral centroid (Hz) over the whole clip.
double CentroidHz(const std::vector<float>& mono);
// The largest sample-to-sample step above 4 kHz (dBFS): a click stands out here.
double LargestStepDb(const std::vector<float>& mono);
// How much quieter (LU) the loudest 400 ms get through a 300 Hz high-pass,
// as from a laptop's small speakers.
double SmallSpeakerLossLu(const std::vector<float>& mono);
int CountDenormals(const std::vector<float>& s);

// The pitch that sounds (Hz): the strongest spectral peak between lo and hi,
// its frequency refined between the bins (a long zero-padded FFT).
double PitchHz(const std::vector<float>& mono, double lo = 60.0, double hi = 8000.0);
// How far (cents) hz lies from the nearest note of the game's key.
double CentsOffKey(double hz);
// How alike two clips are once b is brought to a's pitch: the largest
// normalised cross-correlation within 10 ms of lag (1: the same sound).
double PitchMatchedSimilarity(const std::vector<float>& a, const std::vector<float>& b);
// A clip sounding alone through the game's mixer (left channel, from its cue):
// centre, full strength, at tone, playing only the given version.
std::vector<float> SoundThroughMixer(Sound kind, int variant, float tone);
// What a clip was: a change to a sound must update the committed table
// (tests/support/sound_fingerprints.txt, from kelvorin-sound-report fingerprints).
struct Fingerprint {
    std::string name;
    int variant = 0;
    size_t samples = 0;
    double lufs = 0.0;      // its loudest 400 ms
    double peak = 0.0;      // dBFS
    double centroid = 0.0;  // Hz
    double pitch = 0.0;     // Hz, tuned kinds only (0: none)
};
std::vector<Fingerprint> Fingerprints();  // every clip of the bank
std::string FormatFingerprint(const Fingerprint& f);
bool ParseFingerprint(const std::string& line, Fingerprint& f);

// The 16 ms frame's grid in the envelope of a stereo signal: the level of the
// 62.5 Hz line over its neighbours (dB) and its modulation depth (%), over the
// louder half of 4 s stretches.
struct Grid {
    double line_db = 0.0;
    double modulation = 0.0;
};
Grid FrameGrid(const std::vector<float>& interleaved);

// The events of a game as kelvorin-sim --sounds prints them, by frame from
// the first to the last printed frame.
std::vector<std::vector<SoundEvent>> ReadEvents(std::istream& in, std::string& error);

// A game's events played into the game's mixer one frame (768 samples) at a time.
struct GameMix {
    std::vector<float> out;  // stereo, interleaved
    double seconds = 0.0;
    double limiting_share = 0.0;      // samples reduced by more than 0.1 dB
    double limiting_3db_share = 0.0;  // samples reduced by more than 3 dB
    int starts[kSoundKinds] = {};     // voices started, per kind
    int cues[kSoundKinds] = {};       // events played, per kind
    int merged[kSoundKinds] = {};     // heard within another's start
    int dropped[kSoundKinds] = {};    // unheard
    // Of the watched kinds' onsets, those with no band within 6 dB of the
    // rest of the mix over their first 50 ms (masked), and how many.
    int masked[kSoundKinds] = {};
    int onsets[kSoundKinds] = {};
    int busiest_second[kSoundKinds] = {};  // most starts in any one second (63 frames)
};
// watch: the kinds whose masking is measured (none: faster).
GameMix MixGame(const std::vector<std::vector<SoundEvent>>& frames, double tail_seconds = 1.0,
                const std::vector<Sound>& watch = {});
double DroppedShare(const GameMix& g, Sound kind);  // of its cues, 0 with none

bool WriteWav(const std::string& path, const std::vector<float>& interleaved);

}  // namespace soundcheck
