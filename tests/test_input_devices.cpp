// The keyboard and the gamepad as the player meets them: the paddle they
// steer, the powers they hold, the title's choice, the way back from game
// over and the pad's pauses, through the scripted platform and real frames.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "notes/help_sheet.h"
#include "support/play_fixture.h"
#include "title/new_game.h"
#include "title/title.h"
#include "window/steer.h"

namespace {

class Devices : public PlayFixture {
protected:
    void TearDown() override {
        scripted::UnplugPad();
        PlayFixture::TearDown();
    }
    // A game in play with the pointer resting at canvas x (paddle at x + 20).
    void playFrom(int x) {
        startGame(1);
        scripted::SetPointer(x, 380);
        runFrames(1);
    }
    // Frames until the paddle stops moving or max frames; input(n) before frame n.
    int framesUntilStill(const std::function<void(int)>& input, int max) {
        float last = game.paddle_x;
        for (int n = 0; n < max; ++n) {
            input(n);
            runFrame();
            if (game.paddle_x == last && n > 0) return n;
            last = game.paddle_x;
        }
        return max;
    }
    // Runs a game-over frame; a title it opens is left by holding Escape.
    // True when the title ran.
    bool gameOverOpensTitle() {
        game.lifes = 0;
        bool title = false;
        scripted::SetIdleHook([&] {
            title = title || onTitleScreen();
            scripted::HoldKey(KEY_ESCAPE, true);
        });
        runFrame();
        scripted::SetIdleHook(nullptr);
        scripted::HoldKey(KEY_ESCAPE, false);
        KeyPresses(KEY_ESCAPE);
        return title;
    }
};

}  // namespace

TEST_F(Devices, KeysAndStickMoveThePaddleByTapsRampsAndTiltsWithoutDrift) {
    struct Case {
        const char* what;
        std::function<void(int)> input;  // before frame n
        int frames;
        int dx;  // where the pointer ends, from where it was
    };
    const Case cases[] = {
        {"a 12 ms tap of Right between two frames",
         [](int n) {
             if (n == 0) scripted::TapKey(KEY_RIGHT);
         },
         4, 3},
        {"a tap of Left",
         [](int n) {
             if (n == 0) scripted::TapKey(KEY_LEFT);
         },
         4, -3},
        {"a tap where QWERTY has A (Q on AZERTY)",
         [](int n) {
             if (n == 0) scripted::TapKey(KEY_PLACE_A);
         },
         4, -3},
        {"D's place held three frames ramps 3, 5, 7",
         [](int n) { scripted::HoldKey(KEY_PLACE_D, n < 3); }, 5, 15},
        {"Left and Right held together",
         [](int) {
             scripted::HoldKey(KEY_LEFT, true);
             scripted::HoldKey(KEY_RIGHT, true);
         },
         5, 0},
        {"the letter A by itself (what AZERTY's Q place prints) does not steer",
         [](int n) {
             if (n == 0) scripted::TapKey('A');
         },
         4, 0},
        {"the stick fully right: twenty pixels a frame",
         [](int) { scripted::PadAxis(PAD_LEFTX, 32767); }, 3, 60},
        {"the stick resting just inside the dead zone: no drift over two seconds",
         [](int) { scripted::PadAxis(PAD_LEFTX, platform::Steer::kDeadZone); }, 120, 0},
        {"the stick tilted a little: slower than the top speed",
         [](int) { scripted::PadAxis(PAD_LEFTX, -14000); }, 10, -1},
        {"the d-pad tapped left",
         [](int n) {
             if (n == 0) {
                 scripted::PadButton(PAD_DPAD_LEFT, true);
                 scripted::PadButton(PAD_DPAD_LEFT, false);
             }
         },
         4, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::PlugPad();
        playFrom(250);
        const int x0 = PointerX();
        for (int n = 0; n < c.frames; ++n) {
            c.input(n);
            runFrame();
        }
        const int dx = PointerX() - x0;
        if (c.dx == -1)
            EXPECT_TRUE(dx < 0 && dx > -20 * c.frames) << dx;
        else
            EXPECT_EQ(dx, c.dx);
        // The real pointer was put there too, so the mouse goes on from it.
        int wx = 0, wy = 0;  // real client pixels: the canvas sits at (20, 20)
        scripted::LastWarp(&wx, &wy);
        if (c.dx != 0) EXPECT_EQ(wx, PointerX() + 20);
        scripted::HoldKey(KEY_LEFT, false);
        scripted::HoldKey(KEY_RIGHT, false);
        scripted::PadAxis(PAD_LEFTX, 0);
        scripted::UnplugPad();
    }
}

TEST_F(Devices, HeldRightCrossesTheFieldInWellUnderASecondAndStopsAtTheLimit) {
    for (int key : {KEY_RIGHT, KEY_PLACE_D}) {
        SCOPED_TRACE(key);
        playFrom(0);  // the paddle at its left limit
        const float hi = 616.0f - 32.0f * game.paddle_scale;
        const int frames = framesUntilStill([&](int) { scripted::HoldKey(key, true); }, 120);
        EXPECT_EQ(game.paddle_x, hi);
        EXPECT_LT(frames, 40);  // 60 frames are a second
        scripted::HoldKey(key, false);
    }
}

TEST_F(Devices, PowerKeysTriggersAndShouldersHoldTheMagnetAndTheBrakeInPlay) {
    struct Case {
        const char* what;
        std::function<void(bool)> hold;
        bool magnet, brake;
    };
    const Case cases[] = {
        {"Up", [](bool on) { scripted::HoldKey(KEY_UP, on); }, true, false},
        {"W's place (Z on AZERTY)", [](bool on) { scripted::HoldKey(KEY_PLACE_W, on); }, true,
         false},
        {"Down", [](bool on) { scripted::HoldKey(KEY_DOWN, on); }, false, true},
        {"S's place", [](bool on) { scripted::HoldKey(KEY_PLACE_S, on); }, false, true},
        {"left trigger", [](bool on) { scripted::PadAxis(PAD_TRIGGERLEFT, on ? 32767 : 0); }, true,
         false},
        {"right trigger", [](bool on) { scripted::PadAxis(PAD_TRIGGERRIGHT, on ? 32767 : 0); },
         false, true},
        {"left trigger touched lightly",
         [](bool on) { scripted::PadAxis(PAD_TRIGGERLEFT, on ? 6000 : 0); }, false, false},
        {"left shoulder", [](bool on) { scripted::PadButton(PAD_LEFTSHOULDER, on); }, true, false},
        {"right shoulder", [](bool on) { scripted::PadButton(PAD_RIGHTSHOULDER, on); }, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::PlugPad();
        playFrom(250);
        game.magnet = game.brake = 50.0f;
        c.hold(true);
        runFrames(3);
        c.hold(false);
        EXPECT_EQ(game.magnet < 50.0f, c.magnet);
        EXPECT_EQ(game.brake < 50.0f, c.brake);
        scripted::UnplugPad();
    }
}

TEST_F(Devices, TitleChoiceMovesByCountedPressesAndEnterSpaceOrAStartsIt) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // one press per frame; -1 - b: pad button b
        int item;               // picked, -1: none (Escape ended the title)
    };
    const Case cases[] = {
        {"Right shows Medium, Right again Hard, Enter", {KEY_RIGHT, KEY_RIGHT, KEY_ENTER}, 3},
        {"Left twice, Space", {KEY_LEFT, KEY_LEFT, KEY_SPACE}, 0},
        {"Right at the end of the row stays",
         {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER},
         4},
        {"Up to quab mode", {KEY_UP, KEY_UP, KEY_ENTER}, 2},
        {"Up to quab mode and Down back", {KEY_RIGHT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER}, 3},
        {"Enter alone starts the last choice", {KEY_ENTER}, 1},
        {"the d-pad and A", {-1 - PAD_DPAD_LEFT, -1 - PAD_DPAD_LEFT, -1 - PAD_A}, 0},
        {"arrows alone start nothing", {KEY_RIGHT, KEY_RIGHT}, -1},
        {"Up held as the magnet key does not pick on the title", {KEY_UP}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        applyDifficulty(1);
        game.energy_rate = 0.0f;
        scripted::PlugPad();
        scripted::SetPointer(10, 10);
        int picked = -1;
        const int frames = runTitle(
            [&](int n) {
                if (n >= int(c.keys.size())) return;
                const int k = c.keys[size_t(n)];
                if (k < 0) {
                    scripted::PadButton(-1 - k, true);
                    scripted::PadButton(-1 - k, false);
                } else {
                    scripted::TapKey(k);  // down and up between two frames
                }
                if (c.item < 0 && k == KEY_UP) scripted::HoldKey(KEY_UP, true);
            },
            12);
        scripted::HoldKey(KEY_UP, false);
        if (frames < 12) picked = pickedDifficulty();
        EXPECT_EQ(picked, c.item);
        scripted::UnplugPad();
    }
}

TEST_F(Devices, TheLensAndTheRopesGlideToTheChoice) {
    resetGameState();
    applyDifficulty(1);
    scripted::SetPointer(10, 10);
    float lens_x = 0.0f, lens_y = 0.0f;
    runTitle(
        [&](int n) {
            if (n == 0) scripted::TapKey(KEY_RIGHT);  // shows Medium
            if (n == 1) scripted::TapKey(KEY_RIGHT);  // Hard
            lens_x = game.paddle_x;
            lens_y = game.paddle_y;
        },
        14);
    // The lens (and the ropes' ends) where the pointer was: over "Hard".
    EXPECT_TRUE(overMenuItem(menu_items[3], int(lens_x), int(lens_y))) << lens_x << " " << lens_y;
}

TEST_F(Devices, EnterOrSpacePressedOnTheGameOverScreenReturnsToTheTitle) {
    struct Case {
        const char* what;
        std::function<void()> before_loss;  // in the last frame of play
        std::function<void()> on_screen;    // before the game-over frame
        bool title;
    };
    const Case cases[] = {
        {"a 12 ms tap of Enter", [] {}, [] { scripted::TapKey(KEY_ENTER); }, true},
        {"a tap of Space", [] {}, [] { scripted::TapKey(KEY_SPACE); }, true},
        {"the pad's A", [] {},
         [] {
             scripted::PadButton(PAD_A, true);
             scripted::PadButton(PAD_A, false);
         },
         true},
        {"nothing", [] {}, [] {}, false},
        {"Space and Enter pressed in play are spent there",
         [] {
             scripted::TapKey(KEY_SPACE);
             scripted::TapKey(KEY_ENTER);
         },
         [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::PlugPad();
        playFrom(250);
        c.before_loss();
        runFrame();
        c.on_screen();
        EXPECT_EQ(gameOverOpensTitle(), c.title);
        scripted::UnplugPad();
    }
}

TEST_F(Devices, StartPausesBackShowsTheHelpAndAPadPulledOutInPlayPauses) {
    struct Case {
        const char* what;
        std::function<void()> act;  // before a play frame
        bool paused, help;
    };
    const Case cases[] = {
        {"Start",
         [] {
             scripted::PadButton(PAD_START, true);
             scripted::PadButton(PAD_START, false);
         },
         true, false},
        {"Back",
         [] {
             scripted::PadButton(PAD_BACK, true);
             scripted::PadButton(PAD_BACK, false);
         },
         true, true},
        {"unplugged in play", [] { scripted::UnplugPad(); }, true, false},
        {"B does nothing",
         [] {
             scripted::PadButton(PAD_B, true);
             scripted::PadButton(PAD_B, false);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::PlugPad();
        playFrom(250);
        bool paused = false, help = false;
        scripted::SetIdleHook([&] {
            paused = paused || GamePaused();
            help = help || helpSheetShown();
            // Any key ends the wait; a pad's A would too, if one is in.
            scripted::TapKey(KEY_SPACE);
        });
        c.act();
        runFrame();
        scripted::SetIdleHook(nullptr);
        EXPECT_EQ(paused, c.paused);
        EXPECT_EQ(help, c.help);
        EXPECT_FALSE(WindowAway());
        scripted::UnplugPad();
    }
}

TEST_F(Devices, APadPluggedInMidGameSteersAtOnceAndOneUnpluggedOffPlayDoesNotPause) {
    playFrom(250);
    const int x0 = PointerX();
    scripted::PlugPad();
    EXPECT_TRUE(PadConnected());
    EXPECT_EQ(DeviceInUse(), InputDevice::Pad);
    scripted::PadAxis(PAD_LEFTX, 32767);
    runFrames(2);
    EXPECT_EQ(PointerX() - x0, 40);
    scripted::PadAxis(PAD_LEFTX, 0);
    // The mouse moving takes over, from where the stick left the pointer.
    scripted::SetPointer(PointerX() - 5, PointerY());
    EXPECT_EQ(DeviceInUse(), InputDevice::Mouse);
    // On the game-over screen a pad pulled out does not pause.
    game.lifes = 0;
    runFrame();
    runFrame();
    scripted::UnplugPad();
    EXPECT_FALSE(WindowAway());
}

TEST_F(Devices, ALifeSpentRumblesThePadOnlyWhileThePadIsInUse) {
    struct Case {
        const char* what;
        std::function<void()> last_used;
        int rumbles;
    };
    const Case cases[] = {
        {"the pad steered", [] { scripted::PadAxis(PAD_LEFTX, 20000); }, 1},
        {"the mouse moved since", [] { scripted::SetPointer(200, 380); }, 0},
        {"the keyboard steered since", [] { scripted::TapKey(KEY_LEFT); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::PlugPad();
        playFrom(250);
        c.last_used();
        scripted::PadAxis(PAD_LEFTX, 0);
        const int before = scripted::Rumbles();
        game.balls = List<Ball>();
        game.active_balls = 0;  // the next frame serves, spending a life
        const int lifes = game.lifes;
        runFrame();
        EXPECT_EQ(game.lifes, lifes - 1);
        EXPECT_EQ(scripted::Rumbles() - before, c.rumbles);
        scripted::UnplugPad();
        scripted::TapKey(KEY_SPACE);  // unplugged in play, it paused: back
    }
}
