#include "core/still_screen.h"

#include "platform/system.h"

namespace {
constexpr int kRestAfterTicks = 180;
constexpr int kRestEvery = 5;
int quiet_ticks = 0, rest_tick = 0;
}  // namespace

void wakeStillScreen() { quiet_ticks = 0; }

void noteStillScreenEvent(int event_id) {
    switch (event_id) {
    case EVENT_KEYDOWN:
    case EVENT_KEYUP:
    case EVENT_MOUSEDOWN:
    case EVENT_MOUSEUP:
    case EVENT_MOUSEMOVE:
        wakeStillScreen();
        break;
    default:
        break;
    }
}

bool stillScreenDrawsOnTick() {
    if (quiet_ticks < kRestAfterTicks) {
        ++quiet_ticks;
        rest_tick = 0;
        return true;
    }
    return ++rest_tick % kRestEvery == 0;
}
