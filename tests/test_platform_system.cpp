// The event queue, the timer, polled input and the window mapping, run
// through the scripted platform as the game and the simulator use it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/event_queue.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "platform/tick_clock.h"
#include "platform/window_geometry.h"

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

// The start-up steps of the game that concern the window: the centred
// window with its canvas and the 60 Hz timer.
class ScriptedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::Install(false);
        StartPlatform();
        Gadget* desktop = DesktopGadget();
        window = OpenWindow("Kelvorin", GadgetWidth(desktop) / 2 - 320, GadgetHeight(desktop) / 2 - 240,
                            680, 520, nullptr,
                            WINDOW_TITLEBAR | WINDOW_RESIZABLE | WINDOW_CLIENTCOORDS | WINDOW_CENTER);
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
