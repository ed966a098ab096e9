// The event queue, the timer, polled input and the window mapping, run
// through the scripted platform as the game and the simulator use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "draw/draw_internal.h"
#include "platform/graphics.h"
#include "platform/media_registry.h"
#include "platform/present_overlay.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "support/need_gl.h"
#include "window/event_queue.h"
#include "window/input_state.h"
#include "window/system_backend.h"
#include "window/tick_clock.h"
#include "window/window_geometry.h"
#include "window/window_link.h"

namespace {

Event makeEvent(int id, Gadget* source, int data = 0) {
    Event e;
    e.id = id;
    e.source = source;
    e.data = data;
    return e;
}

// Two distinct sources; the queue only compares the pointers.
Gadget* const kTimerA = reinterpret_cast<Gadget*>(0x1000);
Gadget* const kTimerB = reinterpret_cast<Gadget*>(0x2000);

std::vector<Event> drain(platform::EventQueue& q) {
    std::vector<Event> out;
    Event e;
    while (q.Take(&e)) out.push_back(e);
    return out;
}

// The start-up steps of the game that open the centred window with its
// canvas; tests that need the timer start it themselves.
class ScriptedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::Install(false);
        StartPlatform();
        Gadget* desktop = DesktopGadget();
        window = OpenWindow(
            "Kelvorin", GadgetWidth(desktop) / 2 - 320, GadgetHeight(desktop) / 2 - 240, 680, 520,
            nullptr, WINDOW_TITLEBAR | WINDOW_RESIZABLE | WINDOW_CLIENTCOORDS | WINDOW_CENTER);
        canvas = AddCanvas(20, 20, 640, 480, window, 0);
        SetLayout(canvas, 1, 1, 1, 1);
    }
    void TearDown() override { scripted::Install(false); }

    // The frame prologue's re-centring.
    void recentre() {
        SetShape(canvas, ClientWidth(window) / 2 - 320, ClientHeight(window) / 2 - 240, 640, 480);
    }

    Gadget* window = nullptr;
    Gadget* canvas = nullptr;
};

using Events = ScriptedWindow;
using Input = ScriptedWindow;

}  // namespace

TEST_F(Events, TimerTicksCoalescePerSource) {
    platform::EventQueue q;
    q.Post(makeEvent(EVENT_TIMERTICK, kTimerA, 1));
    q.Post(makeEvent(EVENT_MOUSEMOVE, nullptr));
    q.Post(makeEvent(EVENT_TIMERTICK, kTimerA, 2));  // absorbed by the waiting tick of A
    q.Post(makeEvent(EVENT_TIMERTICK, kTimerB, 3));  // another timer queues its own
    q.Post(makeEvent(EVENT_GADGETPAINT, nullptr));
    q.Post(makeEvent(EVENT_GADGETPAINT, nullptr));  // only ticks merge

    std::vector<Event> got = drain(q);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].id, EVENT_TIMERTICK);
    EXPECT_EQ(got[0].source, kTimerA);
    EXPECT_EQ(got[0].data, 2);  // the later tick, at the earlier place
    EXPECT_EQ(got[1].id, EVENT_MOUSEMOVE);
    EXPECT_EQ(got[2].source, kTimerB);
    EXPECT_EQ(got[3].id, EVENT_GADGETPAINT);
    EXPECT_EQ(got[4].id, EVENT_GADGETPAINT);

    // Once taken, the next tick of A is queued afresh.
    EXPECT_TRUE(q.Post(makeEvent(EVENT_TIMERTICK, kTimerA)));
    EXPECT_EQ(q.Count(), 1);
}

TEST_F(Events, FullQueueDropsNewEventsAndKeepsOrder) {
    platform::EventQueue q;
    // Wrap the ring once so the oldest event is not at slot 0.
    for (int i = 0; i < 100; ++i) q.Post(makeEvent(EVENT_MOUSEMOVE, nullptr, -1));
    drain(q);

    EXPECT_TRUE(q.Post(makeEvent(EVENT_TIMERTICK, kTimerA, 0)));
    for (int i = 1; i < platform::EventQueue::kCapacity; ++i)
        EXPECT_TRUE(q.Post(makeEvent(EVENT_MOUSEMOVE, nullptr, i)));
    EXPECT_FALSE(q.Post(makeEvent(EVENT_MOUSEMOVE, nullptr, 999)));
    EXPECT_FALSE(q.Post(makeEvent(EVENT_TIMERTICK, kTimerB, 999)));
    // A tick that merges into a waiting one needs no room.
    EXPECT_TRUE(q.Post(makeEvent(EVENT_TIMERTICK, kTimerA, 7)));
    EXPECT_EQ(q.Count(), platform::EventQueue::kCapacity);

    std::vector<Event> got = drain(q);
    ASSERT_EQ(int(got.size()), platform::EventQueue::kCapacity);
    EXPECT_EQ(got[0].data, 7);
    for (int i = 1; i < platform::EventQueue::kCapacity; ++i) ASSERT_EQ(got[i].data, i);
}

TEST_F(Events, TimerKeepsItsPeriodAndSkipsMissedTicks) {
    struct Case {
        double hertz;
        int period;
    };
    for (Case c : {Case{60.0, 16}, Case{30.0, 33}, Case{1000.0, 1}, Case{3000.0, 1}}) {
        platform::TickClock clock;
        clock.Start(c.hertz, 1000);
        EXPECT_EQ(clock.Period(), c.period) << c.hertz;
        EXPECT_FALSE(clock.Due(1000 + c.period - 1));
        EXPECT_TRUE(clock.Due(1000 + c.period));
    }

    platform::TickClock clock;
    clock.Start(60.0, 0);
    // On time or a little late: the rhythm of 16 ms holds.
    clock.Fired(17);
    EXPECT_EQ(clock.Next(), 32u);
    // A frame that took 100 ms: one tick, then one period from now, no catch-up burst.
    clock.Fired(132);
    EXPECT_EQ(clock.Next(), 148u);
    EXPECT_EQ(clock.Until(140), 8);
    EXPECT_EQ(clock.Until(200), 0);
    clock.Start(0.0, 0);
    EXPECT_EQ(clock.Until(200), -1);
}

TEST_F(Events, EachTickBecomesOneRepaint) {
    StartTimer(60.0);
    std::vector<uint64_t> tick_times;
    int paints = 0;
    // The main loop: a tick asks for a repaint, the repaint is a frame.
    while (paints < 3) {
        AwaitEvent();
        if (CurrentEventId() == EVENT_TIMERTICK) {
            tick_times.push_back(scripted::now_ms());
            RequestRepaint(canvas);
        } else if (CurrentEventId() == EVENT_GADGETPAINT) {
            EXPECT_EQ(CurrentEvent().source, canvas);
            ++paints;
        }
    }
    EXPECT_EQ(tick_times, (std::vector<uint64_t>{16, 32, 48}));
}

TEST_F(Events, RequestRepaintQueuesOnePaintBeforeReturning) {
    // No timer: only the repaint can arrive, and exactly one.
    RequestRepaint(canvas);
    AwaitEvent();
    EXPECT_EQ(CurrentEventId(), EVENT_GADGETPAINT);
    EXPECT_EQ(CurrentEvent().source, canvas);
    EXPECT_THROW(AwaitEvent(), scripted::Stalled);
}

TEST_F(Events, IdleHookInputArrivesBeforeTheNextTick) {
    StartTimer(60.0);
    scripted::on_idle = [] { scripted::SetPointer(100, 50); };
    AwaitEvent();
    EXPECT_EQ(CurrentEventId(), EVENT_MOUSEMOVE);
    EXPECT_EQ(CurrentEvent().x, 100);
    EXPECT_EQ(CurrentEvent().y, 50);
    AwaitEvent();
    EXPECT_EQ(CurrentEventId(), EVENT_TIMERTICK);
    EXPECT_EQ(scripted::now_ms(), 16u);
}

TEST_F(Events, PauseEndsOnAKeyWhichIsUsedUp) {
    scripted::TapKey(KEY_SPACE);  // pressed before the pause: forgotten by it
    int idle = 0;
    scripted::on_idle = [&] {
        if (++idle == 3) scripted::TapKey(KEY_ESCAPE);
    };
    WaitAnyKey();
    EXPECT_EQ(idle, 3);
    // The Escape that ended the pause does not quit the next frame.
    EXPECT_EQ(KeyPresses(KEY_ESCAPE), 0);
    EXPECT_EQ(KeyPresses(KEY_SPACE), 0);
}

TEST_F(Events, ClosingAPausedGameEndsThePauseAndQuits) {
    scripted::on_idle = [] { scripted::CloseWindow(); };
    WaitAnyKey();
    AwaitEvent();
    EXPECT_EQ(CurrentEventId(), EVENT_WINDOWCLOSE);
    EXPECT_EQ(CurrentEvent().source, window);
}

TEST_F(Events, PauseWithNothingToEndItGivesUp) {
    int idle = 0;
    scripted::on_idle = [&] { ++idle; };
    WaitAnyKey();
    EXPECT_EQ(idle, 10000);
    scripted::on_idle = nullptr;
    WaitAnyKey();  // no hook: nothing could ever press a key
}

TEST_F(Events, ExitIsCountedAndThrowsOnlyWhenAsked) {
    EXPECT_THROW(ExitProgram(), scripted::ExitRequested);
    scripted::SetThrowOnExit(false);
    ExitProgram();
    EXPECT_EQ(scripted::exit_requests(), 2);
    scripted::Install(false);
    EXPECT_EQ(scripted::exit_requests(), 0);
}

TEST_F(Events, WindowIsCentredWithTheCanvasInTheMiddle) {
    EXPECT_EQ(ClientWidth(window), 680);
    EXPECT_EQ(ClientHeight(window), 520);
    EXPECT_EQ(GadgetWidth(DesktopGadget()), 1024);
    EXPECT_NE(CanvasGraphics(canvas), nullptr);
    recentre();
    EXPECT_EQ(GadgetWidth(canvas), 640);
    EXPECT_EQ(GadgetHeight(canvas), 480);
    // No real window: nothing to present into.
    EXPECT_FALSE(platform::CanvasPresentRect().has_window);
}

TEST_F(Input, PressesAreCountedOnceAndTakenByTheQuery) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int key_presses;  // KeyPresses(P) right after
        bool key_held;
    };
    const Step steps[] = {
        {"two taps", [] { scripted::TapKey(KEY_P), scripted::TapKey(KEY_P); }, 2, false},
        {"nothing since the last query", [] {}, 0, false},
        {"held down", [] { scripted::HoldKey(KEY_P, true); }, 1, true},
        {"auto-repeat while held", [] { scripted::TapKey(KEY_P); }, 0, false},
        {"down again after the release", [] { scripted::HoldKey(KEY_P, true); }, 1, true},
        {"focus lost while held",
         [] {
             scripted::HoldKey(KEY_R, true);
             scripted::LoseFocus();
         },
         0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(KeyPresses(KEY_P), s.key_presses);
        EXPECT_EQ(KeyHeld(KEY_P), s.key_held);
    }
    EXPECT_FALSE(KeyHeld(KEY_R));
    EXPECT_EQ(KeyPresses(KEY_R), 0);

    // Auto-repeat as the system reports it: a second down without an up.
    platform::InputState in;
    in.KeyDown(KEY_SPACE);
    in.KeyDown(KEY_SPACE);
    in.KeyDown(KEY_SPACE);
    EXPECT_EQ(in.TakeKeyPresses(KEY_SPACE), 1);
    EXPECT_TRUE(in.KeyHeld(KEY_SPACE));
}

// P and the key that ends its pause can arrive in one frame; only the order
// of the presses tells the key that ends it from one that came before P.
TEST(InputOrder, OnlyKeysPressedAfterTheTakenOneCount) {
    platform::InputState in;
    in.KeyDown(KEY_R);  // before P, still held
    in.KeyDown(KEY_P);
    EXPECT_EQ(in.KeyPressedAfterTaken(KEY_M), KEY_P);  // nothing taken yet
    EXPECT_EQ(in.TakeKeyPresses(KEY_P), 1);
    EXPECT_EQ(in.KeyPressedAfterTaken(KEY_M), -1);
    in.KeyDown(KEY_R);  // auto-repeat of the earlier key: no new press
    in.KeyDown(KEY_M);  // the exception
    EXPECT_EQ(in.KeyPressedAfterTaken(KEY_M), -1);
    in.KeyDown(KEY_SPACE);
    EXPECT_EQ(in.KeyPressedAfterTaken(KEY_M), KEY_SPACE);
    // Taking a key that was not pressed moves nothing.
    EXPECT_EQ(in.TakeKeyPresses(KEY_F), 0);
    EXPECT_EQ(in.KeyPressedAfterTaken(KEY_M), KEY_SPACE);
    EXPECT_EQ(in.TakeKeyPresses(KEY_SPACE), 1);
    EXPECT_EQ(in.KeyPressedAfterTaken(KEY_M), -1);  // R's press is still the one before P
    in.KeyUp(KEY_R);
    in.KeyDown(KEY_R);  // released and pressed again: a new press
    EXPECT_EQ(in.KeyPressedAfterTaken(KEY_M), KEY_R);
}

TEST_F(Input, ButtonsAreHeldAndCountedUntilFocusIsLost) {
    scripted::SetPointer(300, 200);
    scripted::SetButton(MOUSE_LEFT, true);
    scripted::SetButton(MOUSE_LEFT, true);  // still the same press
    scripted::SetButton(MOUSE_RIGHT, true);
    scripted::SetButton(MOUSE_RIGHT, false);
    EXPECT_TRUE(ButtonHeld(MOUSE_LEFT));
    EXPECT_FALSE(ButtonHeld(MOUSE_RIGHT));
    EXPECT_EQ(ButtonPresses(MOUSE_LEFT), 1);
    EXPECT_EQ(ButtonPresses(MOUSE_LEFT), 0);
    EXPECT_EQ(ButtonPresses(MOUSE_RIGHT), 1);

    scripted::SetButton(MOUSE_RIGHT, true);
    scripted::TapKey(KEY_ESCAPE);
    scripted::LoseFocus();
    EXPECT_FALSE(ButtonHeld(MOUSE_LEFT));  // the magnet lets go
    EXPECT_FALSE(ButtonHeld(MOUSE_RIGHT));
    EXPECT_EQ(ButtonPresses(MOUSE_RIGHT), 0);
    EXPECT_EQ(KeyPresses(KEY_ESCAPE), 0);
    EXPECT_EQ(PointerX(), 300);  // the pointer stays where it was
    EXPECT_EQ(PointerY(), 200);

    // The events the game ignores still arrive, in order, with the pointer.
    std::vector<int> ids;
    while (PostEvent(Event{}), AwaitEvent(), CurrentEventId() != 0) {
        ids.push_back(CurrentEventId());
        if (CurrentEventId() == EVENT_MOUSEDOWN) {
            EXPECT_EQ(CurrentEvent().x, 300);
            EXPECT_EQ(CurrentEvent().source, canvas);
        }
    }
    EXPECT_EQ(ids, (std::vector<int>{EVENT_MOUSEMOVE, EVENT_MOUSEDOWN, EVENT_MOUSEDOWN,
                                     EVENT_MOUSEUP, EVENT_MOUSEDOWN, EVENT_KEYDOWN, EVENT_KEYUP}));
}

TEST_F(Input, PointerCorrectionLandsOnTheCanvasPixelAimedAt) {
    // The frame puts the pointer back at canvas (x, y) with
    // MoveMouse(cx + x, cy + y); the next frame must read exactly (x, y),
    // whatever the window size, and in fullscreen too.
    struct Case {
        int client_w, client_h;
        bool fullscreen;
        int cx, cy;         // expected canvas offset
        bool whole = true;  // the window kept to whole scales
    };
    const Case cases[] = {
        {680, 520, false, 20, 20},
        {1000, 700, false, 180, 110},
        {500, 300, false, 80, 0},     // smaller than the canvas: all of it, scaled by 300 / 480
        {680, 520, true, 0, 0},       // 1024 x 768 desktop: scale 1.6, client 640 x 480
        {1360, 1040, false, 20, 20},  // x2: the game sees 680 x 520
        {2040, 1560, false, 20, 20},  // x3
        {1300, 1000, false, 5, 10},   // x2 with less margin
        {1925, 1443, false, 0, 0},    // x3 with a few real pixels over
        // Fitted, the default: scaled by the client's height, the game sees 480 rows.
        {1000, 700, false, 22, 0, false},
        {1366, 740, false, 123, 0, false},
        {1020, 741, false, 10, 0, false},
        {1600, 870, false, 121, 0, false},
        {1360, 1040, false, 20, 20, false},  // the opening frame: x2 as it opened
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.client_w << "x" << c.client_h << (c.fullscreen ? " fullscreen" : "")
                     << (c.whole ? " whole" : " fitted"));
        SetWholeScaleWindow(c.whole);
        scripted::ResizeClient(c.client_w, c.client_h);
        SetFullscreen(window, c.fullscreen);
        EXPECT_EQ(IsFullscreen(window), c.fullscreen);
        recentre();
        int cx = ClientWidth(window) / 2 - 320, cy = ClientHeight(window) / 2 - 240;
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
        for (auto [x, y] : {std::pair{596, 430}, std::pair{6, 280}, std::pair{-50, 700}}) {
            MoveMouse(cx + x, cy + y);
            EXPECT_EQ(PointerX(), x);
            EXPECT_EQ(PointerY(), y);
        }
        SetFullscreen(window, false);
    }
}

TEST_F(Input, CanvasKeepsItsEdgesUntilTheFrameRecentresIt) {
    SetWholeScaleWindow(true);  // client pixels stay real pixels at 780 x 620
    recentre();
    scripted::ResizeClient(780, 620);
    // Between the resize and the next frame the canvas follows its layout...
    EXPECT_EQ(GadgetWidth(canvas), 740);
    EXPECT_EQ(GadgetHeight(canvas), 580);
    // ...and the frame puts it back to 640 x 480 in the middle.
    recentre();
    EXPECT_EQ(GadgetWidth(canvas), 640);
    MoveMouse(70 + 100, 70 + 100);
    EXPECT_EQ(PointerX(), 100);
}

TEST(InputMapping, FullscreenShowsTheGameAVirtualClientArea) {
    struct Case {
        int real_w, real_h;
        int client_w, client_h;
    };
    const Case cases[] = {
        {640, 480, 640, 480},   {1280, 960, 640, 480},  {1920, 1080, 852, 480},
        {1280, 1024, 640, 512}, {1366, 768, 852, 480},  {3840, 2160, 852, 480},
        {1024, 768, 640, 480},  {480, 640, 640, 852},   {1, 1, 640, 640},
        {2560, 1440, 852, 480}, {2560, 1600, 768, 480}, {1680, 1050, 768, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.real_w << "x" << c.real_h);
        platform::ClientView v = platform::FullscreenView(c.real_w, c.real_h);
        EXPECT_EQ(v.client_w, c.client_w);
        EXPECT_EQ(v.client_h, c.client_h);
        // On a screen at least the canvas's size every client pixel survives
        // the trip to the real screen and back.
        if (c.real_w >= 640 && c.real_h >= 480) {
            for (int p = -700; p <= 1000; ++p) {
                ASSERT_EQ(platform::ClientX(v, platform::RealX(v, p)), p) << p;
                ASSERT_EQ(platform::ClientY(v, platform::RealY(v, p)), p) << p;
            }
        }
        // The canvas centred the game's way fills the screen's height or width.
        int cx = v.client_w / 2 - 320, cy = v.client_h / 2 - 240;
        platform::PresentRect r;
        r.drawable_w = c.real_w;
        r.drawable_h = c.real_h;
        platform::PlaceCanvas(v, c.real_w, c.real_h, cx, cy, 640, 480, &r);
        EXPECT_TRUE(r.w == c.real_w || r.h == c.real_h);
        EXPECT_LE(r.x + r.w, c.real_w);
        EXPECT_LE(r.y + r.h, c.real_h);
        // Centred to the real pixel: the margins differ by one at most.
        EXPECT_LE(std::abs(c.real_w - r.w - 2 * r.x), 1);
        EXPECT_LE(std::abs(c.real_h - r.h - 2 * r.y), 1);
        if (c.real_w == 2560 && c.real_h == 1440) {
            EXPECT_EQ(r.x, 320);
            EXPECT_EQ(r.x + r.w - 1, 2239);
        }
    }
}

TEST(InputMapping, WindowShowsTheCanvasAtTheLargestWholeScaleThatFits) {
    struct Case {
        int real_w, real_h;
        int scale;
    };
    const Case cases[] = {
        {680, 520, 1},   {1279, 1000, 1}, {1300, 959, 1},  {1280, 960, 2},  {1360, 1040, 2},
        {2560, 1400, 2}, {1920, 1440, 3}, {3840, 2160, 4}, {5760, 4320, 9}, {1920, 1050, 2},
        {2560, 1440, 3}, {1919, 1439, 2}, {2558, 1383, 2}, {3840, 2100, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.real_w << "x" << c.real_h);
        platform::ClientView v = platform::ScaledView(c.real_w, c.real_h);
        EXPECT_EQ(platform::WholeScale(c.real_w, c.real_h), c.scale);
        EXPECT_EQ(v.num, c.scale);
        EXPECT_EQ(v.den, 1);
        // Every real pixel of the window belongs to exactly one client pixel,
        // k x k real pixels to each.
        for (int x = 0; x < c.real_w; ++x) {
            int p = platform::ClientX(v, x);
            ASSERT_EQ(p, (x - v.off_x) >= 0 ? (x - v.off_x) / c.scale : -1) << x;
            ASSERT_EQ(platform::ClientX(v, platform::RealX(v, p)), p) << x;
        }
        // The canvas centred the game's way is drawn at k times its size,
        // whole, and centred to within a client pixel.
        int cx = v.client_w / 2 - 320, cy = v.client_h / 2 - 240;
        platform::PresentRect r;
        r.drawable_w = c.real_w;
        r.drawable_h = c.real_h;
        platform::PlaceCanvas(v, c.real_w, c.real_h, cx, cy, 640, 480, &r);
        EXPECT_EQ(r.w, 640 * c.scale);
        EXPECT_EQ(r.h, 480 * c.scale);
        if (c.real_w >= 640 && c.real_h >= 480) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            // Margins equal, or one real pixel apart on an odd leftover.
            EXPECT_LE(std::abs(c.real_w - r.w - 2 * r.x), 1);
            EXPECT_LE(std::abs(c.real_h - r.h - 2 * r.y), 1);
        }
    }
}

namespace {
// Where a window of real_w x real_h pixels (its drawable as large) shows the
// canvas the game centres in its client area v.
platform::PresentRect centredCanvas(const platform::ClientView& v, int real_w, int real_h) {
    platform::PresentRect r;
    r.drawable_w = real_w;
    r.drawable_h = real_h;
    platform::PlaceCanvas(v, real_w, real_h, v.client_w / 2 - 320, v.client_h / 2 - 240, 640, 480,
                          &r);
    return r;
}
}  // namespace

TEST(InputMapping, AWindowFillsAsFullscreenDoesAndThePointerLandsWhereDrawn) {
    // Maximised laptop windows, a sway tile, narrow and portrait tiles, a 4K
    // maximised window, just past the opening frame: the fitted picture
    // fills the tighter side, centred to the real pixel, and every real
    // pixel of it reads as the canvas unit drawn under it.
    const int sizes[][2] = {{1366, 740},  {1600, 870}, {1020, 741},  {508, 741},   {1280, 772},
                            {1440, 872},  {1536, 836}, {1920, 1050}, {2560, 1050}, {3840, 2130},
                            {1080, 1890}, {681, 521},  {1361, 1041}, {300, 200}};
    for (const auto& size : sizes) {
        const int real_w = size[0], real_h = size[1];
        SCOPED_TRACE(testing::Message() << real_w << "x" << real_h);
        const platform::ClientView v = platform::FittedView(real_w, real_h);
        const int cx = v.client_w / 2 - 320, cy = v.client_h / 2 - 240;
        const platform::PresentRect r = centredCanvas(v, real_w, real_h);
        EXPECT_TRUE(r.w >= real_w - 1 || r.h >= real_h - 1) << r.w << "x" << r.h;
        EXPECT_LE(r.x + r.w, real_w);
        EXPECT_LE(r.y + r.h, real_h);
        EXPECT_LE(std::abs(real_w - r.w - 2 * r.x), 1);
        EXPECT_LE(std::abs(real_h - r.h - 2 * r.y), 1);
        EXPECT_LE(std::abs(r.w * 480 - r.h * 640), 640) << r.w << "x" << r.h;  // 4:3, to a pixel
        // The picture stretches the canvas over r: unit u covers real
        // [r.x + u r.w / 640, r.x + (u + 1) r.w / 640). The unit a pointer
        // pixel reads as is drawn on that very pixel, wholly or in part.
        auto shows = [](int pixel, int unit, int start, int extent, int units) {
            const double a = start + double(unit) * extent / units;
            const double b = start + double(unit + 1) * extent / units;
            return a < pixel + 1 && b > pixel;
        };
        for (int x = r.x; x < r.x + r.w; ++x)
            ASSERT_TRUE(shows(x, platform::ClientX(v, x) - cx, r.x, r.w, 640)) << x;
        for (int y = r.y; y < r.y + r.h; ++y)
            ASSERT_TRUE(shows(y, platform::ClientY(v, y) - cy, r.y, r.h, 480)) << y;
        // A warp to a unit lands on a real pixel that reads back as it.
        if (real_w >= 640 && real_h >= 480)
            for (int p = 0; p < 640; ++p)
                ASSERT_EQ(platform::ClientX(v, platform::RealX(v, cx + p)), cx + p);
    }
}

TEST(InputMapping, AWindowAtItsOpeningFrameKeepsTheWholeScalePicture) {
    // Up to 680k x 520k across or down, the fitted window shows exactly the
    // whole-scale picture and its margin, as it opened.
    const int sizes[][2] = {{680, 520},  {1360, 1040}, {2040, 1560}, {680, 900},
                            {1400, 520}, {1366, 1040}, {640, 480},   {700, 520}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        const platform::ClientView f = platform::FittedView(size[0], size[1]);
        const platform::ClientView w = platform::ScaledView(size[0], size[1]);
        EXPECT_EQ(f.den, 1);
        EXPECT_EQ(f.num, w.num);
        EXPECT_EQ(f.client_w, w.client_w);
        EXPECT_EQ(f.client_h, w.client_h);
        EXPECT_EQ(f.off_x, w.off_x);
        EXPECT_EQ(f.off_y, w.off_y);
    }
}

TEST(InputMapping, AWindowSmallerThanTheCanvasShowsAllOfItScaledDown) {
    // A narrow tile of a tiling compositor, a window shrunk without a window
    // manager, just under the canvas either way: the whole canvas, no
    // cut-out, as large as fits, centred, each client pixel mapping back.
    const int sizes[][2] = {{508, 741}, {300, 200}, {500, 300}, {639, 520}, {680, 479}, {1, 1}};
    for (const auto& size : sizes) {
        const int real_w = size[0], real_h = size[1];
        SCOPED_TRACE(testing::Message() << real_w << "x" << real_h);
        const platform::ClientView v = platform::ScaledView(real_w, real_h);
        const platform::PresentRect r = centredCanvas(v, real_w, real_h);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, real_w);
        EXPECT_LE(r.y + r.h, real_h);
        // It fills the window's tighter side, within the rounding of a pixel.
        EXPECT_TRUE(r.w >= real_w - 1 || r.h >= real_h - 1) << r.w << "x" << r.h;
        EXPECT_LE(std::abs(real_w - r.w - 2 * r.x), 1);
        EXPECT_LE(std::abs(real_h - r.h - 2 * r.y), 1);
        for (int x = 0; x < real_w; ++x) {
            const int p = platform::ClientX(v, x);
            ASSERT_EQ(platform::ClientX(v, platform::RealX(v, p)), p) << x;
        }
    }
}

TEST(InputMapping, EverySizeCentresTheCanvasToTheRealPixel) {
    // Every window and screen size from the canvas's up to 4K, both ways of
    // showing it: the canvas the game centres has margins at most one real
    // pixel apart, and each client pixel it holds maps back to itself.
    for (int w = 640; w <= 3840; w += 7)
        for (int h = 480; h <= 2160; h += 13)
            for (int full : {0, 1, 2}) {  // whole scales, fullscreen, fitted window
                const platform::ClientView v = full == 1   ? platform::FullscreenView(w, h)
                                               : full == 2 ? platform::FittedView(w, h)
                                                           : platform::ScaledView(w, h);
                const int cx = v.client_w / 2 - 320, cy = v.client_h / 2 - 240;
                platform::PresentRect r;
                r.drawable_w = w;
                r.drawable_h = h;
                platform::PlaceCanvas(v, w, h, cx, cy, 640, 480, &r);
                ASSERT_LE(std::abs(w - r.w - 2 * r.x), 1) << w << "x" << h << " full " << full;
                ASSERT_LE(std::abs(h - r.h - 2 * r.y), 1) << w << "x" << h << " full " << full;
                for (int p : {0, 1, 319, 639})
                    ASSERT_EQ(platform::ClientX(v, platform::RealX(v, cx + p)), cx + p)
                        << w << "x" << h;
                // The canvas's first real column maps to its first unit.
                ASSERT_EQ(platform::ClientX(v, r.x), cx) << w << "x" << h << " full " << full;
                ASSERT_EQ(platform::ClientY(v, r.y), cy) << w << "x" << h << " full " << full;
            }
}

TEST(WindowStart, OpensAsLargeAsTheDisplayHoldsWithRoomToSpare) {
    struct Case {
        int usable_w, usable_h;
        int scale;
    };
    const Case cases[] = {
        {1920, 1080, 1}, {1920, 1053, 1}, {2560, 1440, 2}, {2560, 1600, 2}, {3840, 2160, 3},
        {1366, 768, 1},  {800, 600, 1},   {640, 480, 1},   {7680, 4320, 8}, {30000, 20000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usable_w << "x" << c.usable_h);
        int k = platform::StartScale(c.usable_w, c.usable_h);
        EXPECT_EQ(k, c.scale);
        if (k > 1) {
            // Room to spare: the window leaves part of the display free.
            EXPECT_LT(680 * k, c.usable_w);
            EXPECT_LT(520 * k + 60, c.usable_h);
        }
    }
}

TEST(InputMapping, HighDensityWindowShowsTheCanvasSharpAndInPlace) {
    platform::ClientView v = platform::WindowedView(680, 520);
    platform::PresentRect r;
    r.drawable_w = 1360;
    r.drawable_h = 1040;
    platform::PlaceCanvas(v, 680, 520, 20, 20, 640, 480, &r);
    EXPECT_EQ(r.x, 40);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.w, 1280);
    EXPECT_EQ(r.h, 960);
    // A client narrower than the canvas: the canvas starts left of the window.
    r.drawable_w = 1000;
    platform::PlaceCanvas(platform::WindowedView(500, 520), 500, 520, -70, 20, 640, 480, &r);
    EXPECT_EQ(r.x, -140);
    EXPECT_EQ(r.w, 1280);
}

TEST(WindowPresent, CanvasLandsCentredInTheRealOpenGLWindow) {
    NEED_OPENGL();
    scripted::Install(true);
    StartPlatform();
    Gadget* window =
        OpenWindow("Kelvorin", 0, 0, 680, 520, nullptr,
                   WINDOW_TITLEBAR | WINDOW_RESIZABLE | WINDOW_CLIENTCOORDS | WINDOW_CENTER);
    Gadget* canvas = AddCanvas(20, 20, 640, 480, window, 0);
    SetBackdropColor(window, 0, 0, 0);
    struct Case {
        int client_w, client_h;
        bool fullscreen, whole;  // whole: the window kept to whole scales
        int x, y, w, h;          // canvas in drawable pixels
    };
    const Case cases[] = {
        {680, 520, false, true, 20, 20, 640, 480},
        {1000, 700, false, true, 180, 110, 640, 480},
        {600, 400, false, true, 34, 0, 533,
         400},  // smaller than the canvas: scaled down to fit, centred
        // Room for a whole multiple of the canvas: it grows by it, centred.
        {1360, 1040, false, true, 40, 40, 1280, 960},
        {1300, 1000, false, true, 10, 20, 1280, 960},
        {1919, 1439, false, true, 319, 239, 1280, 960},  // a pixel short of x3
        {1920, 1050, false, true, 320, 45, 1280, 960},   // maximised on 1920 x 1080 under a panel
        {1920, 1440, false, true, 0, 0, 1920, 1440},
        {680, 520, true, true, 0, 0, 1024, 768},  // the scripted desktop: scale 1.6
        // Fitted, the default: as large as the client holds, up to the opening frame whole.
        {680, 520, false, false, 20, 20, 640, 480},
        {1360, 1040, false, false, 40, 40, 1280, 960},
        {1000, 700, false, false, 34, 0, 933, 700},
        {1366, 740, false, false, 190, 0, 987, 740},
        {1920, 1050, false, false, 260, 0, 1400, 1050},
        {600, 400, false, false, 34, 0, 533, 400},
        {680, 520, true, false, 0, 0, 1024, 768},
    };
    // The game's layout: the canvas keeps all four edges, so a resize
    // stretches it until a frame centres it again.
    SetLayout(canvas, 1, 1, 1, 1);
    for (const Case& c : cases)
        for (bool frame : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.client_w << "x" << c.client_h << (c.fullscreen ? " fullscreen" : "")
                         << (c.whole ? " whole" : " fitted")
                         << (frame ? " after a frame" : " in a pause"));
            SetWholeScaleWindow(c.whole);
            scripted::ResizeClient(680, 520);
            SetShape(canvas, 20, 20, 640, 480);
            scripted::ResizeClient(c.client_w, c.client_h);
            SetFullscreen(window, c.fullscreen);
            if (frame)
                SetShape(canvas, ClientWidth(window) / 2 - 320, ClientHeight(window) / 2 - 240, 640,
                         480);
            platform::PresentRect r = platform::CanvasPresentRect();
            ASSERT_TRUE(r.has_window);
            // A real window without high-density scaling: the drawable is the client area.
            EXPECT_EQ(r.drawable_w, c.fullscreen ? 1024 : c.client_w);
            EXPECT_EQ(r.drawable_h, c.fullscreen ? 768 : c.client_h);
            EXPECT_EQ(r.x, c.x);
            EXPECT_EQ(r.y, c.y);
            EXPECT_EQ(r.w, c.w);
            EXPECT_EQ(r.h, c.h);
            SetFullscreen(window, false);
        }
    scripted::Install(false);  // closes the window; later tests stay headless
}

TEST(WindowPresent, LayersPaintOverTheGLCanvasInPausesAndNeverIntoIt) {
    NEED_OPENGL();
    scripted::Install(true);
    StartPlatform();
    Gadget* window =
        OpenWindow("Kelvorin", 0, 0, 680, 520, nullptr,
                   WINDOW_TITLEBAR | WINDOW_RESIZABLE | WINDOW_CLIENTCOORDS | WINDOW_CENTER);
    Gadget* canvas = AddCanvas(20, 20, 640, 480, window, 0);
    canvas->graphics = platform::NewTargetFor(OpenGLDrawDriver(), 640, 480);
    Graphics* saved = CurrentGraphics();
    SetGraphics(CanvasGraphics(canvas));
    Pixmap picture;
    picture.width = 640;
    picture.height = 480;
    picture.pixels.resize(640 * 480);
    uint32_t state = 99;
    for (uint32_t& c : picture.pixels)
        c = 0xFF000000u | ((state = state * 1664525u + 1013904223u) >> 8);
    DrawPixmap(picture, 0, 0);
    // A layer that covers the picture while paused, as a pause note would.
    const int layer = AddPresentLayer([] {
        if (GamePaused()) OverlayShade({0, 0, 0, 1.0f});
    });
    std::vector<OverlayCall> overlay;
    SetOverlayRecorder(&overlay);
    Flip(0);
    EXPECT_EQ(overlay.size(), 1u);  // presented, nothing painted
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind == 1 ? "P" : "focus");
        overlay.clear();
        std::vector<OverlayCall> shown;
        scripted::on_idle = [&] {
            shown = overlay;
            if (kind == 1) {
                scripted::TapKey('A');
            } else {
                scripted::GainFocus();
                scripted::Tap(MOUSE_LEFT);
            }
        };
        if (kind == 1) {
            WaitAnyKey();
        } else {
            scripted::LoseFocus();
            PauseWhileAway();
        }
        scripted::on_idle = nullptr;
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].kind, OverlayCall::Present);
        EXPECT_EQ(shown[1].kind, OverlayCall::Shade);
        EXPECT_EQ(GrabPixmap(0, 0, 640, 480)->pixels, picture.pixels);
    }
    SetOverlayRecorder(nullptr);
    RemovePresentLayer(layer);
    SetGraphics(saved);
    scripted::Install(false);
}

TEST(Embedded, NamesFindTheirBytesInRegistrationOrder) {
    static const unsigned char first[] = {1, 2, 3}, second[] = {4, 5}, again[] = {6};
    RegisterEmbedded("test\\first.png", first, sizeof first);
    RegisterEmbedded("test\\second.png", second, sizeof second);
    RegisterEmbedded("test\\first.png", again, sizeof again);  // new bytes, same place

    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(FindEmbedded("test\\first.png", &bytes, &size));
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(size, 1u);
    ASSERT_TRUE(FindEmbedded("test\\second.png", &bytes, &size));
    EXPECT_EQ(bytes, second);
    EXPECT_FALSE(
        FindEmbedded("test/first.png", &bytes, &size));  // the backslash is part of the name

    std::vector<std::string> names = EmbeddedNames();
    auto at = [&](const char* n) {
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    EXPECT_LT(at("test\\first.png"), at("test\\second.png"));
    EXPECT_LT(at("test\\second.png"), std::ptrdiff_t(names.size()));
    EXPECT_EQ(std::count(names.begin(), names.end(), "test\\first.png"), 1);
}
