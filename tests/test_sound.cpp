// Sound: which events the game emits where and when, the synthesised sounds,
// the mixer (voice limits, stealing, pan, limiter, held sounds, silence) and
// the M key.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "balls/ball.h"
#include "balls/spring.h"
#include "platform/random.h"
#include "playfield/level.h"
#include "sound/sound.h"
#include "support/play_fixture.h"

namespace {

std::vector<Sound> kinds(const std::vector<SoundEvent>& events) {
    std::vector<Sound> out;
    for (const SoundEvent& e : events) out.push_back(e.kind);
    return out;
}

std::string names(const std::vector<Sound>& ks) {
    std::string s;
    for (Sound k : ks) s += std::string(s.empty() ? "" : " ") + SoundName(k);
    return s;
}

class SoundEvents : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        RecordSounds(true);
        SetSoundMuted(false);
    }
    void TearDown() override {
        RecordSounds(false);
        SetSoundMuted(false);
        scripted::SetButton(MOUSE_LEFT, false);
        scripted::SetButton(MOUSE_RIGHT, false);
        PlayFixture::TearDown();
    }
    // A game in play with nothing on the field but what the test adds: one
    // plain tile far up in the corner keeps the level from ending.
    void emptyField() {
        startGame(1);
        game.tiles = List<Tile>();
        game.balls = List<Ball>();
        game.active_balls = 0;
        place(kTilePlain, 38, 66);
        scripted::SetPointer(300, 400);  // paddle at (320, 420)
        TakeSoundEvents();
    }
    // Runs frames until happened() holds (at most max), returning the
    // events of every frame; at names that frame (-1: never).
    std::vector<std::vector<SoundEvent>> play(int frames, const std::function<bool()>& happened,
                                              int& at) {
        std::vector<std::vector<SoundEvent>> out;
        at = -1;
        for (int f = 0; f < frames; ++f) {
            runFrame();
            out.push_back(TakeSoundEvents());
            if (at < 0 && happened && happened()) at = f;
        }
        return out;
    }
    static std::vector<int> framesOf(const std::vector<std::vector<SoundEvent>>& per_frame,
                                     Sound kind) {
        std::vector<int> out;
        for (size_t f = 0; f < per_frame.size(); ++f)
            for (const SoundEvent& e : per_frame[f])
                if (e.kind == kind) out.push_back(int(f));
        return out;
    }
};

}  // namespace

TEST_F(SoundEvents, BallHitsSoundByWhatTheyMeet) {
    // Each hit once through the tile pass, as the frame runs it.
    const struct {
        const char* what;
        int typ;
        std::vector<Sound> want;
    } cases[] = {
        {"plain tile breaks into a token", 1, {Sound::TilePlain, Sound::TileBreak}},
        {"two-hit tile cracks", 3, {Sound::TileGlass}},
        {"cracked tile breaks", 7, {Sound::TileGlass, Sound::TileBreak}},
        {"armour holds", 4, {Sound::TileArmour}},
        {"armour cracked twice holds", 41, {Sound::TileArmour}},
        {"glowing armour breaks", 42, {Sound::TileArmour, Sound::TileBreak}},
        {"magnet tile", 2, {Sound::TileMetal, Sound::TileBreak}},
        {"multi-ball tile lets two balls out",
         6,
         {Sound::TileMetal, Sound::TileBreak, Sound::ExtraBall}},
        {"skull releases a curse", 15, {Sound::TileMetal, Sound::TileBreak}},
        {"straight pipe", 21, {Sound::PipeHit}},
        {"pipe bend", 20, {Sound::PipeHit}},
        {"junction knob flings", 28, {Sound::KnobFling}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyField();
        Tile* t = place(c.typ);
        Ball* b = ball(t->tmpx, t->tmpy, 0.5f, -3.0f);
        const float speed = b->ballspeed;
        updateTiles();
        const std::vector<SoundEvent> got = TakeSoundEvents();
        EXPECT_EQ(names(kinds(got)), names(c.want));
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0].x, t->tmpx);  // panned where the tile is
        EXPECT_FLOAT_EQ(got[0].strength, speed / 10.0f);
    }
}

TEST_F(SoundEvents, TileHitsClimbAPentatonicScaleFromTheBottomRow) {
    // One armoured tile per row of a level (they hold, so each sounds alone).
    std::vector<float> tones;
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        emptyField();
        Tile* t = place(kTileArmoured, 300, 56 + 24 * row);  // drawn at y = 66 + 24 * row
        ball(t->tmpx, t->tmpy, 0.5f, -3.0f);
        updateTiles();
        const std::vector<SoundEvent> got = TakeSoundEvents();
        ASSERT_EQ(names(kinds(got)), "tile_armour");
        tones.push_back(got[0].tone);
    }
    for (size_t i = 0; i < tones.size(); ++i) {
        const float semitones = tones[i] * 12.0f;
        const int whole = int(std::lround(semitones));
        EXPECT_NEAR(semitones, float(whole), 1e-4f) << "row " << i;
        const int degree = ((whole % 12) + 12) % 12;
        EXPECT_TRUE(degree == 0 || degree == 2 || degree == 4 || degree == 7 || degree == 9)
            << "row " << i << ": " << whole << " semitones is off the scale";
        if (i > 0)
            EXPECT_LT(tones[i], tones[i - 1]) << "row " << i << " is not lower than the row above";
    }
    EXPECT_EQ(tones[4], 0.0f);  // a middle row keeps the recipe's pitch
    // Off the rows (sliding in from above, or a loose piece below) the tone stays on the scale's
    // ends.
    EXPECT_EQ(TileTone(levelRowAt(-400.0f)), tones.front());
    EXPECT_EQ(TileTone(levelRowAt(470.0f)), tones.back());
}

TEST_F(SoundEvents, ArmouredTileHitTwiceClanksTwiceAndStaysWhole) {
    emptyField();
    Tile* t = place(kTileArmoured);
    for (int hit = 0; hit < 2; ++hit) {
        game.balls = List<Ball>();
        ball(t->tmpx, t->tmpy, 0.5f, -3.0f);
        updateTiles();
        EXPECT_EQ(names(kinds(TakeSoundEvents())), "tile_armour");
    }
    EXPECT_EQ(t->state, 0);
}

TEST_F(SoundEvents, WallsCeilingAndPaddleAnswerTheBall) {
    const struct {
        const char* what;
        float x, y, dx, dy;
        Sound want;
        float tone;
    } cases[] = {
        {"left wall", 30, 200, -5, 0, Sound::WallHit, 0},
        {"right wall", 610, 200, 5, 0, Sound::WallHit, 0},
        {"ceiling pipe", 260, 50, 0, -8, Sound::CeilingHit, 0},
        {"paddle centre", 320, 404, 0, 8, Sound::PaddleHit, 0},
        {"paddle right half", 336, 404, 0, 8, Sound::PaddleHit, 0.5f},
        {"paddle left end", 296, 404, 0, 8, Sound::PaddleHit, -0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyField();
        game.paddle_x = 320.0f;
        game.paddle_y = 420.0f;
        game.gravity = 0.0f;
        game.ball_speed = 20;
        Ball* b = ball(c.x, c.y, c.dx, c.dy);
        const float speed = b->ballspeed;
        b->Update(0.0f, 0.0f);
        const std::vector<SoundEvent> got = TakeSoundEvents();
        ASSERT_EQ(names(kinds(got)), SoundName(c.want));
        EXPECT_FLOAT_EQ(got[0].tone, c.tone);
        // As hard as the ball came: across a wall or the ceiling, or its speed at the paddle.
        const float hard = c.want == Sound::WallHit      ? std::fabs(c.dx) / 8.0f
                           : c.want == Sound::CeilingHit ? std::fabs(c.dy) / 8.0f
                                                         : speed / 10.0f;
        EXPECT_NEAR(got[0].strength, hard,
                    0.1f * hard);  // the ball's speed settles within the frame
        EXPECT_GT(got[0].strength, 0.5f);
        // A ball moving on in open space is silent.
        b->Update(0.0f, 0.0f);
        EXPECT_TRUE(TakeSoundEvents().empty());
    }
}

TEST_F(SoundEvents, CatchesSoundByWhatIsCaught) {
    const struct {
        int typ, pay;
        Sound want;
        float tone;
    } cases[] = {
        {kTileToken, 100, Sound::TokenCatch, 0},
        {kTileToken, 400, Sound::TokenCatch, 1},
        {kTileMagnet, 100, Sound::CapsuleCatch, 0},
        {kTileBrake, 100, Sound::CapsuleCatch, 1},
        {kTileGrowth, 100, Sound::CapsuleCatch, 2},
        {kTileMultiBall, 100, Sound::ExtraBall, 0},
        {kTileShrinkCapsule, 100, Sound::CurseShrink, 0},
        {kTileGravityCapsule, 100, Sound::CurseGravity, 0},
        {kTileSparkCapsule, 100, Sound::CurseDrag, 0},
        {kTileDrainCapsule, 100, Sound::CurseDrain, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typ);
        emptyField();
        game.paddle_x = 320.0f;
        game.paddle_y = 440.0f;
        Tile* t = loose(c.typ, 330.0f, 442.0f);
        t->pay = c.pay;
        t->Update();
        const std::vector<SoundEvent> got = TakeSoundEvents();
        ASSERT_EQ(names(kinds(got)), SoundName(c.want));
        EXPECT_EQ(got[0].tone, c.tone);
        EXPECT_EQ(got[0].x, 330.0f);
        EXPECT_EQ(got[0].strength, 1.0f);  // a catch at full strength
        // Bounced pieces are not caught again, and make no sound.
        if (game.tiles.Count() > 1) {
            t->Update();
            EXPECT_TRUE(TakeSoundEvents().empty());
        }
    }
    // A piece falling beside the paddle is not caught: silence.
    emptyField();
    game.paddle_x = 320.0f;
    game.paddle_y = 440.0f;
    loose(kTileToken, 400.0f, 442.0f)->Update();
    EXPECT_TRUE(TakeSoundEvents().empty());
}

TEST_F(SoundEvents, RopeCatchesTwangHarderForHarderCatchesAndDragSoundsApart) {
    startGame(1);
    game.paddle_x = 320.0f;
    game.paddle_y = 340.0f;
    for (int i = 0; i < 600; ++i) drawSprings();
    spring* n = game.springs.First();
    for (int i = 0; i < 12; ++i) n = game.springs.After(n);
    n->y += 40.0f;  // alone below its neighbours
    game.gravity = 0.0f;
    const struct {
        int drag;
        float speed;
        Sound want;
    } cases[] = {
        {0, 3.0f, Sound::RopeCatch},
        {0, 9.0f, Sound::RopeCatch},
        {1, 6.0f, Sound::RopeDrag},
    };
    float last_strength = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        game.balls = List<Ball>();
        game.left_rope_charge = 5.0f;
        game.left_rope_drag = c.drag;
        n->dx = n->dy = 0.0f;
        Ball* b = game.balls.AddLast(Ball::Create(0, 0, 0.0f, 1.0f));
        b->x = n->x;
        b->y = n->y - 1.0f;
        b->ballspeed = c.speed;
        TakeSoundEvents();
        b->Update(0.0f, 0.0f);
        ASSERT_EQ(b->collide, 1);
        const std::vector<SoundEvent> got = TakeSoundEvents();
        ASSERT_EQ(names(kinds(got)), SoundName(c.want));
        if (c.want == Sound::RopeCatch) {
            EXPECT_GT(got[0].strength, last_strength);
            last_strength = got[0].strength;
        }
    }
}

TEST_F(SoundEvents, MagnetHumsEveryFrameItIsHeldThenEnergyRunsOut) {
    emptyField();
    ball(320, 200, 0, 0);
    game.active_balls = 1;
    game.magnet = 0.25f;  // Medium spends 0.1 a frame: empty in the third
    scripted::SetButton(MOUSE_LEFT, true);
    int at = -1;
    auto frames = play(
        6, [] { return game.magnet <= 0.0f; }, at);
    ASSERT_EQ(at, 2);
    EXPECT_EQ(framesOf(frames, Sound::MagnetHum), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(framesOf(frames, Sound::MagnetSpark), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(framesOf(frames, Sound::EnergyEmpty), (std::vector<int>{2}));
    // The hum's strength is the energy left.
    for (const SoundEvent& e : frames[0])
        if (e.kind == Sound::MagnetHum) EXPECT_FLOAT_EQ(e.strength, 0.0015f);

    // The brake whooshes the same way on the right button.
    scripted::SetButton(MOUSE_LEFT, false);
    game.brake = 0.5f;  // 0.2 a frame
    scripted::SetButton(MOUSE_RIGHT, true);
    frames = play(
        5, [] { return game.brake <= 0.0f; }, at);
    ASSERT_EQ(at, 2);
    EXPECT_EQ(framesOf(frames, Sound::BrakeWhoosh), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(framesOf(frames, Sound::EnergyEmpty), (std::vector<int>{2}));
    EXPECT_TRUE(framesOf(frames, Sound::MagnetHum).empty());
}

TEST_F(SoundEvents, ALostBallSoundsUnlessItWasTheLastThenTheLifeOrTheGameSpeaks) {
    const struct { int lifes, balls; } cases[] = {{3, 2}, {3, 1}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lifes) + " lifes, " + std::to_string(c.balls) + " balls");
        emptyField();
        game.lifes = c.lifes;
        ball(100, 465, 0, 10);
        if (c.balls == 2) ball(300, 200, 0, -1);  // far from the floor
        game.active_balls = c.balls;
        int at = -1;
        auto frames = play(
            3, [] { return game.balls.Count() == 0 || game.active_balls == 1; }, at);
        ASSERT_EQ(at, 0);
        if (c.balls == 2) {
            // One of two: its own sound, and play goes on.
            EXPECT_EQ(framesOf(frames, Sound::BallLost), (std::vector<int>{0}));
            EXPECT_EQ(frames[0][0].x, 100.0f);
            EXPECT_TRUE(framesOf(frames, Sound::LifeLost).empty());
            continue;
        }
        // The last: the life lost (or the game over) says it alone, a frame later.
        EXPECT_TRUE(framesOf(frames, Sound::BallLost).empty());
        const Sound serve = c.lifes > 1 ? Sound::LifeLost : Sound::GameOver;
        const Sound other = c.lifes > 1 ? Sound::GameOver : Sound::LifeLost;
        EXPECT_EQ(framesOf(frames, serve), (std::vector<int>{1}));  // the next frame serves
        EXPECT_TRUE(framesOf(frames, other).empty());
    }
}

TEST_F(SoundEvents, ClearedLevelFanfareOpeningAndTheNextLevelSlidingIn) {
    emptyField();
    game.tiles = List<Tile>();
    place(kTilePipeVertical);  // a pipe alone: nothing left to break
    game.gravity = 0.0f;
    game.gravity_target = 0.0f;
    ball(320, 300, 0, 0);
    game.active_balls = 1;
    const int level = game.level;
    int at = -1;
    auto frames = play(
        1, [] { return game.opening_right != 0; }, at);
    ASSERT_EQ(at, 0);
    EXPECT_EQ(framesOf(frames, Sound::LevelCleared), (std::vector<int>{0}));
    EXPECT_EQ(framesOf(frames, Sound::CeilingOpen), (std::vector<int>{0}));
    EXPECT_TRUE(framesOf(frames, Sound::LevelSlideIn).empty());

    frames = play(
        1000, [&] { return game.level != level; }, at);
    ASSERT_GE(at, 0);
    EXPECT_EQ(framesOf(frames, Sound::LevelSlideIn), (std::vector<int>{at}));
    EXPECT_TRUE(framesOf(frames, Sound::LevelCleared).empty());  // once per level
}

TEST_F(SoundEvents, PauseSoundsAndMIsTheMuteKeyNotAnyKey) {
    emptyField();
    ball(320, 200, 0, 0);
    game.active_balls = 1;
    runFrame();
    TakeSoundEvents();

    // M toggles the mute and is not a key the game sees.
    scripted::TapKey(KEY_M);
    EXPECT_TRUE(SoundMuted());
    EXPECT_EQ(KeyPresses(KEY_M), 0);
    scripted::TapKey(KEY_M);
    EXPECT_FALSE(SoundMuted());

    // In a pause M mutes without ending it; the next key does.
    scripted::TapKey(KEY_P);
    int waits = 0;
    scripted::SetIdleHook([&] {
        ++waits;
        if (waits == 2) scripted::TapKey(KEY_M);
        if (waits == 4) scripted::TapKey(KEY_SPACE);
    });
    runFrame();
    scripted::SetIdleHook(nullptr);
    EXPECT_GE(waits, 4);
    EXPECT_TRUE(SoundMuted());
    EXPECT_EQ(names(kinds(TakeSoundEvents())), "pause");
}

TEST_F(SoundEvents, TitleMenuSoundsOnceOnTheWayInAndOnTheChoice) {
    // Frames 0-1 off every item, 2-4 on Medium, 5 on Hard, 6 clicks Hard.
    std::vector<std::vector<SoundEvent>> per_frame;
    runTitle(
        [&](int f) {
            per_frame.push_back(TakeSoundEvents());
            int x, y;
            if (f < 2) {
                scripted::SetPointer(10, 10);
                return;
            }
            const MenuItem& item = menu_items[f < 5 ? 1 : 3];
            x = item.x + item.w / 2;
            y = item.y;
            scripted::SetPointer(x, y);
            if (f == 6) scripted::SetButton(MOUSE_LEFT, true);
        },
        20);
    per_frame.push_back(TakeSoundEvents());
    scripted::SetButton(MOUSE_LEFT, false);
    // per_frame[k] holds what title frame k - 1 emitted.
    std::vector<std::string> heard;
    for (size_t k = 1; k < per_frame.size(); ++k)
        for (const SoundEvent& e : per_frame[k])
            heard.push_back(std::to_string(k - 1) + " " + SoundName(e.kind));
    EXPECT_EQ(heard, (std::vector<std::string>{"2 menu_hover", "5 menu_hover", "6 menu_choice"}));
}

TEST_F(SoundEvents, EmittingChangesNothingTheGameSees) {
    // The same scenes with the recorder on and off, and muted, end in the
    // same state and the same random sequence.
    auto run = [&](bool record, bool muted) {
        RecordSounds(record);
        SetSoundMuted(muted);
        SeedRandom(77);
        startGame(4, 9);
        game.lifes = 100;  // no game over: a held button would open the title
        scripted::SetPointer(300, 400);
        scripted::SetButton(MOUSE_LEFT, true);
        for (int i = 0; i < 400; ++i) runFrame();
        scripted::SetButton(MOUSE_LEFT, false);
        return std::to_string(game.score) + " " + std::to_string(game.tiles.Count()) + " " +
               std::to_string(game.balls.Count()) + " " + std::to_string(game.magnet) + " " +
               std::to_string(RandomInt(0, 1 << 30));
    };
    const std::string quiet = run(false, false);
    EXPECT_EQ(run(true, false), quiet);
    EXPECT_EQ(run(true, true), quiet);
    RecordSounds(true);
}

// --- the sounds -------------------------------------------------------------

TEST(SoundSynth, EverySoundIsFiniteStartsAndEndsInSilenceAndStaysUnderFullScale) {
    const size_t ms = sound::kRate / 1000;
    for (int k = 0; k < kSoundKinds; ++k) {
        const Sound kind = Sound(k);
        if (sound::IsHeld(kind)) {
            EXPECT_EQ(sound::VariantCount(kind), 0) << SoundName(kind);
            continue;
        }
        ASSERT_GE(sound::VariantCount(kind), 1) << SoundName(kind);
        for (int v = 0; v < sound::VariantCount(kind); ++v) {
            SCOPED_TRACE(std::string(SoundName(kind)) + " variant " + std::to_string(v));
            const std::vector<float> s = sound::RenderSound(kind, v);
            ASSERT_GT(s.size(), 20 * ms);
            float peak = 0.0f, head = 0.0f, tail = 0.0f;
            for (size_t i = 0; i < s.size(); ++i) {
                ASSERT_TRUE(std::isfinite(s[i])) << "sample " << i;
                const float a = std::fabs(s[i]);
                peak = std::max(peak, a);
                if (i < ms) head = std::max(head, a);
                if (i >= s.size() - ms) tail = std::max(tail, a);
            }
            EXPECT_LT(peak, 0.5f);    // room for several at once before the limiter
            EXPECT_GT(peak, 0.07f);   // and loud enough to hear (a long ring peaks low)
            EXPECT_LT(head, 0.02f);   // no click in
            EXPECT_LT(tail, 0.002f);  // no click out
            EXPECT_EQ(sound::RenderSound(kind, v), s);  // deterministic
        }
    }
}

TEST(SoundSynth, VariantsDifferAndKindsDiffer) {
    EXPECT_NE(sound::RenderSound(Sound::TileBreak, 0), sound::RenderSound(Sound::TileBreak, 1));
    EXPECT_NE(sound::RenderSound(Sound::CapsuleCatch, 0),
              sound::RenderSound(Sound::CapsuleCatch, 2));
    EXPECT_NE(sound::RenderSound(Sound::CurseShrink, 0), sound::RenderSound(Sound::CurseDrain, 0));
}

// Zero crossings per second of the left channel: a rough pitch.
double crossingsPerSecond(const std::vector<float>& st) {
    int n = 0;
    for (size_t i = 2; i < st.size(); i += 2) n += (st[i - 2] < 0.0f) != (st[i] < 0.0f) ? 1 : 0;
    return double(n) * sound::kRate / double(st.size() / 2);
}

TEST(SoundMixer, PansByTheSoundsPlace) {
    const struct {
        float x;
        int side;  // -1 left louder, 0 even, 1 right louder
    } cases[] = {{0, -1}, {150, -1}, {320, 0}, {500, 1}, {640, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        sound::Mixer m;
        m.Play({Sound::TokenCatch, c.x, 1.0f, 0.0f});
        std::vector<float> st(2 * 4800);
        m.Render(st.data(), 4800);
        double l = 0, r = 0;
        for (size_t i = 0; i < st.size(); i += 2) {
            l += st[i] * st[i];
            r += st[i + 1] * st[i + 1];
        }
        ASSERT_GT(l + r, 0.0);
        if (c.side == 0)
            EXPECT_NEAR(l / r, 1.0, 1e-3);
        else
            EXPECT_EQ(l > r, c.side < 0);
        // Even at the wall the far ear hears a little.
        EXPECT_GT(std::min(l, r), 0.0);
    }
}

TEST(SoundMixer, AtItsLimitASoundStealsItsOwnOldestVoice) {
    const Sound kind = Sound::TileArmour;  // long enough to outlast the run below
    const int limit = sound::VoiceLimit(kind);
    sound::Mixer m;
    std::vector<float> st(2 * 5300);
    // A tenth of a second apart: no kind starts much more often.
    m.Play({kind, 0.0f, 1.0f, 0.0f});  // the oldest, hard left
    m.Render(st.data(), 5300);
    for (int i = 0; i < limit; ++i) {
        m.Play({kind, 640.0f - 30.0f * float(i), 1.0f, 0.0f});
        m.Render(st.data(), 5300);
    }
    EXPECT_EQ(m.ActiveVoices(kind), limit);
    // With the hard-left voice gone (after its fade) the right side dominates.
    double l = 0, r = 0;
    for (size_t i = 2 * 400; i < st.size(); i += 2) {
        l += st[i] * st[i];
        r += st[i + 1] * st[i + 1];
    }
    EXPECT_LT(l, 0.2 * r);  // were it kept, about 0.4

    m.Play({Sound::MenuHover, 320.0f, 1.0f, 0.0f});  // another sound keeps its own voice
    EXPECT_EQ(m.ActiveVoices(Sound::MenuHover), 1);
    EXPECT_EQ(m.ActiveVoices(kind), limit);
}

TEST(SoundMixer, TheSameHitAtTheSamePlaceSoSoonIsOneSound) {
    sound::Mixer m;
    m.Play({Sound::TilePlain, 200.0f, 1.0f, 0.0f});
    m.Play({Sound::TilePlain, 205.0f, 1.0f, 0.0f});
    EXPECT_EQ(m.ActiveVoices(Sound::TilePlain), 1);
    std::vector<float> st(2 * 7200);
    m.Render(st.data(), 960);  // 20 ms on: past landing together
    m.Play({Sound::TilePlain, 400.0f, 1.0f, 0.0f});
    EXPECT_EQ(m.ActiveVoices(Sound::TilePlain), 2);
    m.Play({Sound::TilePlain, 205.0f, 1.0f, 0.0f});  // the first again, so soon: heard as it
    EXPECT_EQ(m.ActiveVoices(Sound::TilePlain), 2);
    EXPECT_EQ(m.Merged(Sound::TilePlain), 2);
    m.Render(st.data(), 7200);  // 150 ms later it may sound again
    m.Play({Sound::TilePlain, 200.0f, 1.0f, 0.0f});
    EXPECT_EQ(m.ActiveVoices(Sound::TilePlain), 3);
}

TEST(SoundMixer, TheWorstPileUpNeverClipsAndBadInputStaysSilentNotBroken) {
    sound::Mixer m;
    std::vector<float> st(2 * sound::kFrameSamples);
    float peak = 0.0f;
    sound::Noise r(5);
    for (int frame = 0; frame < 300; ++frame) {
        // Every sound of the game at once, every frame, from everywhere.
        for (int k = 0; k < kSoundKinds; ++k) m.Play({Sound(k), 640.0f * r.unit(), 1.0f, 0.0f});
        if (frame == 100) {
            m.Play({Sound::PaddleHit, NAN, NAN, NAN});
            m.Play({Sound::MagnetHum, INFINITY, -INFINITY, 0.0f});
            m.Play({Sound(-3), 0.0f, 1.0f, 0.0f});
            m.Play({Sound::Count, 0.0f, 1.0f, 0.0f});
        }
        EXPECT_LE(m.ActiveVoices(), sound::Mixer::kVoices);
        m.Render(st.data(), sound::kFrameSamples);
        for (float s : st) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
    }
    EXPECT_LT(peak, 0.96f);
    EXPECT_GT(peak, 0.5f);  // loud, yet held under full scale
    EXPECT_LT(m.LimiterGain(), 1.0f);
}

TEST(SoundMixer, HeldSoundsLastWhileEmittedAndTheHumFollowsTheEnergy) {
    auto hum = [](float energy) {
        sound::Mixer m;
        std::vector<float> st(2 * sound::kFrameSamples), all;
        for (int f = 0; f < 30; ++f) {
            m.Play({Sound::MagnetHum, 320.0f, energy, 0.0f});
            m.Render(st.data(), sound::kFrameSamples);
            if (f >= 5) all.insert(all.end(), st.begin(), st.end());
        }
        EXPECT_EQ(m.ActiveVoices(Sound::MagnetHum), 1);  // one voice, kept alive
        // Let go: it fades out within a tenth of a second.
        for (int f = 0; f < 7; ++f) m.Render(st.data(), sound::kFrameSamples);
        EXPECT_EQ(m.ActiveVoices(), 0);
        return crossingsPerSecond(all);
    };
    const double full = hum(1.0f), low = hum(0.1f);
    EXPECT_GT(full, 1.3 * low);

    // The brake's whoosh falls while held.
    sound::Mixer m;
    std::vector<float> st(2 * sound::kFrameSamples), early, late;
    for (int f = 0; f < 120; ++f) {
        m.Play({Sound::BrakeWhoosh, 320.0f, 1.0f, 0.0f});
        m.Render(st.data(), sound::kFrameSamples);
        if (f >= 2 && f < 12) early.insert(early.end(), st.begin(), st.end());
        if (f >= 100) late.insert(late.end(), st.begin(), st.end());
    }
    EXPECT_GT(crossingsPerSecond(early), 1.5 * crossingsPerSecond(late));
}

TEST(SoundMixer, SilencedFadesOutAndBackWithoutLosingTheHum) {
    sound::Mixer m;
    std::vector<float> st(2 * sound::kFrameSamples);
    auto level = [&] {
        m.Play({Sound::MagnetHum, 320.0f, 1.0f, 0.0f});
        m.Render(st.data(), sound::kFrameSamples);
        float p = 0.0f;
        for (float s : st) p = std::max(p, std::fabs(s));
        return p;
    };
    for (int f = 0; f < 10; ++f) level();
    EXPECT_GT(level(), 0.05f);
    m.SetSilenced(true);
    float first = level();
    for (int f = 0; f < 10; ++f) level();
    EXPECT_GT(first, 0.0f);  // faded, not cut
    EXPECT_LT(level(), 1e-4f);
    m.SetSilenced(false);
    for (int f = 0; f < 10; ++f) level();
    EXPECT_GT(level(), 0.05f);
}

namespace {

// Checks inside a death test's child: a failure is its exit status.
#define CHILD_EXPECT(cond)                                           \
    do {                                                             \
        if (!(cond)) {                                               \
            std::fprintf(stderr, "child check failed: %s\n", #cond); \
            std::_Exit(1);                                           \
        }                                                            \
    } while (0)

bool sameClip(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Runs in a fresh process: the bank is rendered once per process.
void deviceMixerAroundTheBackgroundRender() {
    CHILD_EXPECT(sound::ReadyBank() == nullptr);

    // Before the bank: clip sounds go unheard, held ones need no clip and play.
    sound::Mixer early(sound::Mixer::kSeed, false);
    CHILD_EXPECT(sound::ReadyBank() == nullptr);
    early.Play({Sound::PaddleHit, 320.0f, 1.0f, 0.0f});
    early.Play({Sound::LevelCleared, 100.0f, 1.0f, 0.0f});
    CHILD_EXPECT(early.ActiveVoices() == 0);
    std::vector<float> st(2 * sound::kFrameSamples);
    early.Render(st.data(), sound::kFrameSamples);
    for (float s : st) CHILD_EXPECT(s == 0.0f);
    early.Play({Sound::MagnetHum, 320.0f, 1.0f, 0.0f});
    CHILD_EXPECT(early.ActiveVoices(Sound::MagnetHum) == 1);

    // A cancelled render publishes nothing half-done; the next one is whole.
    sound::RenderBankInBackground();
    sound::CancelBankRender();
    sound::RenderBankInBackground();
    // The title's sounds are done first and play before the rest is.
    while (!sound::EarlyBank() && !sound::ReadyBank()) std::this_thread::yield();
    CHILD_EXPECT(sound::EarlyBank() != nullptr);
    CHILD_EXPECT(sound::EarlyBank()->clips[size_t(Sound::PaddleHit)].empty());
    sound::Mixer title(sound::Mixer::kSeed, false);
    title.Play({Sound::MenuHover, 320.0f, 1.0f, 0.0f});
    CHILD_EXPECT(title.ActiveVoices(Sound::MenuHover) == 1);
    const sound::Bank& bank = sound::SoundBank();  // waits for the thread
    CHILD_EXPECT(sound::ReadyBank() == &bank);
    for (int k = 0; k < kSoundKinds; ++k) {
        CHILD_EXPECT(int(bank.clips[k].size()) == sound::VariantCount(Sound(k)));
        for (int v = 0; v < sound::VariantCount(Sound(k)); ++v)
            CHILD_EXPECT(sameClip(bank.clips[k][v], sound::RenderSound(Sound(k), v)));
    }

    // Once rendered, the same mixer plays clips.
    early.Play({Sound::PaddleHit, 320.0f, 1.0f, 0.0f});
    CHILD_EXPECT(early.ActiveVoices(Sound::PaddleHit) == 1);
    std::_Exit(0);
}

}  // namespace

TEST(SoundBank, DeviceMixerDropsClipsUntilTheBackgroundRenderHasFinished) {
    // A child that re-runs this test alone, so the bank starts unrendered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(deviceMixerAroundTheBackgroundRender(), testing::ExitedWithCode(0), "");
}
