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
double PeakDb(const std::vector<float>& s, size_t first = 0, size_t count = SIZE_MAX, int stride = 1);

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

// The events of a game as kelvorin-sim --sounds prints them, by frame from
// the first to the last printed frame.
std::vector<std::vector<SoundEvent>> ReadEvents(std::istream& in, std::string& error);

// A game's events played into the game's mixer one frame (768 samples) at a time.
struct GameMix {
    std::vector<float> out;  // stereo, interleaved
    double seconds = 0.0;
    double limiting_share = 0.0;           // samples reduced by more than 0.1 dB
    double limiting_3db_share = 0.0;       // samples reduced by more than 3 dB
    int starts[kSoundKinds] = {};          // voices started, per kind
    int busiest_second[kSoundKinds] = {};  // most starts in any one second (63 frames)
};
GameMix MixGame(const std::vector<std::vector<SoundEvent>>& frames, double tail_seconds = 1.0);

bool WriteWav(const std::string& path, const std::vector<float>& interleaved);

}  // namespace soundcheck
