// The mix as a listener hears it: every sound starts and ends in silence and
// sits at its part's loudness (measured by libebur128), a steal or a re-press
// fades instead of clicking, the important sounds keep their voices, the
// limiter holds its ceiling without jumping, a ball rolling along a pipe is
// one loop that follows its speed, each sound made live is its own, and no
// kind starts too often.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measure.h"
#include "platform/mixer.h"
#include "sound/sound.h"

namespace {

using soundcheck::Db;

constexpr size_t kMs = sound::kRate / 1000;

std::vector<float> render(audio::Mixer& m, int frames) {
    std::vector<float> st(2 * size_t(frames));
    m.Render(st.data(), frames);
    return st;
}

double rmsDb(const std::vector<float>& st, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(st[2 * i]) * st[2 * i];
    return Db(std::sqrt(sum / double(to - from)));
}

// The level (dB, of the first channel) of what lies above 12 kHz: four
// one-pole high-passes there, so the body of a sound below 4 kHz drops out.
double hissDb(const std::vector<float>& st) {
    const double a = 1.0 / (1.0 + audio::kTwoPi * 12000.0 / sound::kRate);
    double in[4] = {}, out[4] = {}, sum = 0.0;
    for (size_t i = 0; i < st.size() / 2; ++i) {
        double x = st[2 * i];
        for (int k = 0; k < 4; ++k) {
            out[k] = a * (out[k] + x - in[k]);
            in[k] = x;
            x = out[k];
        }
        sum += x * x;
    }
    return Db(std::sqrt(sum / double(st.size() / 2)));
}

// A small set of test sounds whose level is plain to read: a steady clip
// (tone 0) or a silent one (tone 1), a held steady tone, and a silent sound
// that ducks the rest. No start limits, no jitter.
enum TestKind { Low, High, Held, Ducker, Climb, Bright, TestKinds };

float steadyLive(audio::LiveVoice&) { return 0.25f; }

const audio::SoundSet& testSet() {
    static const std::vector<audio::SoundRule> rules = [] {
        std::vector<audio::SoundRule> r(TestKinds);
        for (audio::SoundRule& one : r) {
            one.starts_per_second = 0.0f;
            one.tone_picks_variant = true;
            one.variants = 2;
        }
        r[Low].voices = 1;
        r[Low].priority = 0;
        r[High].voices = 40;
        r[High].priority = 4;
        r[Held].held = true;
        r[Held].variants = 0;
        r[Held].priority = 3;
        r[Ducker].ducks = true;
        r[Ducker].priority = 4;
        r[Climb].ladder = true;
        r[Climb].voices = 4;
        r[Bright].tone_spread = 1.0f;
        r[Bright].variants = 1;
        return r;
    }();
    static const audio::SoundSet set{TestKinds, rules.data(), nullptr, steadyLive, 640.0f};
    return set;
}

const audio::Bank& testBank() {
    static const audio::Bank bank = [] {
        audio::Bank b;
        const std::vector<float> steady(sound::kRate * 2, 0.25f), silent(sound::kRate * 2, 0.0f);
        std::vector<float> tone(sound::kRate / 5);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.25f * float(std::sin(audio::kTwoPi * 1000.0 * double(i) / sound::kRate));
        std::vector<float> bright(sound::kRate / 5);  // 15 kHz
        for (size_t i = 0; i < bright.size(); ++i)
            bright[i] = 0.25f * float(std::sin(audio::kTwoPi * 15000.0 * double(i) / sound::kRate));
        b.clips = {{steady, silent}, {silent, silent}, {},
                   {silent, silent}, {tone, tone},     {bright}};
        audio::BandLimit(b, testSet());
        return b;
    }();
    return bank;
}

// The left channel's level: a steady sound alone, so each sample is its gain.
std::vector<float> envelope(const std::vector<float>& st) {
    std::vector<float> e(st.size() / 2);
    for (size_t i = 0; i < e.size(); ++i) e[i] = std::fabs(st[2 * i]);
    return e;
}

struct Fade {
    size_t samples;  // from the last sample at 99 % of steady to the first under 1 %
    float largest_step;
};
Fade fadeOf(const std::vector<float>& e, float steady) {
    size_t last_full = 0, first_gone = e.size();
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i] >= 0.99f * steady) last_full = i;
    for (size_t i = last_full; i < e.size(); ++i)
        if (e[i] <= 0.01f * steady) {
            first_gone = i;
            break;
        }
    float step = 0.0f;
    for (size_t i = 1; i < e.size(); ++i) step = std::max(step, std::fabs(e[i] - e[i - 1]));
    return {first_gone - last_full, step};
}

}  // namespace

// --- the bank ---------------------------------------------------------------

TEST(SoundMix, EveryClipStartsAndEndsInSilenceWithoutDenormalsAtItsPartsLoudness) {
    const sound::Bank& bank = sound::SoundBank();
    for (int k = 0; k < kSoundKinds; ++k) {
        const Sound kind = Sound(k);
        ASSERT_EQ(int(bank.clips[size_t(k)].size()), sound::VariantCount(kind)) << SoundName(kind);
        for (int v = 0; v < sound::VariantCount(kind); ++v) {
            SCOPED_TRACE(std::string(SoundName(kind)) + " variant " + std::to_string(v));
            const std::vector<float>& c = bank.clips[size_t(k)][size_t(v)];
            ASSERT_GT(c.size(), 20 * kMs);
            EXPECT_LT(soundcheck::PeakDb(c, 0, kMs), -50.0);
            EXPECT_LT(soundcheck::PeakDb(c, c.size() - kMs), -50.0);
            // The sound's own edges, past the silent lead: it rises over a
            // millisecond or more and fades out, never steps in or stops short.
            size_t on = 0, off = c.size();
            while (on < c.size() && c[on] == 0.0f) ++on;
            while (off > on && c[off - 1] == 0.0f) --off;
            ASSERT_GT(off, on + 5 * kMs);
            const double top = soundcheck::PeakDb(c);
            EXPECT_LT(soundcheck::PeakDb(c, on, kMs / 4), top - 9.0) << "onset";
            EXPECT_LT(soundcheck::PeakDb(c, off - kMs, kMs), top - 24.0) << "release";
            EXPECT_EQ(soundcheck::CountDenormals(c), 0);
            // The game's own meter agrees with the library's, and the clip sits
            // at its part's loudness unless its peak had to be held down.
            const double lufs = soundcheck::MomentaryMaxMono(c);
            EXPECT_NEAR(audio::MomentaryMax(c), lufs, 0.2);
            EXPECT_LE(lufs, sound::ClipLoudness(kind) + 0.3);
            if (soundcheck::PeakDb(c) < Db(0.69)) EXPECT_GE(lufs, sound::ClipLoudness(kind) - 0.3);
            EXPECT_LE(soundcheck::PeakDb(c), Db(0.7) + 0.01);
        }
    }
}

TEST(SoundMix, EveryClipIsWhatItWasOrTheTableWasUpdatedKnowingly) {
    const std::string path = KELVORIN_SOURCE_DIR "/tests/support/sound_fingerprints.txt";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::vector<soundcheck::Fingerprint> was;
    for (std::string line; std::getline(in, line);) {
        soundcheck::Fingerprint f;
        if (soundcheck::ParseFingerprint(line, f)) was.push_back(f);
    }
    const std::vector<soundcheck::Fingerprint> now = soundcheck::Fingerprints();
    ASSERT_EQ(now.size(), was.size())
        << "clips added or gone: kelvorin-sound-report fingerprints > " << path;
    for (size_t i = 0; i < now.size(); ++i) {
        const auto &a = now[i], &b = was[i];
        SCOPED_TRACE("now " + soundcheck::FormatFingerprint(a) + ", was " +
                     soundcheck::FormatFingerprint(b) +
                     " (if meant: kelvorin-sound-report fingerprints > "
                     "tests/support/sound_fingerprints.txt)");
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.variant, b.variant);
        EXPECT_EQ(a.samples, b.samples);
        // Rendering is deterministic: the table's rounding is the tolerance.
        EXPECT_NEAR(a.lufs, b.lufs, 0.011);
        EXPECT_NEAR(a.peak, b.peak, 0.011);
        EXPECT_NEAR(a.centroid, b.centroid, 0.011);
        if (b.pitch > 0.0) EXPECT_NEAR(a.pitch, b.pitch, 0.0011);
        EXPECT_EQ(a.pitch > 0.0, b.pitch > 0.0);
    }
}

TEST(SoundMix, SoundsMadeLiveStartAndEndInSilenceToo) {
    for (int k = 0; k < kSoundKinds; ++k) {
        const Sound kind = Sound(k);
        if (!sound::IsHeld(kind)) continue;
        SCOPED_TRACE(SoundName(kind));
        sound::Mixer m;
        std::vector<float> st;
        for (int f = 0; f < 40; ++f) {
            if (f < 20) m.Play({kind, 320.0f, 1.0f, 0.0f});
            const std::vector<float> part = render(m, sound::kFrameSamples);
            st.insert(st.end(), part.begin(), part.end());
        }
        EXPECT_EQ(m.ActiveVoices(), 0);  // let go, it has ended
        const std::vector<float> l = envelope(st);
        // From the cue (the output is the look-ahead late) to its last sound.
        const size_t first = size_t(audio::Mixer::kLookAhead);
        size_t end = l.size();
        while (end > first && l[end - 1] == 0.0f) --end;
        ASSERT_GT(end, first + 100 * kMs);
        EXPECT_LT(soundcheck::PeakDb(l, first, kMs), -50.0);
        EXPECT_LT(soundcheck::PeakDb(l, end - kMs), -50.0);
        EXPECT_GT(soundcheck::PeakDb(l), -40.0);  // and heard in between
    }
}

TEST(SoundMix, EverySoundMadeLiveIsItsOwnNotAnothersAtAnotherLevel) {
    // Each held for a third of a second from a fresh mixer, so two kinds
    // made by the same generator would play the same noise in step.
    std::vector<std::pair<Sound, std::vector<float>>> heard;
    for (int k = 0; k < kSoundKinds; ++k) {
        const Sound kind = Sound(k);
        if (!sound::IsHeld(kind)) continue;
        sound::Mixer m;
        std::vector<float> left;
        for (int f = 0; f < 20; ++f) {
            m.Play({kind, 320.0f, 1.0f, 0.0f});
            const std::vector<float> part = render(m, sound::kFrameSamples);
            for (size_t i = 0; i < part.size(); i += 2) left.push_back(part[i]);
        }
        heard.emplace_back(kind, left);
    }
    ASSERT_GE(heard.size(), 4u);
    for (size_t a = 0; a < heard.size(); ++a)
        for (size_t b = a + 1; b < heard.size(); ++b) {
            const std::vector<float>&x = heard[a].second, &y = heard[b].second;
            double xy = 0.0, xx = 0.0, yy = 0.0;
            for (size_t i = 0; i < x.size(); ++i) {
                xy += double(x[i]) * y[i];
                xx += double(x[i]) * x[i];
                yy += double(y[i]) * y[i];
            }
            // Alike up to a level, the correlation would be 1.
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.5)
                << SoundName(heard[a].first) << " and " << SoundName(heard[b].first);
        }
}

// --- fades ------------------------------------------------------------------

TEST(SoundMix, StealsAndRePressesFadeOverAtLeastFiveMilliseconds) {
    struct Case {
        const char* name;
        void (*before)(audio::Mixer& m);  // the steady sound playing, and what fills the pool
        void (*change)(audio::Mixer& m);  // what takes its voice (or brings it back)
        bool comes_back;                  // the steady sound rises again instead of going
        int wait;                         // samples between before and change
    };
    const Case cases[] = {
        {"its own newer sound takes its voice",
         [](audio::Mixer& m) {
             m.Play({Low, 320.0f, 1.0f, 0.0f});
         },
         [](audio::Mixer& m) {
             m.Play({Low, 320.0f, 1.0f, 1.0f});
         },
         false, 4800},
        {"the pool is full and a more important sound comes",
         [](audio::Mixer& m) {
             m.Play({Low, 320.0f, 1.0f, 0.0f});
             for (int i = 1; i < audio::Mixer::kVoices; ++i) m.Play({High, 320.0f, 1.0f, 1.0f});
         },
         [](audio::Mixer& m) {
             // The first takes the steady voice; the rest must not cut its fade short.
             for (int i = 0; i < 12; ++i) m.Play({High, 320.0f, 1.0f, 1.0f});
         },
         false, 4800},
        {"a held sound is pressed again while it falls",
         [](audio::Mixer& m) {
             std::vector<float> st(2 * sound::kFrameSamples);
             for (int f = 0; f < 10; ++f) {
                 m.Play({Held, 320.0f, 1.0f, 0.0f});
                 m.Render(st.data(), sound::kFrameSamples);
             }
         },
         // Past its hold, partway down its fall.
         [](audio::Mixer& m) {
             m.Play({Held, 320.0f, 1.0f, 0.0f});
         },
         true, 3840},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio::Mixer m(testSet(), testBank());
        c.before(m);
        std::vector<float> st(2 * size_t(c.wait));
        m.Render(st.data(), c.wait);
        const float steady = std::fabs(st[st.size() - 2]);
        c.change(m);
        st.resize(2 * 9600);
        m.Render(st.data(), 9600);
        const std::vector<float> e = envelope(st);
        if (c.comes_back) {
            // From where it was, without a jump, back to where it was held.
            float before = 0.0f;
            audio::Mixer held(testSet(), testBank());
            for (int f = 0; f < 10; ++f) {
                held.Play({Held, 320.0f, 1.0f, 0.0f});
                before = std::max(before, envelope(render(held, sound::kFrameSamples)).back());
            }
            ASSERT_GT(steady, 0.1f * before);  // still sounding, falling
            ASSERT_LT(steady, 0.9f * before);
            size_t back = 0;
            while (back < e.size() && e[back] < 0.99f * before) ++back;
            EXPECT_GE(back, 5 * kMs);
            EXPECT_LT(back, e.size());
            EXPECT_LT(fadeOf(e, before).largest_step, before / 200.0f);
        } else {
            ASSERT_GT(steady, 0.1f);
            const Fade f = fadeOf(e, steady);
            EXPECT_GE(f.samples, 5 * kMs);
            EXPECT_LT(f.samples, 20 * kMs);  // and it did go
            EXPECT_LT(f.largest_step, steady / 200.0f);
        }
    }
}

// --- voices -----------------------------------------------------------------

TEST(SoundMix, ImportantSoundsKeepTheirVoicesAndHaveRoomKeptForThem) {
    audio::Mixer n(testSet(), testBank());
    for (int i = 0; i < 30; ++i) n.Play({High, 320.0f, 1.0f, 1.0f});
    n.Play({Low, 320.0f, 1.0f, 1.0f});  // 30 sounding: past the low ones' room, nothing below it
    EXPECT_EQ(n.ActiveVoices(Low), 0);
    EXPECT_EQ(n.ActiveVoices(High), 30);
    n.Play({Held, 320.0f, 1.0f, 0.0f});  // 31st, within a priority-3 sound's room
    EXPECT_EQ(n.ActiveVoices(Held), 1);
    n.Play({High, 320.0f, 1.0f, 1.0f});
    EXPECT_EQ(n.ActiveVoices(), audio::Mixer::kVoices);
    n.Play({High, 320.0f, 1.0f, 1.0f});  // full: it takes the least important voice
    EXPECT_EQ(n.ActiveVoices(Held), 0);
    EXPECT_EQ(n.ActiveVoices(High), audio::Mixer::kVoices);
    n.Play({Held, 320.0f, 1.0f, 0.0f});  // and a lesser one takes none of the more important
    EXPECT_EQ(n.ActiveVoices(Held), 0);
    EXPECT_EQ(n.ActiveVoices(High), audio::Mixer::kVoices);
}

TEST(SoundMix, CuesLandingTogetherAreOneStrongerStartBetweenThemAndNoneIsDropped) {
    // Three equal hits in one frame, at the left, the middle and the right,
    // against one alone at the middle.
    auto hits = [](std::initializer_list<float> xs) {
        sound::Mixer m;
        for (float x : xs) m.Play({Sound::PaddleHit, x, 1.0f, 0.0f});
        EXPECT_EQ(m.Starts(Sound::PaddleHit), 1);
        EXPECT_EQ(m.Merged(Sound::PaddleHit), int(xs.size()) - 1);
        EXPECT_EQ(m.Dropped(Sound::PaddleHit), 0);
        return render(m, sound::kRate / 2);
    };
    const std::vector<float> three = hits({40.0f, 320.0f, 600.0f}), one = hits({320.0f});
    const size_t n = three.size() / 2;
    double l = 0.0, r = 0.0;
    for (size_t i = 0; i < n; ++i) {
        l += double(three[2 * i]) * three[2 * i];
        r += double(three[2 * i + 1]) * three[2 * i + 1];
    }
    EXPECT_NEAR(10.0 * std::log10(l / r), 0.0, 0.5);  // in the middle of them
    // As loud as the three together (4.8 dB over one), within the jitter of a level.
    EXPECT_NEAR(rmsDb(three, 0, n) - rmsDb(one, 0, n), 4.8, 1.6);

    // A hit every frame from everywhere, for three seconds, of every clip
    // kind: each cue is heard (started or merged), none dropped.
    for (int k = 0; k < kSoundKinds; ++k) {
        const Sound kind = Sound(k);
        if (sound::IsHeld(kind)) continue;
        SCOPED_TRACE(SoundName(kind));
        sound::Mixer m;
        sound::Noise rnd(3);
        int cues = 0;
        for (int f = 0; f < 190; ++f) {
            for (int i = 0; i < 1 + f % 3; ++i, ++cues)
                m.Play({kind, 640.0f * rnd.unit(), 1.0f, 0.0f});
            render(m, sound::kFrameSamples);
        }
        EXPECT_EQ(m.Cues(kind), cues);
        EXPECT_EQ(m.Dropped(kind), 0);
        EXPECT_EQ(m.Starts(kind) + m.Merged(kind), m.Cues(kind));
        EXPECT_GE(m.Starts(kind),
                  40);  // merged within a frame, or the same hit again at once, no more
    }
}

TEST(SoundMix, TunedHitsSoundTheirNoteOfTheKeyWhateverTheVersion) {
    for (int k = 0; k < kSoundKinds; ++k) {
        const Sound kind = Sound(k);
        if (!sound::IsTuned(kind)) continue;
        // A tile's tone is its row's; the other tuned kinds take 0 or 1.
        const float spread = sound::SoundRules()[k].tone_spread;
        std::vector<float> tones;
        for (int row = 0; row < (spread == 1.0f ? 8 : 2); ++row)
            tones.push_back(spread == 1.0f ? TileTone(row) : float(row));
        const double base = soundcheck::PitchHz(soundcheck::SoundThroughMixer(kind, 0, 0.0f));
        EXPECT_LT(soundcheck::CentsOffKey(base), 5.0) << SoundName(kind) << " " << base << " Hz";
        for (int v = 0; v < sound::VariantCount(kind); ++v)
            for (float tone : tones) {
                const double hz = soundcheck::PitchHz(soundcheck::SoundThroughMixer(kind, v, tone));
                const double cents = 1200.0 * std::log2(hz / base) - 1200.0 * double(spread * tone);
                EXPECT_LT(std::fabs(cents), 5.0) << SoundName(kind) << " version " << v << " tone "
                                                 << tone << ": " << hz << " Hz";
                EXPECT_LT(soundcheck::CentsOffKey(hz), 5.0)
                    << SoundName(kind) << " " << hz << " Hz";
            }
    }
}

TEST(SoundMix, VersionsOfASoundDifferInTimbreNotOnlyInPitch) {
    const sound::Bank& bank = sound::SoundBank();
    for (int k = 0; k < kSoundKinds; ++k) {
        const auto& clips = bank.clips[size_t(k)];
        if (clips.size() < 2 || sound::SoundRules()[k].tone_picks_variant) continue;
        for (size_t a = 0; a < clips.size(); ++a)
            for (size_t b = a + 1; b < clips.size(); ++b)
                EXPECT_LT(soundcheck::PitchMatchedSimilarity(clips[a], clips[b]), 0.9)
                    << SoundName(Sound(k)) << " versions " << a << " and " << b;
    }
}

TEST(SoundMix, OnsetsFallAnywhereInTheFrameSoABusyPassageShowsNoGrid) {
    // A minute of hits, about one a frame.
    auto busy = [](bool) {
        sound::Mixer m;
        sound::Noise rnd(11);
        std::vector<float> st;
        const Sound ks[] = {Sound::WallHit, Sound::PaddleHit, Sound::TilePlain, Sound::CeilingHit};
        for (int f = 0; f < 60 * 60; ++f) {
            for (Sound k : ks)
                if (rnd.unit() < 0.3f) m.Play({k, 640.0f * rnd.unit(), 0.5f + rnd.unit(), 0.0f});
            const std::vector<float> part = render(m, sound::kFrameSamples);
            st.insert(st.end(), part.begin(), part.end());
        }
        return soundcheck::FrameGrid(st);
    };
    const soundcheck::Grid g = busy(true);
    EXPECT_LT(g.line_db, 4.0);
    EXPECT_LT(g.modulation, 3.0);
}

TEST(SoundMix, ABusyStretchIsNoLouderThanACalmOne) {
    // Hits at two a second against twenty a second, for twelve seconds.
    auto stretch = [](float per_second) {
        sound::Mixer m;
        sound::Noise rnd(17);
        std::vector<float> st;
        const Sound ks[] = {Sound::WallHit, Sound::PaddleHit, Sound::TilePlain, Sound::CeilingHit};
        for (int f = 0; f < 60 * 12; ++f) {
            if (rnd.unit() < per_second / 62.5f)
                m.Play({ks[rnd.next() % 4], 640.0f * rnd.unit(), 1.0f, 0.0f});
            const std::vector<float> part = render(m, sound::kFrameSamples);
            st.insert(st.end(), part.begin(), part.end());
        }
        return soundcheck::MeasureStereo(st).integrated;
    };
    // Ten times the hits would be 10 LU louder at a fixed level each.
    const double calm = stretch(2.0f), busy = stretch(20.0f);
    EXPECT_LT(busy - calm, 3.0) << calm << " against " << busy << " LUFS";
}

// --- rolling ----------------------------------------------------------------

TEST(SoundMix, ABallRollingAlongAPipeIsOneLoopThatFollowsItsSpeed) {
    struct Roll {
        int starts;
        double level_db, centroid, hiss_db;
    };
    auto roll = [](float speed) {
        sound::Mixer m;
        std::vector<float> st;
        for (int f = 0; f < 80; ++f) {
            // Along a horizontal pipe, hit every frame; a second ball far away.
            m.Play({Sound::PipeHit, 100.0f + 3.0f * float(f), speed, 0.0f});
            if (f == 40) EXPECT_EQ(m.ActiveVoices(Sound::PipeHit), 1);
            const std::vector<float> part = render(m, sound::kFrameSamples);
            if (f >= 45) st.insert(st.end(), part.begin(), part.end());  // the knock has died
        }
        std::vector<float> l(st.size() / 2);
        for (size_t i = 0; i < l.size(); ++i) l[i] = st[2 * i];
        const Roll r{m.Starts(Sound::PipeHit), rmsDb(st, 0, st.size() / 2),
                     soundcheck::CentroidHz(l), hissDb(st)};
        m.Play({Sound::PipeHit, 560.0f, speed, 0.0f});
        EXPECT_EQ(m.ActiveVoices(Sound::PipeHit), 2);  // another ball, another loop
        for (int f = 0; f < 15; ++f) render(m, sound::kFrameSamples);
        EXPECT_EQ(m.ActiveVoices(Sound::PipeHit), 0);  // not cued: both end
        return r;
    };
    const Roll slow = roll(0.3f), fast = roll(1.5f);
    EXPECT_EQ(slow.starts, 1);
    EXPECT_EQ(fast.starts, 1);
    EXPECT_GT(fast.level_db, slow.level_db + 6.0);
    EXPECT_GT(fast.centroid, 1.3 * slow.centroid);
    // A rumble, not a hiss: twenty of them at once leave no noise floor up top.
    EXPECT_LT(fast.hiss_db, fast.level_db - 45.0);
}

// --- the whole mix ----------------------------------------------------------

TEST(SoundMix, TheLimiterHoldsTheCeilingAndNeverJumps) {
    // Every sound of the game at once, every frame: far past the ceiling.
    sound::Mixer m;
    std::vector<float> all;
    sound::Noise r(5);
    float least = 1.0f;
    for (int frame = 0; frame < 120; ++frame) {
        for (int k = 0; k < kSoundKinds; ++k) m.Play({Sound(k), 640.0f * r.unit(), 1.5f, 0.0f});
        for (int i = 0; i < sound::kFrameSamples; ++i) {
            const std::vector<float> one = render(m, 1);
            all.insert(all.end(), one.begin(), one.end());
            least = std::min(least, m.LimiterGain());
        }
    }
    EXPECT_LT(least, 0.9f);  // it was needed
    EXPECT_LE(soundcheck::MeasureStereo(all).true_peak, -1.0);
    // The gain is eased in ahead of a peak: no step from the limiter itself.
    sound::Mixer one;
    std::vector<float> gains;
    one.Play({Sound::LifeLost, 320.0f, 1.0f, 0.0f});
    for (int k = 0; k < kSoundKinds; ++k) one.Play({Sound(k), 320.0f, 1.5f, 0.0f});
    for (int i = 0; i < 9600; ++i) {
        render(one, 1);
        gains.push_back(one.LimiterGain());
    }
    float step = 0.0f;
    for (size_t i = 1; i < gains.size(); ++i) step = std::max(step, gains[i - 1] - gains[i]);
    EXPECT_LT(*std::min_element(gains.begin(), gains.end()), 0.99f);
    EXPECT_LE(step, 1.0f / float(audio::Mixer::kLookAhead));
}

TEST(SoundMix, LivesLostLevelsClearedAndTheEndDuckTheRest) {
    audio::Mixer m(testSet(), testBank());
    std::vector<float> st;
    for (int f = 0; f < 60; ++f) {
        m.Play({Held, 320.0f, 1.0f, 0.0f});
        if (f == 20) m.Play({Ducker, 320.0f, 1.0f, 1.0f});  // two seconds long
        const std::vector<float> part = render(m, sound::kFrameSamples);
        st.insert(st.end(), part.begin(), part.end());
    }
    const size_t frame = sound::kFrameSamples;
    const double before = rmsDb(st, 10 * frame, 20 * frame);
    const double under = rmsDb(st, 30 * frame, 60 * frame);
    EXPECT_LE(under - before, -6.0);
    EXPECT_GE(under - before, -10.0);
}

TEST(SoundMix, PlayedHigherNothingFoldsBackBelowTheTopOfHearing) {
    // A 15 kHz tone an octave up would be 30 kHz: gone, not an 18 kHz alias.
    // A third higher (18.9 kHz) it is still there.
    auto level = [](float tone) {
        audio::Mixer m(testSet(), testBank());
        m.Play({Bright, 320.0f, 1.0f, tone});
        const std::vector<float> st = render(m, 7200);
        return rmsDb(st, 1200, 7200);
    };
    const double written = level(0.0f);
    EXPECT_GT(written, -30.0);
    EXPECT_NEAR(level(4.0f / 12.0f), written, 1.5);
    EXPECT_LT(level(1.0f), written - 50.0);
}

TEST(SoundMix, AQuickRunOfStartsClimbsAScaleAndAPauseEndsIt) {
    audio::Mixer m(testSet(), testBank());
    auto pitch = [&m] {
        m.Play({Climb, 320.0f, 1.0f, 0.0f});
        const std::vector<float> st = render(m, 9600);  // 200 ms: the next is quick
        int crossings = 0;
        // Over 100 ms, past the onset's place in the frame, inside the clip at any of its pitches.
        for (size_t i = 2 * 1000; i < 2 * 5800; i += 2)
            crossings += (st[i - 2] < 0.0f) != (st[i] < 0.0f);
        return double(crossings);
    };
    const double first = pitch(), second = pitch(), third = pitch();
    render(m, sound::kRate);
    const double again = pitch();
    // Scale steps: a whole tone, then another.
    EXPECT_NEAR(second / first, std::exp2(2.0 / 12.0), 0.02);
    EXPECT_NEAR(third / first, std::exp2(4.0 / 12.0), 0.02);
    EXPECT_NEAR(again, first, 2.0);
}
