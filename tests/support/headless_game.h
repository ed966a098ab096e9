#pragma once
// The real game on the scripted platform and the headless drawing layer,
// with every medium loaded: brought up once per process, for tests and
// benchmarks alike.
#include "core/media.h"
#include "platform/graphics.h"
#include "platform/scripted.h"
#include "platform/system.h"

inline void bringUpHeadlessGame() {
    static const bool up = [] {
        scripted::Install(false);
        PinDrawDriver(HeadlessDrawDriver());
        SelectDrawDriver(HeadlessDrawDriver(), 2);
        OpenGraphics(0, 0, 0, 60, 2);
        SetAutoCentre(true);
        registerMedia();
        loadMedia();
        return true;
    }();
    (void)up;
}
