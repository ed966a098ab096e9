// kelvorin-sound-report: the game's sounds measured one by one, and recorded
// games (kelvorin-sim --sounds) played into the game's mixer and measured.
//   kelvorin-sound-report sounds [DIR]        a table per sound; DIR gets NAME.wav
//   kelvorin-sound-report game NAME EVENTS [WAV]
//                                             a row for the game; WAV gets the mix
//   kelvorin-sound-report kinds NAME EVENTS   the row, then cues, merges, drops per kind
//   kelvorin-sound-report fingerprints        what every clip is
//   (tests/support/sound_fingerprints.txt)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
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

// Tuned kinds: the farthest any row's hit, any version, sounds from the key (cents).
double worstCents(Sound kind) {
    double worst = 0.0;
    // A tile's tone is its row's; the other tuned kinds take 0 or 1.
    const bool rows = sound::SoundRules()[int(kind)].tone_spread == 1.0f;
    for (int v = 0; v < sound::VariantCount(kind); ++v)
        for (int row = 0; row < (rows ? 8 : 2); ++row)
            worst = std::max(worst, CentsOffKey(PitchHz(SoundThroughMixer(
                                        kind, v, rows ? TileTone(row) : float(row)))));
    return worst;
}

// The most alike two versions of a kind are, once pitch-matched.
double mostAlike(Sound kind) {
    const auto& clips = sound::SoundBank().clips[size_t(kind)];
    double top = 0.0;
    for (size_t a = 0; a < clips.size(); ++a)
        for (size_t b = a + 1; b < clips.size(); ++b)
            top = std::max(top, PitchMatchedSimilarity(clips[a], clips[b]));
    return top;
}

int sounds(const char* dir) {
    std::printf("%-15s %3s %6s %7s %7s %7s %7s %7s %7s %6s %6s %5s\n", "sound", "var", "ms", "peak",
                "M max", "centr", "first", "end", "step", "hp300", "pitch", "alike");
    std::printf("%-15s %3s %6s %7s %7s %7s %7s %7s %7s %6s %6s %5s\n", "", "", "", "dBFS", "LUFS",
                "Hz", "dBFS", "dBFS", "dB", "LU", "cents", "");
    const sound::Bank& bank = sound::SoundBank();
    int denormals = 0;
    for (int k = 0; k < kSoundKinds; ++k) {
        const Sound kind = Sound(k);
        const auto& clips = bank.clips[size_t(k)];
        double first = kSilentDb, end = kSilentDb, ms = 0.0;
        for (const auto& c : clips) {
            first = std::max(first, PeakDb(c, 0, sound::kRate / 1000));
            end = std::max(end,
                           PeakDb(c, c.size() - std::min(c.size(), size_t(sound::kRate / 1000))));
            ms = std::max(ms, 1000.0 * double(c.size()) / sound::kRate);
            denormals += CountDenormals(c);
        }
        const std::vector<float> st = alone(kind, 0);
        const std::vector<float> l = left(st);
        const Loudness loud = MeasureStereo(st);
        if (clips.empty()) {  // held: its edges are the mixer's
            // From the cue (the limiter's look-ahead later) to the last sound.
            const size_t a = size_t(audio::Mixer::kLookAhead);
            size_t b = l.size();
            while (b > a && l[b - 1] == 0.0f) --b;
            first = PeakDb(l, a, sound::kRate / 1000);
            end = PeakDb(l, b - std::min(b - a, size_t(sound::kRate / 1000)), sound::kRate / 1000);
        }
        char pitch[16] = "-", alike[16] = "-";
        if (sound::IsTuned(kind)) std::snprintf(pitch, sizeof pitch, "%.1f", worstCents(kind));
        if (clips.size() > 1 && !sound::SoundRules()[k].tone_picks_variant)
            std::snprintf(alike, sizeof alike, "%.2f", mostAlike(kind));
        std::printf("%-15s %3zu %6s %7.1f %7.1f %7.0f %7.1f %7.1f %7.1f %6.1f %6s %5s\n",
                    SoundName(kind), clips.size(),
                    clips.empty() ? "held" : std::to_string(int(ms)).c_str(), PeakDb(st),
                    loud.momentary_max, CentroidHz(l), first, end, LargestStepDb(l),
                    SmallSpeakerLossLu(l), pitch, alike);
        if (dir) WriteWav(std::string(dir) + "/" + SoundName(kind) + ".wav", st);
    }
    std::printf("denormal samples in the bank: %d\n", denormals);
    return 0;
}

int game(const char* name, const char* events, const char* wav, bool kinds) {
    std::ifstream in(events);
    if (!in) {
        std::fprintf(stderr, "kelvorin-sound-report: cannot read %s\n", events);
        return 2;
    }
    std::string error;
    const auto frames = ReadEvents(in, error);
    if (!error.empty()) {
        std::fprintf(stderr, "kelvorin-sound-report: %s: %s\n", events, error.c_str());
        return 2;
    }
    const std::vector<Sound> watch = {Sound::PaddleHit, Sound::WallHit, Sound::TilePlain,
                                      Sound::TileGlass, Sound::TileArmour};
    const GameMix g = MixGame(frames, 1.0, watch);
    const Loudness l = MeasureStereo(g.out);
    const Grid grid = FrameGrid(g.out);
    // The kind losing the largest share of its cues, and the share of wall and tile hits masked.
    int worst = 0;
    for (int k = 0; k < kSoundKinds; ++k)
        if (DroppedShare(g, Sound(k)) > DroppedShare(g, Sound(worst))) worst = k;
    auto masked = [&](std::initializer_list<Sound> ks) {
        int m = 0, n = 0;
        for (Sound k : ks) {
            m += g.masked[int(k)];
            n += g.onsets[int(k)];
        }
        return n > 0 ? 100.0 * m / n : 0.0;
    };
    std::printf(
        "%-14s %6.0f %7.1f %5.1f %6.1f %6.1f %6.1f %6.1f %6.1f %-13s %5.1f %5.1f %5.1f %5.1f\n",
        name, g.seconds, l.integrated, l.range, l.true_peak, 100.0 * g.limiting_share,
        100.0 * g.limiting_3db_share, 100.0 * DroppedShare(g, Sound::PaddleHit),
        100.0 * DroppedShare(g, Sound(worst)), SoundName(Sound(worst)), masked({Sound::WallHit}),
        masked({Sound::TilePlain, Sound::TileGlass, Sound::TileArmour}), grid.line_db,
        grid.modulation);
    if (kinds) {
        std::printf("  %-15s %6s %6s %7s %7s %7s\n", "kind", "cues", "starts", "merged%", "drop%",
                    "masked%");
        for (int k = 0; k < kSoundKinds; ++k) {
            if (g.cues[k] == 0) continue;
            std::printf(
                "  %-15s %6d %6d %7.1f %7.1f %7s\n", SoundName(Sound(k)), g.cues[k], g.starts[k],
                100.0 * g.merged[k] / g.cues[k], 100.0 * DroppedShare(g, Sound(k)),
                g.onsets[k]
                    ? std::to_string(int(std::lround(100.0 * g.masked[k] / g.onsets[k]))).c_str()
                    : "-");
        }
    }
    if (wav && !WriteWav(wav, g.out)) {
        std::fprintf(stderr, "kelvorin-sound-report: cannot write %s\n", wav);
        return 1;
    }
    return 0;
}

// Any 16-bit stereo 48 kHz WAV (kelvorin-sim --audio-out, an older build's):
// its loudness and the frame's grid in its envelope.
int wav(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44) {
        std::fprintf(stderr, "kelvorin-sound-report: cannot read %s\n", path);
        return 2;
    }
    std::vector<float> x((bytes.size() - 44) / 2);
    for (size_t i = 0; i < x.size(); ++i) {
        const auto lo = uint8_t(bytes[44 + 2 * i]), hi = uint8_t(bytes[45 + 2 * i]);
        x[i] = float(int16_t(uint16_t(lo | (hi << 8)))) / 32768.0f;
    }
    const Loudness l = MeasureStereo(x);
    const Grid g = FrameGrid(x);
    std::printf("%-30s %7.1f LUFS %5.1f LU %6.1f dBTP  grid %5.1f dB %5.1f %%\n", path,
                l.integrated, l.range, l.true_peak, g.line_db, g.modulation);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "sounds") == 0)
        return sounds(argc >= 3 ? argv[2] : nullptr);
    if (argc >= 2 && std::strcmp(argv[1], "fingerprints") == 0) {
        std::printf(
            "# What every clip was: name, version, samples, loudest 400 ms (LUFS), peak (dBFS), "
            "spectral centroid "
            "(Hz),\n"
            "# pitch (Hz, tuned kinds; 0: none). Written by kelvorin-sound-report fingerprints; a "
            "change\n"
            "# to a sound updates it knowingly (tests/test_sound_mix.cpp compares).\n");
        for (const Fingerprint& f : Fingerprints())
            std::printf("%s\n", FormatFingerprint(f).c_str());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "wav") == 0) return wav(argv[2]);
    const bool kinds = argc >= 4 && std::strcmp(argv[1], "kinds") == 0;
    if (argc >= 4 && (kinds || std::strcmp(argv[1], "game") == 0))
        return game(argv[2], argv[3], argc >= 5 ? argv[4] : nullptr, kinds);
    if (argc >= 2 && std::strcmp(argv[1], "game-header") == 0) {
        // drop%: of the paddle's hits, and of the kind losing most; masked%: of
        // wall and of tile hits; grid: the 62.5 Hz line in the envelope (dB over
        // its neighbours, and its modulation in %).
        std::printf("%-14s %6s %7s %5s %6s %6s %6s %6s %6s %-13s %5s %5s %5s %5s\n", "game", "s",
                    "I LUFS", "LRA", "dBTP", "lim%", ">3dB%", "drop%", "drop%", "(worst)", "mask%",
                    "mask%", "grid", "grid");
        std::printf("%-14s %6s %7s %5s %6s %6s %6s %6s %6s %-13s %5s %5s %5s %5s\n", "", "", "", "",
                    "", "", "", "paddle", "worst", "", "wall", "tile", "dB", "mod%");
        return 0;
    }
    std::fprintf(
        stderr,
        "usage: kelvorin-sound-report sounds [DIR]\n"
        "       kelvorin-sound-report game-header\n"
        "       kelvorin-sound-report game NAME EVENTS [WAV]\n"
        "       kelvorin-sound-report kinds NAME EVENTS [WAV]   (the game's row, then per kind)\n"
        "       kelvorin-sound-report fingerprints             (the table tests compare clips "
        "with)\n"
        "       kelvorin-sound-report wav FILE                 (loudness and grid of any "
        "soundtrack)\n");
    return 2;
}
