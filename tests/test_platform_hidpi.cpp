// A window on a scaled output: the drawable holds more pixels than the
// window, and the scale the canvas is shown at (which the canvas resolution
// follows on a GPU) counts them; the pointer hold follows the frames that play;
// the reports of the platform's own pointer warps are told from the mouse.
#include <gtest/gtest.h>

#include <memory>

#include "platform/system.h"
#include "window/display_link.h"
#include "window/system_backend.h"
#include "window/window_link.h"

namespace {

// A window of a given logical size whose drawable is density times larger.
class DenseBackend final : public platform::SystemBackend {
public:
    DenseBackend(int w, int h, int density) : w_(w), h_(h), density_(density) {}
    void Start() override {}
    void SetAppTitle(const std::string&) override {}
    void DesktopSize(int* w, int* h) override {
        *w = 4096;
        *h = 3072;
    }
    void CreateWindow(Gadget*) override {}
    void RealClientSize(Gadget*, int* w, int* h) override {
        *w = w_;
        *h = h_;
    }
    void BorderSize(Gadget*, int* ew, int* eh) override { *ew = *eh = 0; }
    void ResizeWindow(Gadget*, int, int) override {}
    void SetFullscreen(Gadget*, bool) override {}
    uint64_t NowMs() override { return 0; }
    void Pump() override {}
    void WaitForEvent() override {}
    void WaitAnyKey() override {}
    void WaitForReturn() override {}
    void WarpPointer(Gadget*, int, int) override {}
    void SetMouseVisible(bool) override {}
    void Exit() override {}
    bool DrawableSize(Gadget*, int* w, int* h) override {
        *w = w_ * density_;
        *h = h_ * density_;
        return true;
    }

private:
    int w_, h_, density_;
};

struct Shown {
    int w, h, density;
    bool fullscreen, whole;  // whole: the window kept to whole scales
    float scale;             // canvas pixels to drawable pixels
};

TEST(HighDensity, TheShownScaleCountsTheDrawablesPixels) {
    const Shown cases[] = {
        {1020, 741, 1, false, true, 1.0f},   // a plain window on a plain output
        {1020, 741, 2, false, true, 2.0f},   // the same window on a 200 % output
        {1360, 1040, 1, false, true, 2.0f},  // a window twice the canvas
        {1360, 1040, 2, false, true, 4.0f},  // ... on a 200 % output
        {1024, 768, 2, true, true, 3.2f},    // fullscreen on a 200 % output
        {1020, 741, 3, false, true, 3.0f},   // 300 %
        // Fitted, the default: as large as the window holds.
        {1020, 741, 1, false, false, 741.0f / 480.0f},
        {1020, 741, 2, false, false, 2.0f * 741.0f / 480.0f},
        {1360, 1040, 2, false, false, 4.0f},  // the opening frame stays whole
    };
    for (const Shown& c : cases) {
        platform::UseBackend(std::make_unique<DenseBackend>(c.w, c.h, c.density));
        SetWholeScaleWindow(c.whole);
        Gadget* win = OpenWindow("t", 0, 0, c.w, c.h, nullptr, WINDOW_TITLEBAR | WINDOW_RESIZABLE);
        if (c.fullscreen) SetFullscreen(win, true);
        EXPECT_FLOAT_EQ(platform::CanvasPresentScale(), c.scale)
            << c.w << "x" << c.h << " at " << c.density << (c.fullscreen ? " fullscreen" : "")
            << (c.whole ? " whole" : " fitted");
    }
    platform::UseBackend(platform::MakeDisplayBackend());  // as the other tests expect to find it
}

// The game asks whether the player is away only in the frames it plays; the
// backend holds the pointer after such a frame and lets it go after any other.
TEST(PointerHold, FollowsTheFramesThatPlay) {
    platform::UseBackend(std::make_unique<DenseBackend>(680, 520, 1));
    platform::SystemState& s = platform::Sys();
    EXPECT_FALSE(s.playing);
    const bool asks[] = {false, true, true, false, true, false, false};
    for (bool ask : asks) {
        if (ask) WindowAway();
        platform::FramePresented();
        EXPECT_EQ(s.playing, ask);
    }
    // A new backend starts with the pointer free.
    WindowAway();
    platform::UseBackend(std::make_unique<DenseBackend>(680, 520, 1));
    platform::FramePresented();
    EXPECT_FALSE(s.playing);
    platform::UseBackend(platform::MakeDisplayBackend());
}

// On X11 the report of a warp comes later, perhaps after the game (or the
// keyboard's steering) has put the pointer elsewhere again: the reports of
// its own warps neither take the pointer back nor count as the mouse.
TEST(PointerWarps, LateReportsOfOwnWarpsNeitherMoveThePointerNorCountAsTheMouse) {
    platform::UseBackend(std::make_unique<DenseBackend>(680, 520, 1));
    OpenWindow("t", 0, 0, 680, 520, nullptr, WINDOW_TITLEBAR);
    platform::DeliverKey(KEY_LEFT, true, false);
    platform::DeliverKey(KEY_LEFT, false, false);
    MoveMouse(100, 300);
    MoveMouse(200, 300);
    struct Report {
        int x, y;
        int pointer_x;
        InputDevice device;
    };
    const Report reports[] = {
        {100, 300, 200, InputDevice::Keyboard},  // the first warp's, late
        {200, 300, 200, InputDevice::Keyboard},  // the second's
        {100, 300, 100, InputDevice::Mouse},     // the mouse, where a warp once was
        {250, 310, 250, InputDevice::Mouse},
    };
    for (const Report& r : reports) {
        platform::DeliverPointerReal(r.x, r.y);
        EXPECT_EQ(PointerX(), r.pointer_x) << r.x;
        EXPECT_EQ(DeviceInUse(), r.device) << r.x;
    }
    platform::UseBackend(platform::MakeDisplayBackend());
}

}  // namespace
