// The game shell: media catalogue, the frame with its paddle and powers, the
// prologue keys, and the game-over screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media_registry.h"
#include "support/play_fixture.h"

namespace {

// The media as loaded.

struct MediaRow {
    std::string name;
    const ImagePtr* field;
    int w, h, frames;
};

std::vector<MediaRow> catalogue() {
    std::vector<MediaRow> rows;
#define MEDIA_IMAGE(file, slot, cell_w, cell_h, frames, colour, field, maker) \
    rows.push_back({mediaName(file), &game.field, cell_w, cell_h, frames});
#define MEDIA_FONT(file, slot, size, style, field)
#include "core/media_catalogue.def"
#undef MEDIA_IMAGE
#undef MEDIA_FONT
    return rows;
}

using ShellMedia = GameFixture;

TEST_F(ShellMedia, EveryImageLoadsWithItsCellSizeAndFrameCount) {
    const std::vector<MediaRow> rows = catalogue();
    ASSERT_EQ(rows.size() + 1, embedded_media_count);  // every picture, and the font
    for (const MediaRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ImagePtr& img = *row.field;
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(ImageWidth(img), row.w);
        EXPECT_EQ(ImageHeight(img), row.h);
        EXPECT_EQ(ImageFrames(img), row.frames);
        // Auto-centred at load time: every draw position names the centre.
        EXPECT_FLOAT_EQ(ImageHandleX(img), row.w / 2.0f);
        EXPECT_FLOAT_EQ(ImageHandleY(img), row.h / 2.0f);
    }
    EXPECT_NE(game.font, nullptr);

    // Sizes the drawing and collision code is written for.
    const struct {
        const ImagePtr& image;
        int w, h, frames;
    } fixed[] = {
        {game.img_tiles, 32, 20, 18},           {game.img_pipes, 32, 32, 8},
        {game.img_paddle, 64, 20, 11},          {game.img_ball, 16, 16, 1},
        {game.img_collide_tiles[8], 32, 20, 1}, {game.img_crazycrap, 640, 480, 1},
        {game.backs[0], 128, 128, 1},           {game.img_vignette, 320, 240, 1},
    };
    for (const auto& f : fixed) {
        EXPECT_EQ(ImageWidth(f.image), f.w);
        EXPECT_EQ(ImageHeight(f.image), f.h);
        EXPECT_EQ(ImageFrames(f.image), f.frames);
    }
}

TEST_F(ShellMedia, FortyOneBlobsRegisteredWithLiteAndHaloAfterTheWordmark) {
    ASSERT_GE(embedded_media_count, 41u);  // a picture added since comes after them
    std::vector<std::string> names;
    for (std::size_t i = 0; i < embedded_media_count; ++i) {
        names.push_back(embedded_media[i].name);
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        EXPECT_TRUE(FindEmbedded(names.back(), &bytes, &size)) << names.back();
        EXPECT_GT(size, 0u);
    }
    EXPECT_EQ(names[0], "media\\back1.png");
    EXPECT_EQ(names[28], "media\\title.png");
    EXPECT_EQ(names[29], "media\\lite.png");
    EXPECT_EQ(names[30], "media\\halo.png");
    EXPECT_EQ(names[31], "media\\pix.png");
    EXPECT_EQ(names[37], "media\\font.ttf");
    EXPECT_EQ(names[40], "media\\glass_alter.png");
}

TEST_F(ShellMedia, FinerCanvasesGetTheSetForTheirResolutionOrTheNextLarger) {
    // A picture made only at 4x, to see the fallback from 2 and 3.
    static const unsigned char blob[] = {0};
    RegisterEmbedded("media\\hd4\\only4.png", blob, 1);
    RegisterEmbedded("media\\only4.png", blob, 1);
    const struct {
        const char* name;
        int k;
        const char* set;
    } cases[] = {
        {"media\\back2.png", 1, ""},
        {"media\\back2.png", 2, "media\\hd2\\back2.png"},
        {"media\\back2.png", 3, "media\\hd3\\back2.png"},
        {"media\\back2.png", 4, "media\\hd4\\back2.png"},
        {"media\\tiles.png", 3, "media\\hd3\\tiles.png"},
        {"media\\only4.png", 2, "media\\hd4\\only4.png"},
        {"media\\only4.png", 3, "media\\hd4\\only4.png"},
        {"media\\collide\\tiles20.png", 2, ""},  // collision shapes have no finer set
        {"media\\tiles_collide.png", 4, ""},
        {"media\\font.ttf", 2, ""},
        {"test\\back2.png", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureSetFor(c.name, c.k), c.set) << c.name << " at " << c.k;
    // Every drawn picture has all three sets embedded, each k times the 1x size.
    std::size_t drawn = 0;
#define MEDIA_IMAGE(file, slot, cell_w, cell_h, frames, colour, field, maker) \
    drawn += std::string(#colour) != "PaletteTrns";
#define MEDIA_FONT(file, slot, size, style, field)
#include "core/media_catalogue.def"
#undef MEDIA_IMAGE
#undef MEDIA_FONT
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(embedded_media_hd_count, 3 * drawn);
    for (std::size_t i = 0; i < embedded_media_hd_count; ++i) {
        const std::string name = embedded_media_hd[i].name;
        EXPECT_EQ(name.rfind("media\\hd", 0), 0u) << name;
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        EXPECT_TRUE(FindEmbedded(name, &bytes, &size)) << name;
        EXPECT_EQ(bytes, embedded_media_hd[i].bytes) << name;
        EXPECT_EQ(size, embedded_media_hd[i].size) << name;
        ASSERT_GT(size, 24u) << name;
        // The PNG header's width and height.
        auto be32 = [&](int at) {
            return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
        };
        const int k = name[8] - '0';
        const std::string one = "media\\" + name.substr(10);
        const unsigned char* one_bytes = nullptr;
        ASSERT_TRUE(FindEmbedded(one, &one_bytes, &size)) << one;
        auto one32 = [&](int at) {
            return (one_bytes[at] << 24) | (one_bytes[at + 1] << 16) | (one_bytes[at + 2] << 8) |
                   one_bytes[at + 3];
        };
        EXPECT_EQ(be32(16), one32(16) * k) << name;
        EXPECT_EQ(be32(20), one32(20) * k) << name;
    }
}

// One frame of play.

using ShellFrame = PlayFixture;

TEST_F(ShellFrame, PaddleStaysWithinItsLimitsWhateverThePointerDoes) {
    struct Pointer {
        int x, y;
    };
    const Pointer pointers[] = {{5000, 350},  {-5000, 350}, {300, -5000}, {300, 5000},
                                {-900, -900}, {2000, 2000}, {0, 0},       {639, 479}};
    for (float scale : {1.0f, 0.6f, 2.0f, 0.0f}) {
        startGame(1);
        for (const Pointer& p : pointers) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale << " pointer " << p.x << "," << p.y);
            game.paddle_scale = scale;
            scripted::SetPointer(p.x, p.y);
            runFrame();
            EXPECT_GE(game.paddle_x, 26.0f + 32.0f * scale);
            EXPECT_LE(game.paddle_x, 616.0f - 32.0f * scale);
            EXPECT_GE(game.paddle_y, 300.0f);
            EXPECT_LE(game.paddle_y, 450.0f);
        }
    }
}

TEST_F(ShellFrame, PointerIsHeldWhereThePaddleCanFollowIt) {
    startGame(1);
    // Far right: the paddle pins at its right limit and the pointer comes back
    // to where it yields exactly that limit.
    scripted::SetPointer(5000, 350);
    runFrame();
    EXPECT_FLOAT_EQ(game.paddle_x, 584.0f);
    EXPECT_EQ(PointerX(), 564);
    EXPECT_EQ(PointerY(), 350);

    // In a corner the vertical correction undoes the horizontal one for a
    // frame; after the second frame the pointer is inside on both axes.
    for (auto [x, y] : {std::pair{-800, -800}, std::pair{900, 700}, std::pair{-50, 900}}) {
        SCOPED_TRACE(testing::Message() << "corner " << x << "," << y);
        scripted::SetPointer(x, y);
        runFrames(2);
        EXPECT_GE(PointerX() + 20, 58);
        EXPECT_LE(PointerX() + 20, 584);
        EXPECT_GE(PointerY() + 20, 300);
        EXPECT_LE(PointerY() + 20, 450);
    }
}

TEST_F(ShellFrame, MagnetAndBrakeSpendEnergyCappedAtOneHundred) {
    struct Case {
        const char* what;
        bool left, right;
        int drag;  // both ropes
        float magnet, brake;
        float magnet_after, brake_after;
        int sparks;
        int light_lo, light_hi;
    };
    const Case cases[] = {
        {"idle, over the caps", false, false, 0, 150.0f, 120.0f, 100.0f, 100.0f, 0, 3, 3},
        {"magnet", true, false, 0, 50.0f, 50.0f, 49.9f, 50.0f, 1, 6, 8},
        {"magnet on empty", true, false, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0, 3, 3},
        {"magnet goes below zero", true, false, 0, 0.05f, 0.0f, 0.05f - 0.1f, 0.0f, 1, 6, 8},
        {"brake", false, true, 0, 0.0f, 50.0f, 0.0f, 49.8f, 0, 10, 10},
        {"both, ropes dragging", true, true, 1, 50.0f, 50.0f, 49.9f, 49.8f, 1, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startGame(1);  // Medium: 0.1 per frame of magnet, 0.2 of brake
        game.left_rope_drag = game.right_rope_drag = c.drag;
        game.magnet = c.magnet;
        game.brake = c.brake;
        game.paddle_light_frame = 4;
        scripted::SetPointer(300, 350);
        scripted::SetButton(MOUSE_LEFT, c.left);
        scripted::SetButton(MOUSE_RIGHT, c.right);
        runFrame();
        EXPECT_FLOAT_EQ(game.magnet, c.magnet_after);
        EXPECT_FLOAT_EQ(game.brake, c.brake_after);
        EXPECT_EQ(int(game.particles.Count()), c.sparks);
        EXPECT_GE(game.paddle_light_frame, c.light_lo);
        EXPECT_LE(game.paddle_light_frame, c.light_hi);
        scripted::SetButton(MOUSE_LEFT, false);
        scripted::SetButton(MOUSE_RIGHT, false);
    }
}

TEST_F(ShellFrame, RaisedGravityDriftsBackAndHoldsWhileBraking) {
    startGame(1);
    scripted::SetPointer(300, 350);
    game.gravity_target = 0.6f;
    runFrame();
    const float once = 0.6f + (0.1f - 0.6f) * 0.001f;
    EXPECT_FLOAT_EQ(game.gravity_target, once);
    EXPECT_FLOAT_EQ(game.gravity, once);

    game.brake = 50.0f;
    scripted::SetButton(MOUSE_RIGHT, true);
    runFrames(3);
    EXPECT_FLOAT_EQ(game.gravity_target, once);
    scripted::SetButton(MOUSE_RIGHT, false);
    runFrame();
    EXPECT_FLOAT_EQ(game.gravity, once + (0.1f - once) * 0.001f);
}

TEST_F(ShellFrame, EscapeQuitsAndPauseEatsTheKeyThatEndsIt) {
    startGame(1);
    scripted::SetPointer(300, 350);
    runFrame();
    const int ticks = game.ticks;

    // P pauses inside the frame; an Escape ending the pause only resumes.
    scripted::TapKey(KEY_P);
    int waits = 0;
    scripted::SetIdleHook([&] {
        if (waits++ == 3) scripted::TapKey(KEY_ESCAPE);
    });
    runFrame();
    scripted::SetIdleHook(nullptr);
    EXPECT_GE(waits, 4);
    EXPECT_EQ(scripted::exit_requests(), 0);
    EXPECT_EQ(game.ticks, ticks + 10);

    scripted::TapKey(KEY_ESCAPE);
    EXPECT_THROW(runFrame(), scripted::ExitRequested);
    EXPECT_EQ(scripted::exit_requests(), 1);
}

TEST_F(ShellFrame, LosingTheWindowPausesPlayUntilThePlayerIsBack) {
    // What happens while the game waits: w is the wait number.
    struct Case {
        const char* what;
        std::function<void()> away;         // before the frame
        std::function<void(int w)> during;  // each wait
        int waits;                          // waits before play goes on
    };
    const Case cases[] = {
        {"focus lost, a click while still elsewhere, focus back, a click",
         [] { scripted::LoseFocus(); },
         [](int w) {
             if (w == 2) scripted::Tap(MOUSE_LEFT);  // the window has no focus: ignored
             if (w == 4) scripted::GainFocus();
             if (w == 6) scripted::SetButton(MOUSE_LEFT, true);
         },
         7},
        {"minimised, restored and focused, a key", [] { scripted::Minimise(); },
         [](int w) {
             if (w == 3) scripted::Restore();
             if (w == 5) scripted::TapKey(KEY_ESCAPE);  // used up: does not quit
         },
         6},
        {"focus lost and back with a key before the frame: no pause",
         [] {
             scripted::LoseFocus();
             scripted::GainFocus();
             scripted::TapKey(KEY_SPACE);
         },
         [](int) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startGame(1);
        scripted::SetPointer(5000, 350);  // far right: the pointer would be pulled back
        runFrame();
        scripted::SetPointer(5000, 350);
        const int ticks = game.ticks;
        const float magnet = game.magnet;
        const float ball_y = game.balls.First()->y;
        c.away();
        int waits = 0;
        scripted::SetIdleHook([&] {
            EXPECT_TRUE(GamePausedByFocus());
            EXPECT_EQ(game.ticks, ticks);  // not a step of play while away
            c.during(waits++);
        });
        runFrame();
        scripted::SetIdleHook(nullptr);
        scripted::SetButton(MOUSE_LEFT, false);
        EXPECT_EQ(waits, c.waits);
        EXPECT_FALSE(GamePaused());
        EXPECT_EQ(scripted::exit_requests(), 0);
        // One frame ran after the pause, and the press that ended it did nothing else.
        EXPECT_EQ(game.ticks, ticks + 10);
        EXPECT_NE(game.balls.First()->y, ball_y);
        EXPECT_EQ(game.magnet, magnet);
    }
}

TEST_F(ShellFrame, AwayFromTheWindowThePointerIsLeftAlone) {
    startGame(1);
    scripted::LoseFocus();
    scripted::SetPointer(5000, -300);
    MoveMouse(100, 100);  // what the frame's pointer correction would do
    EXPECT_EQ(PointerX(), 5000);
    EXPECT_EQ(PointerY(), -300);
    scripted::GainFocus();
    MoveMouse(120, 130);
    EXPECT_EQ(PointerX(), 100);  // the canvas sits at (20, 20) in the client area
    EXPECT_EQ(PointerY(), 110);
}

// The game-over screen has no play to pause: without the focus it only stops
// drawing, shows no pause, and goes on when the focus is back, no press needed.
TEST_F(ShellFrame, LosingTheFocusOnTheGameOverScreenRestsWithoutPausing) {
    startGame(1);
    game.lifes = 0;
    scripted::LoseFocus();
    const int ticks = game.ticks;
    int waits = 0;
    bool paused_shown = false;
    scripted::SetIdleHook([&] {
        paused_shown = paused_shown || GamePaused();
        if (++waits == 3) scripted::GainFocus();
    });
    runFrame();
    scripted::SetIdleHook(nullptr);
    EXPECT_EQ(waits, 3);
    EXPECT_FALSE(paused_shown);
    EXPECT_EQ(game.ticks, ticks + 10);
}

TEST_F(ShellFrame, ATapOnTheGameOverScreenOpensTheTitle) {
    startGame(1);
    game.lifes = 0;
    runFrame();
    scripted::Tap(MOUSE_LEFT);  // down and up between two frames
    int title_frames = 0;
    scripted::SetIdleHook([&] {
        ++title_frames;
        scripted::SetPointer(350, 295);
        scripted::Tap(MOUSE_LEFT);  // "Hard"
    });
    runFrame();
    scripted::SetIdleHook(nullptr);
    EXPECT_GE(title_frames, 1);
    EXPECT_EQ(game.lifes, 5);
    EXPECT_EQ(game.ball_speed, 14);
}

TEST_F(ShellFrame, FTogglesFullscreenInPlay) {
    startGame(1);
    ASSERT_FALSE(IsFullscreen(game.window));
    for (bool expected : {true, false}) {
        scripted::TapKey(KEY_F);
        runFrame();
        EXPECT_EQ(IsFullscreen(game.window), expected);
    }
}

TEST_F(ShellFrame, TheFrameThatTogglesFullscreenHoldsThePointerInTheNewClientArea) {
    // The scripted desktop is 1024 x 768: fullscreen the game sees 640 x 480,
    // scaled by 1.6, and the canvas moves from (20, 20) to (0, 0). A
    // correction with the old offset would put the real pointer 20 canvas
    // pixels off the limit.
    startGame(1);
    for (auto [fullscreen, real_x] : {std::pair{true, 903}, std::pair{false, 584}}) {
        SCOPED_TRACE(fullscreen ? "into fullscreen" : "back to the window");
        scripted::SetPointer(5000, 350);
        scripted::TapKey(KEY_F);
        runFrame();
        ASSERT_EQ(IsFullscreen(game.window), fullscreen);
        EXPECT_EQ(PointerX(), 616 - 32 - 20);
        EXPECT_EQ(PointerY(), 350);
        int x = 0, y = 0;
        scripted::LastWarp(&x, &y);
        EXPECT_EQ(x, real_x);  // ceil(564 x 1.6) fullscreen, 20 + 564 windowed
    }
}

TEST_F(ShellFrame, ClosingTheWindowEndsTheProgram) {
    startGame(1);
    scripted::SetPointer(300, 350);
    scripted::CloseWindow();
    // The pointer's move is handled first, then the close ends the loop.
    EXPECT_THROW(eventLoop(), scripted::ExitRequested);
    EXPECT_EQ(scripted::exit_requests(), 1);
    EXPECT_EQ(game.paddle_x, 300.0f);
}

TEST_F(ShellFrame, EachTimerTickBecomesOneFrame) {
    startGame(1);
    scripted::SetPointer(300, 350);
    const int ticks = game.ticks;
    // Every time the queue runs dry the next tick arrives; after the fourth
    // tick three ticks have been painted.
    int ticks_given = 0;
    scripted::SetIdleHook([&] { ++ticks_given; });
    while (ticks_given < 4) {
        AwaitEvent();
        handleEvent();
    }
    EXPECT_EQ(game.ticks, ticks + 30);
}

// Game-over frames drawn are counted by the clock, which each moves by 10.
TEST_F(ShellFrame, AGameOverScreenNobodyTouchesRestsUntilInputComes) {
    const struct {
        const char* what;
        bool moves;
        int least, most;  // frames drawn in 600 ticks
    } cases[] = {{"pointer moving", true, 598, 600}, {"nobody there", false, 180, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startGame(1);
        game.lifes = 0;
        scripted::SetPointer(300, 350);
        const int ticks = game.ticks;
        int ticks_given = 0;
        scripted::SetIdleHook([&] {
            ++ticks_given;
            if (c.moves) scripted::SetPointer(300 + ticks_given % 2, 350);
        });
        while (ticks_given < 601) {
            AwaitEvent();
            handleEvent();
        }
        scripted::SetIdleHook(nullptr);
        EXPECT_GE((game.ticks - ticks) / 10, c.least);
        EXPECT_LE((game.ticks - ticks) / 10, c.most);
    }
}

// The game-over screen.

using ShellGameOver = PlayFixture;

TEST_F(ShellGameOver, EveryFrameClosesThePaddleAndSpeedsTheBackgroundUp) {
    startGame(1);
    scripted::SetPointer(300, 350);
    game.lifes = 0;
    game.field_speed = 0.0f;
    game.back_scroll = 10.0f;
    const std::size_t balls = game.balls.Count();
    runFrame();
    EXPECT_EQ(game.paddle_scale, 0.0f);
    EXPECT_FLOAT_EQ(game.field_speed, -0.01f);
    EXPECT_FLOAT_EQ(game.back_scroll, 9.99f);
    runFrames(2);
    EXPECT_FLOAT_EQ(game.field_speed, -0.03f);
    EXPECT_FLOAT_EQ(game.back_scroll, 10.0f - 0.01f - 0.02f - 0.03f);
    // Nothing is served or moved while the screen lasts.
    EXPECT_EQ(game.lifes, 0);
    EXPECT_EQ(game.balls.Count(), balls);
}

TEST_F(ShellGameOver, HoldingSpaceOrTheButtonOpensTheTitleForANewGame) {
    for (bool space : {true, false}) {
        SCOPED_TRACE(space ? "space" : "left button");
        startGame(1);
        game.lifes = 0;
        game.score = 777;
        scripted::SetPointer(300, 350);
        if (space)
            scripted::HoldKey(KEY_SPACE, true);
        else
            scripted::SetButton(MOUSE_LEFT, true);
        // On the title the button is let go and "Hard" is picked on its second frame.
        int waits = 0;
        scripted::SetIdleHook([&] {
            scripted::HoldKey(KEY_SPACE, false);
            scripted::SetButton(MOUSE_LEFT, waits == 1);
            scripted::SetPointer(350, 295);
            ++waits;
        });
        runFrame();
        scripted::SetIdleHook(nullptr);
        scripted::SetButton(MOUSE_LEFT, false);
        EXPECT_EQ(game.lifes, 5);
        EXPECT_EQ(game.score, 0);
        EXPECT_EQ(game.ball_speed, 14);
        EXPECT_EQ(game.balls.Count(), 1u);
        EXPECT_EQ(game.paddle_scale, 1.0f);
    }
}

}  // namespace
