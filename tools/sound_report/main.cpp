// kelvorin-sound-report: the game's sounds measured one by one, and recorded
// games (kelvorin-sim --sounds) played into the game's mixer and measured.
//   kelvorin-sound-report sounds [DIR]        a table per sound; DIR gets NAME.wav
//   kelvorin-sound-report game NAME EVENTS [WAV]
//                                             a row for the game; WAV gets the mix
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "measure.h"

namespace {

using namespace soundcheck;

// One sound alone at the centre, full strength: a held one kept for a second.
std::vector<float> alone(Sound kind, int variant) {
    // A held sound is cued again on every held frame, a one-shot just once. A frame is 768 samples
    // at 48 kHz, or 16 ms, so 62 frames hold for 992 ms. The variant travels in the event's tone
    // field.
    sound::Mixer m;
    std::vector<float> out;
    float buf[2 * sound::kFrameSamples];
    const int frames_held = sound::IsHeld(kind) ? 62 : 1;
    for (int f = 0; f < 60 * 12; ++f) {
        if (f < frames_held) m.Play({kind, 320.0f, 1.0f, float(variant)});
        m.Render(buf, sound::kFrameSamples);
        out.insert(out.end(), buf, buf + 2 * sound::kFrameSamples);
        // Stops once no voice is active, but for a one-shot not before f is 8, so at least nine
        // frames (144 ms) are kept. The cap of 720 frames ends a sound that does not fall silent
        // after 11.52 s.
        if (f >= frames_held && m.ActiveVoices() == 0 && f > frames_held + 6) break;
    }
    return out;
}

std::vector<float> left(const std::vector<float>& st) {
    std::vector<float> l(st.size() / 2);
    for (size_t i = 0; i < l.size(); ++i) l[i] = st[2 * i];
    return l;
}

// Each row mixes two views. For kinds with clips, length and edge levels are the largest over all
// the clips, while peak, loudness, centroid, step and small-speaker loss come from variant 0
// played through the mixer.
int sounds(const char* dir) {
    std::printf("%-15s %3s %6s %7s %7s %7s %7s %7s %7s %6s\n", "sound", "var", "ms", "peak", "M max", "centr", "first",
                "end", "step", "hp300");
    std::printf("%-15s %3s %6s %7s %7s %7s %7s %7s %7s %6s\n", "", "", "", "dBFS", "LUFS", "Hz", "dBFS", "dBFS", "dB",
                "LU");
    const sound::Bank& bank = sound::SoundBank();
    int denormals = 0;
    for (int k = 0; k < kSoundKinds; ++k) {
        const Sound kind = Sound(k);
        const auto& clips = bank.clips[size_t(k)];
        double first = kSilentDb, end = kSilentDb, ms = 0.0;
        for (const auto& c : clips) {
            first = std::max(first, PeakDb(c, 0, sound::kRate / 1000));
            // The min keeps the unsigned start from wrapping when a clip is shorter than 1 ms (48
            // samples); the whole clip is then measured.
            end = std::max(end, PeakDb(c, c.size() - std::min(c.size(), size_t(sound::kRate / 1000))));
            ms = std::max(ms, 1000.0 * double(c.size()) / sound::kRate);
            denormals += CountDenormals(c);
        }
        const std::vector<float> st = alone(kind, 0);
        const std::vector<float> l = left(st);
        const Loudness loud = MeasureStereo(st);
        if (clips.empty()) {  // held: its edges are the mixer's
            // From the cue (the limiter's look-ahead later) to the last sound.
            const size_t a = size_t(audio::Mixer::kLookAhead);
            // Drops trailing exact zeros but stops at a, so an all-silent render leaves b equal to
            // a and both edges read kSilentDb.
            size_t b = l.size();
            while (b > a && l[b - 1] == 0.0f) --b;
            first = PeakDb(l, a, sound::kRate / 1000);
            end = PeakDb(l, b - std::min(b - a, size_t(sound::kRate / 1000)), sound::kRate / 1000);
        }
        std::printf("%-15s %3zu %6s %7.1f %7.1f %7.0f %7.1f %7.1f %7.1f %6.1f\n", SoundName(kind), clips.size(),
                    clips.empty() ? "held" : std::to_string(int(ms)).c_str(), PeakDb(st), loud.momentary_max,
                    CentroidHz(l), first, end, LargestStepDb(l), SmallSpeakerLossLu(l));
        if (dir) WriteWav(std::string(dir) + "/" + SoundName(kind) + ".wav", st);
    }
    std::printf("denormal samples in the bank: %d\n", denormals);
    return 0;
}

int game(const char* name, const char* events, const char* wav) {
    std::ifstream in(events);
    if (!in) {
        std::fprintf(stderr, "kelvorin-sound-report: cannot read %s\n", events);
        return 2;
    }
    std::string error;
    const auto frames = ReadEvents(in, error);
    // An empty result alone is not an error: a recording without sound lines is mixed as just the
    // tail.
    if (!error.empty()) {
        std::fprintf(stderr, "kelvorin-sound-report: %s: %s\n", events, error.c_str());
        return 2;
    }
    const GameMix g = MixGame(frames);
    const Loudness l = MeasureStereo(g.out);
    // The three kinds started most often in one second.
    std::vector<int> order(kSoundKinds);
    for (int k = 0; k < kSoundKinds; ++k) order[size_t(k)] = k;
    // std::sort is not stable, so equal counts are settled by kind number: counts 4, 7, 7 for
    // kinds 0 to 2 give the order 1, 2, 0.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return g.busiest_second[a] != g.busiest_second[b] ? g.busiest_second[a] > g.busiest_second[b] : a < b;
    });
    std::string busiest;
    for (int i = 0; i < 3; ++i)
        busiest += std::string(i ? " " : "") + SoundName(Sound(order[size_t(i)])) + " " +
                   std::to_string(g.busiest_second[order[size_t(i)]]);
    std::printf("%-14s %6.0f %7.1f %5.1f %6.1f %6.1f %6.1f  %s\n", name, g.seconds, l.integrated, l.range, l.true_peak,
                100.0 * g.limiting_share, 100.0 * g.limiting_3db_share, busiest.c_str());
    // The row is already printed by now, so a failed write still leaves the measurements on stdout
    // and shows in exit status 1. Unreadable input gives 2 and no row.
    if (wav && !WriteWav(wav, g.out)) {
        std::fprintf(stderr, "kelvorin-sound-report: cannot write %s\n", wav);
        return 1;
    }
    return 0;
}

}  // namespace

// Too few arguments for a command fall through to the usage text and status 2. The game-header
// command prints the column titles alone, so several game rows can follow under one heading.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "sounds") == 0) return sounds(argc >= 3 ? argv[2] : nullptr);
    if (argc >= 4 && std::strcmp(argv[1], "game") == 0) return game(argv[2], argv[3], argc >= 5 ? argv[4] : nullptr);
    if (argc >= 2 && std::strcmp(argv[1], "game-header") == 0) {
        std::printf("%-14s %6s %7s %5s %6s %6s %6s  %s\n", "game", "s", "I LUFS", "LRA", "dBTP", "lim%", ">3dB%",
                    "most starts in one second");
        return 0;
    }
    std::fprintf(stderr,
                 "usage: kelvorin-sound-report sounds [DIR]\n"
                 "       kelvorin-sound-report game-header\n"
                 "       kelvorin-sound-report game NAME EVENTS [WAV]\n");
    return 2;
}
