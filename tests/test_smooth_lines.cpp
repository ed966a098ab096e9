// Lines on a finer canvas fade out over one target pixel along their sides,
// while the design's resolution keeps its hard-edged lines.
#include <gtest/gtest.h>

#include "draw/draw_internal.h"
#include "support/draw_fixtures.h"
#include "support/need_gl.h"

using namespace drawtest;

namespace {

constexpr int kSize = 64;

class SmoothLinesGL : public ::testing::Test {
protected:
    void SetUp() override {
        NEED_OPENGL();
        saved_ = CurrentGraphics();
    }
    void TearDown() override {
        SetCanvasResolution(1);
        SetGraphics(saved_);
    }

    // A white slanted line, then a straight one, on black at resolution k;
    // the canvas's own pixels of the red channel.
    static std::vector<int> drawn(int k, int blend, bool slanted) {
        SetCanvasResolution(k);
        Graphics* g = platform::NewTargetFor(OpenGLDrawDriver(), kSize, kSize);
        SetGraphics(g);
        SetDrawScale(1, 1);
        SetDrawAngle(0);
        SetAlpha(1);
        SetBlend(SOLIDBLEND);
        SetColor(0, 0, 0);
        DrawRect(0, 0, kSize, kSize);
        SetColor(255, 255, 255);
        SetBlend(blend);
        if (slanted)
            DrawLine(5, 10, 55, 31);  // a rope's gentle slope
        else
            DrawLine(5, 20, 55, 20);
        std::unique_ptr<Pixmap> p = GrabPixmap(0, 0, kSize, kSize);
        const std::vector<uint32_t>& px = k > 1 ? p->fine : p->pixels;
        std::vector<int> red;
        for (uint32_t c : px) red.push_back(R(c));
        return red;
    }
    static int partial(const std::vector<int>& red) {
        int n = 0;
        for (int r : red) n += r > 8 && r < 247;
        return n;
    }
    static double sum(const std::vector<int>& red) {
        double s = 0;
        for (int r : red) s += r / 255.0;
        return s;
    }

    Graphics* saved_ = nullptr;
};

}  // namespace

TEST_F(SmoothLinesGL, AtTwiceTheResolutionSlantedLinesAreSmoothAndKeepTheirWeight) {
    for (int blend : {ALPHABLEND, LIGHTBLEND}) {
        SCOPED_TRACE(blend == ALPHABLEND ? "alpha" : "light");
        const std::vector<int> one = drawn(1, blend, true);
        const std::vector<int> two = drawn(2, blend, true);
        // The design's resolution: every pixel lit or dark, as before.
        EXPECT_EQ(partial(one), 0);
        // Twice as fine: the staircase is gone, a fringe of partly lit
        // pixels runs along both sides (about two per column of the line).
        EXPECT_GT(partial(two), 2 * 2 * 50);
        // ...and the line weighs what it did: its area in units, k * k pixels each.
        EXPECT_NEAR(sum(two) / 4.0, sum(one), 0.1 * sum(one));
    }
}

TEST_F(SmoothLinesGL, StraightLinesStaySharpAtEveryResolution) {
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        const std::vector<int> red = drawn(k, ALPHABLEND, false);
        EXPECT_EQ(partial(red), 0);
        // Lit: canvas row 20 from x 5 to 55, k x k pixels each.
        EXPECT_NEAR(sum(red), 51.0 * k * k, 0.5);
    }
}
