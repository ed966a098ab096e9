// A gamepad through the real SDL backend: a virtual pad (SDL's own virtual
// joystick, mapped by its game-controller layer) plays from the title to the
// game-over screen and back: the d-pad and A pick Hard, the stick steers to
// the limit, the triggers hold the powers, the pad pulled out in play pauses
// as a lost focus does, plugged in again it steers at once, a life spent
// rumbles it, and A after game over returns to the title. The pad is driven frame by frame from a
// present layer, which runs at every presentation, also inside the title's own loop and the pause.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "notes/help_sheet.h"
#include "platform/present_overlay.h"
#include "playfield/level_table.h"
#include "support/need_gl.h"
#include "support/play_fixture.h"
#include "title/new_game.h"
#include "window/system_backend.h"

namespace {

struct NeverStarted {};

class VirtualPad {
public:
    static inline int rumbles = 0;  // rumbles the pad was asked for
    VirtualPad() { plug(); }
    ~VirtualPad() { unplug(); }
    void plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.Rumble = [](void*, Uint16 low, Uint16 high) {
            if (low || high) ++rumbles;
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        // A joystick axis at rest is the middle of its range, which the
        // controller layer reads as a half-pulled trigger: let them go.
        if (joystick_) {
            axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        }
    }
    void unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    bool in() const { return joystick_ != nullptr; }
    void axis(SDL_GameControllerAxis a, int v) {
        SDL_JoystickSetVirtualAxis(joystick_, a, Sint16(v));
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// The real SDL backend and window, the headless drawing layer.
class PadThroughSdl : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        buildLevelTable();
        platform::UseBackend(platform::MakeSdlBackend());
    }
    void TearDown() override {
        if (layer_ >= 0) RemovePresentLayer(layer_);
        scripted::Install(false);  // closes the window; later tests stay headless
        GameFixture::TearDown();
    }
    // each(n) before the presentation of frame n's successor.
    void drive(std::function<void(int)> each) {
        if (layer_ >= 0) RemovePresentLayer(layer_);
        presented_ = 0;
        layer_ = AddPresentLayer([this, each] { each(presented_++); });
    }
    static void pressKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    static void runFrames(int n) {
        for (int i = 0; i < n; ++i) runFrame();
    }
    int layer_ = -1;
    int presented_ = 0;
};

}  // namespace

TEST_F(PadThroughSdl, AVirtualPadPlaysFromTheTitleToGameOverAndBackGL) {
    NEED_OPENGL();
    StartPlatform();
    openGameWindow();
    SetGraphics(CanvasGraphics(game.canvas));
    UseFont(game.font);
    VirtualPad pad;
    ASSERT_TRUE(pad.in()) << SDL_GetError();
    PointerX();  // the device-added event
    ASSERT_TRUE(PadConnected()) << "SDL's game-controller layer did not take the virtual pad";

    // The title: d-pad right shows the choice (Medium), right again goes to
    // Hard, A starts it. A press is down for one presentation, up the next.
    auto tap = [&](int n, int at, SDL_GameControllerButton b) {
        if (n == at) pad.button(b, true);
        if (n == at + 1) pad.button(b, false);
    };
    drive([&](int n) {
        tap(n, 2, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        tap(n, 4, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        tap(n, 6, SDL_CONTROLLER_BUTTON_A);
        if (n == 600) throw NeverStarted{};
    });
    ASSERT_NO_THROW(titleScreen()) << "the pad started no game";
    EXPECT_EQ(pickedDifficulty(), 3);
    drive([](int) {});

    // The stick fully right takes the paddle to its right limit.
    const float hi = 616.0f - 32.0f * game.paddle_scale;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    for (int i = 0; i < 60 && game.paddle_x != hi; ++i) runFrame();
    EXPECT_EQ(game.paddle_x, hi);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    // The triggers hold the magnet and the brake.
    struct Power {
        SDL_GameControllerAxis trigger;
        float* energy;
    };
    for (const Power& p : {Power{SDL_CONTROLLER_AXIS_TRIGGERLEFT, &game.magnet},
                           Power{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, &game.brake}}) {
        game.magnet = game.brake = 50.0f;
        pad.axis(p.trigger, 32767);
        runFrames(3);
        pad.axis(p.trigger, -32768);
        EXPECT_LT(*p.energy, 50.0f);
    }
    runFrame();  // the triggers let go
    game.magnet = game.brake = 50.0f;
    runFrames(2);
    EXPECT_EQ(game.magnet, 50.0f);
    EXPECT_EQ(game.brake, 50.0f);

    // Pulled out in play: the game pauses as on a lost focus, and a key
    // (pressed while the pause shows) plays on.
    pad.unplug();
    bool paused_by_focus = false;
    drive([&](int) {
        if (GamePausedByFocus() && !paused_by_focus) {
            paused_by_focus = true;
            pressKey(SDLK_SPACE);
        }
    });
    runFrame();
    EXPECT_TRUE(paused_by_focus);
    EXPECT_FALSE(PadConnected());

    // Plugged in again mid-game, it steers at once.
    pad.plug();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    const float before = game.paddle_x;
    runFrames(3);
    EXPECT_TRUE(PadConnected());
    EXPECT_LT(game.paddle_x, before);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    // Nobody plays on: every life is spent, with a rumble, and the
    // game is over. There A returns to the title, where A starts the last
    // choice again.
    const int rumbles = VirtualPad::rumbles;
    const int lifes = game.lifes;
    bool title = false;
    int over = -1;  // the presentation that first showed the game-over screen
    drive([&](int n) {
        title = title || onTitleScreen();
        if (over < 0 && game.lifes < 1) over = n;
        if (over >= 0) {
            tap(n, over + 1, SDL_CONTROLLER_BUTTON_A);
            tap(n, over + 4, SDL_CONTROLLER_BUTTON_A);
            if (n == over + 600) throw NeverStarted{};
        }
    });
    ASSERT_NO_THROW(for (int i = 0; i < 100000 && !title; ++i) runFrame())
        << "the pad left no title";
    EXPECT_GE(over, 0);
    EXPECT_TRUE(title);
    // SDL only extends a rumble still running (these lives go by in well
    // under its quarter second): at least the first one reaches the pad.
    EXPECT_GE(VirtualPad::rumbles - rumbles, 1);
    EXPECT_GT(lifes, 1);
    EXPECT_EQ(game.lifes, 5);
}
