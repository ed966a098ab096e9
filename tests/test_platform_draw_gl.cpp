// The OpenGL drawing layer, checked by reading the canvas back: blend
// arithmetic, cut-out black, transforms, tiling, lines, text, pixmaps.
// Needs a display with OpenGL (see support/need_gl.h).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "draw/draw_internal.h"
#include "platform/graphics.h"
#include "platform/present_overlay.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "support/draw_fixtures.h"
#include "support/need_gl.h"
#include "window/system_backend.h"
#include "window/window_link.h"

using namespace drawtest;

namespace {

// Draws on a small square OpenGL canvas and compares the pixels read back with colours worked out
// by hand. Each test gets a new canvas from SetUp, paints a known background with fill, sets its
// own draw state, draws, and reads the result through pixel or GrabPixmap. The order matters,
// because fill resets scale, angle, alpha, blend mode and colour and so has to come before the
// settings under test. Line width and font are not reset by fill.
constexpr int kSize = 64;

class DrawGL : public ::testing::Test {
protected:
    void SetUp() override {
        NEED_OPENGL();
        saved_target_ = CurrentGraphics();
        saved_centre_ = platform::AutoCentreOn();
        canvas_ = platform::NewTargetFor(OpenGLDrawDriver(), kSize, kSize);
        SetGraphics(canvas_);
        SetAutoCentre(false);
    }
    void TearDown() override {
        // TearDown also runs when SetUp ended early for want of OpenGL. Then canvas_ is still null
        // and nothing was saved that could be restored.
        if (!canvas_) return;
        SetAutoCentre(saved_centre_);
        SetGraphics(saved_target_);
    }

    static uint32_t pixel(int x, int y) { return GrabPixmap(x, y, 1, 1)->pixels[0]; }

    // Paints the whole canvas one opaque colour and resets the draw state.
    static void fill(int r, int g, int b) {
        SetDrawScale(1, 1);
        SetDrawAngle(0);
        SetAlpha(1);
        SetBlend(SOLIDBLEND);
        SetColor(r, g, b);
        DrawRect(0, 0, kSize, kSize);
        // White leaves the texels of the next sprite untinted. The blend mode stays at SOLIDBLEND,
        // so a caller that wants another has to set it after this.
        SetColor(255, 255, 255);
    }

    static void expectColour(uint32_t got, int r, int g, int b, const std::string& what,
                             int tol = 2) {
        EXPECT_NEAR(R(got), r, tol) << what;
        EXPECT_NEAR(G(got), g, tol) << what;
        EXPECT_NEAR(B(got), b, tol) << what;
    }

    Graphics* canvas_ = nullptr;
    Graphics* saved_target_ = nullptr;
    bool saved_centre_ = false;
};

struct Rgb {
    int r, g, b;
};

}  // namespace

TEST_F(DrawGL, BlendModesMixAsDocumented) {
    struct Case {
        const char* what;
        int mode;
        Rgb dst, src;
        float alpha;
        Rgb want;
    };
    const Case cases[] = {
        {"mask, alpha above half: drawn unblended",
         MASKBLEND,
         {10, 20, 30},
         {200, 100, 50},
         0.55f,
         {200, 100, 50}},
        {"mask, alpha below half: not drawn",
         MASKBLEND,
         {10, 20, 30},
         {200, 100, 50},
         0.45f,
         {10, 20, 30}},
        {"solid ignores alpha", SOLIDBLEND, {10, 20, 30}, {200, 100, 50}, 0.3f, {200, 100, 50}},
        {"alpha", ALPHABLEND, {200, 40, 0}, {0, 240, 100}, 0.25f, {150, 90, 25}},
        {"alpha, the frame's 35% background",
         ALPHABLEND,
         {255, 255, 255},
         {0, 0, 0},
         0.35f,
         {166, 166, 166}},
        {"light adds and saturates",
         LIGHTBLEND,
         {100, 200, 50},
         {200, 200, 200},
         0.5f,
         {200, 255, 150}},
        {"light in black adds nothing",
         LIGHTBLEND,
         {100, 200, 50},
         {0, 0, 0},
         1.0f,
         {100, 200, 50}},
        {"shade multiplies", SHADEBLEND, {200, 100, 50}, {128, 255, 0}, 0.3f, {100, 100, 0}},
    };
    for (const Case& c : cases) {
        fill(c.dst.r, c.dst.g, c.dst.b);
        SetBlend(c.mode);
        SetColor(c.src.r, c.src.g, c.src.b);
        SetAlpha(c.alpha);
        DrawRect(8, 8, 16, 16);
        expectColour(pixel(12, 12), c.want.r, c.want.g, c.want.b, c.what);
        expectColour(pixel(40, 40), c.dst.r, c.dst.g, c.dst.b, std::string(c.what) + " (outside)");
    }
}

TEST_F(DrawGL, TexelsAreTintedAndCarryTheirAlpha) {
    struct Case {
        const char* what;
        uint32_t texel;
        Rgb tint;
        float alpha;
        int mode;
        Rgb want;  // over blue
    };
    const Case cases[] = {
        {"tint", 0xffffffff, {100, 150, 200}, 1.0f, SOLIDBLEND, {100, 150, 200}},
        {"texel alpha blends", 0x80ff0000, {255, 255, 255}, 1.0f, ALPHABLEND, {128, 0, 127}},
        {"texel and draw alpha multiply",
         0x80ff0000,
         {255, 255, 255},
         0.5f,
         ALPHABLEND,
         {64, 0, 191}},
        {"light uses texel alpha", 0x80ff0000, {255, 255, 255}, 1.0f, LIGHTBLEND, {128, 0, 255}},
        {"mask cuts texel alpha below half",
         0x60ff0000,
         {255, 255, 255},
         1.0f,
         MASKBLEND,
         {0, 0, 255}},
        {"mask keeps texel alpha above half",
         0xa0ff0000,
         {255, 255, 255},
         1.0f,
         MASKBLEND,
         {255, 0, 0}},
    };
    for (const Case& c : cases) {
        fill(0, 0, 255);
        ImagePtr im = solidImage(8, 8, c.texel);
        SetBlend(c.mode);
        SetColor(c.tint.r, c.tint.g, c.tint.b);
        SetAlpha(c.alpha);
        DrawSprite(im, 20, 20, 0);
        expectColour(pixel(24, 24), c.want.r, c.want.g, c.want.b, c.what);
    }
}

TEST_F(DrawGL, FilteredImagesSmoothOnlyOffThePixelGrid) {
    ImagePtr smooth = NewImage(2, 1, 1, FILTEREDIMAGE);
    ImagePtr blocky = NewImage(2, 1, 1, 0);
    // Both images get one black and one white texel, so only the filter flag tells them apart.
    for (const ImagePtr& im : {smooth, blocky}) {
        Lock(im, 0, false, true)->WritePixel(0, 0, 0xff000000);
        Lock(im, 0, false, true)->WritePixel(1, 0, 0xffffffff);
    }
    fill(0, 0, 255);
    SetBlend(SOLIDBLEND);
    DrawSprite(smooth, 10, 10, 0);
    // The centre of pixel 11 is at 11.5, one whole texel into the image and so midway between the
    // two texel centres; filtering gives half of each.
    DrawSprite(smooth, 10.5f, 20, 0);
    // The same spot lies on the border of the two texels, where rounding may choose either one, so
    // both black and white are accepted.
    DrawSprite(blocky, 10.5f, 30, 0);
    SetDrawScale(4, 1);
    // Each texel is now 4 pixels wide. The centre of pixel 13 falls at 0.875 in texels, between
    // the texel centres at 0.5 and 1.5, so it must be grey; unfiltered it would be black.
    DrawSprite(smooth, 10, 40, 0);
    expectColour(pixel(10, 10), 0, 0, 0, "on the grid");
    expectColour(pixel(11, 10), 255, 255, 255, "on the grid");
    EXPECT_NEAR(R(pixel(11, 20)), 128, 3) << "half a pixel off: the texels mix";
    EXPECT_TRUE(R(pixel(11, 30)) == 0 || R(pixel(11, 30)) == 255) << "unfiltered never mixes";
    int r = R(pixel(13, 40));
    EXPECT_TRUE(r > 20 && r < 235) << "stretched: a ramp, got " << r;
}

TEST_F(DrawGL, MaskedStripsShowWhatIsBehindTheirBlack) {
    const std::vector<uint32_t> src = {0xff000000, 0xffff0000};  // black, red
    std::string name = registerPng("test\\draw\\gl_mask.png", 2, 1, src, Png::Palette);
    ImagePtr masked = ReadFramedImage(name, 2, 1, 0, 1, -1);
    ImagePtr single = ReadImage(name, FILTEREDIMAGE);
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(single, nullptr);
    // The cut-out black has alpha 0, so the mask test drops it and alpha blending gives it no
    // weight. The same file read as a single image keeps its black in both modes.
    for (int mode : {MASKBLEND, ALPHABLEND}) {
        fill(0, 255, 0);
        SetBlend(mode);
        DrawSprite(masked, 10, 10, 0);
        DrawSprite(single, 10, 20, 0);
        std::string m = " mode " + std::to_string(mode);
        expectColour(pixel(10, 10), 0, 255, 0, "masked black" + m);
        expectColour(pixel(11, 10), 255, 0, 0, "masked red" + m);
        expectColour(pixel(10, 20), 0, 0, 0, "unmasked black" + m);
        expectColour(pixel(11, 20), 255, 0, 0, "unmasked red" + m);
    }
}

TEST_F(DrawGL, SpritesLandWhereTheTransformPutsThem) {
    // 8 x 4, red left half, blue right half, handle at its centre (4, 2).
    SetAutoCentre(true);
    ImagePtr im = NewImage(8, 4, 1, 0);
    SetAutoCentre(false);
    Pixmap* p = Lock(im, 0, false, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) p->WritePixel(x, y, x < 4 ? 0xffff0000 : 0xff0000ff);
    enum Seen { K, Red, Blue };
    struct Probe {
        int x, y;
        Seen seen;
    };
    struct Case {
        const char* what;
        float sx, sy, angle;
        std::vector<Probe> probes;
    };
    // clang-format off
    const Case cases[] = {
        {"plain", 1, 1, 0,
         {{16, 18, Red}, {19, 21, Red}, {20, 18, Blue}, {23, 21, Blue}, {15, 18, K}, {24, 18, K}, {16, 17, K}, {16, 22, K}}},
        {"stretched", 2, 1, 0, {{12, 18, Red}, {19, 18, Red}, {20, 18, Blue}, {27, 18, Blue}, {11, 18, K}, {28, 18, K}}},
        {"mirrored", -1, 1, 0, {{16, 18, Blue}, {23, 18, Red}, {15, 18, K}, {24, 18, K}}},
        {"turned 90", 1, 1, 90,
         {{18, 16, Red}, {21, 19, Red}, {18, 20, Blue}, {21, 23, Blue}, {17, 18, K}, {22, 18, K}, {18, 15, K}, {18, 24, K}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        fill(0, 0, 0);
        SetBlend(ALPHABLEND);
        SetDrawScale(c.sx, c.sy);
        SetDrawAngle(c.angle);
        DrawSprite(im, 20, 20, 0);
        for (const Probe& pr : c.probes) {
            Rgb want = pr.seen == Red    ? Rgb{255, 0, 0}
                       : pr.seen == Blue ? Rgb{0, 0, 255}
                                         : Rgb{0, 0, 0};
            expectColour(
                pixel(pr.x, pr.y), want.r, want.g, want.b,
                std::string(c.what) + " at " + std::to_string(pr.x) + "," + std::to_string(pr.y));
        }
    }
}

TEST_F(DrawGL, TileFillRepeatsFromItsOffsetIgnoringScaleAndAngle) {
    SetAutoCentre(true);  // handle (2, 2)
    ImagePtr im = NewImage(4, 4, 1, 0);
    SetAutoCentre(false);
    Pixmap* p = Lock(im, 0, false, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p->WritePixel(x, y, argb(255, 40 + 60 * x, 40 + 60 * y, 0));
    struct Case {
        float x, y;
        int shift_x,
            shift_y;  // pixel (px, py) shows texel ((px + shift_x) mod 4, (py + shift_y) mod 4)
    };
    const Case cases[] = {{1, 0, 1, 2}, {-37, -50, 3, 0}, {130, 7, 0, 3}};
    for (const Case& c : cases) {
        fill(0, 0, 0);
        SetDrawScale(3, 3);
        SetDrawAngle(45);
        TileFill(im, c.x, c.y, 0);
        std::unique_ptr<Pixmap> grab = GrabPixmap(0, 0, kSize, kSize);
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                uint32_t got = grab->ReadPixel(x, y);
                int tx = (x + c.shift_x) % 4, ty = (y + c.shift_y) % 4;
                if (R(got) != 40 + 60 * tx || G(got) != 40 + 60 * ty) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "offset " << c.x << "," << c.y;
    }
}

TEST_F(DrawGL, LinesRunThroughPixelCentresIncludingBothEnds) {
    for (const LineCase& c : kLineCases) {
        fill(0, 0, 0);
        SetBlend(ALPHABLEND);
        SetLineWidth(c.width);
        DrawLine(c.x1, c.y1, c.x2, c.y2);
        // fill leaves the line width alone, so it has to be put back here.
        SetLineWidth(1);
        std::unique_ptr<Pixmap> grab = GrabPixmap(0, 0, kSize, kSize);
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // The lit area is a rectangle with both limits included, so a line that stops one
                // pixel short of its end counts as wrong.
                bool lit = x >= c.lit_x0 && x <= c.lit_x1 && y >= c.lit_y0 && y <= c.lit_y1;
                if ((R(grab->ReadPixel(x, y)) > 128) != lit) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST_F(DrawGL, TextIsAntialiasedTintedAndHangsFromItsLineTop) {
    FontPtr font = testFont();
    ASSERT_NE(font, nullptr);
    UseFont(font);
    struct Box {
        // The box starts inside out so that the first inked pixel sets all four sides; x1 still at
        // -1 means that nothing was drawn.
        int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1, partial = 0, off_tint = 0;
    };
    auto inkOf = [&](float scale) {
        fill(0, 0, 0);
        SetBlend(ALPHABLEND);
        SetColor(255, 0, 0);
        SetDrawScale(scale, scale);
        RenderText("Hg", 5, 10);
        SetDrawScale(1, 1);
        std::unique_ptr<Pixmap> grab = GrabPixmap(0, 0, kSize, kSize);
        Box b;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                uint32_t c = grab->ReadPixel(x, y);
                // Tinted pure red on black, any ink shows in the red channel, so red 0 means
                // background.
                if (R(c) == 0) continue;
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                // Pixels between background and full red are the antialiased edge.
                if (R(c) < 250) ++b.partial;
                if (G(c) || B(c)) ++b.off_tint;
            }
        return b;
    };
    Box one = inkOf(1), two = inkOf(2);
    ASSERT_GE(one.x1, 0) << "nothing drawn";
    EXPECT_GE(one.y0, 10);
    EXPECT_LE(one.y1, 10 + 20);
    EXPECT_GE(one.x0, 4);
    EXPECT_LE(one.x1, 5 + TextWidth("Hg"));
    EXPECT_GT(one.partial, 0) << "no antialiased edge";
    EXPECT_EQ(one.off_tint, 0);
    EXPECT_GE(two.y0, 10);
    // Scaling works from the pen position (5, 10), so distances are measured from there: ink
    // ending at x = 25 at normal size should end near 45 when doubled.
    EXPECT_NEAR(two.x1 - 5, 2 * (one.x1 - 5), 3);
    EXPECT_NEAR(two.y1 - 10, 2 * (one.y1 - 10), 3);
}

TEST_F(DrawGL, PixmapsComeBackTopDownAndGoBackOpaque) {
    fill(0, 0, 0);
    SetColor(255, 0, 0);
    DrawRect(0, 0, 1, 1);
    std::unique_ptr<Pixmap> corner = GrabPixmap(0, 0, 2, 2);
    EXPECT_EQ(corner->ReadPixel(0, 0), 0xffff0000u);
    EXPECT_EQ(corner->ReadPixel(1, 0), 0xff000000u);
    EXPECT_EQ(corner->ReadPixel(0, 1), 0xff000000u);

    Pixmap pattern;
    pattern.width = 5;
    pattern.height = 3;
    for (int i = 0; i < 15; ++i)
        pattern.pixels.push_back(argb(i * 17, 10 * i, 255 - 10 * i, 7 * i));
    SetBlend(ALPHABLEND);
    SetAlpha(0.1f);
    DrawPixmap(pattern, 10, 12);
    std::unique_ptr<Pixmap> back = GrabPixmap(10, 12, 5, 3);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(back->pixels[i], pattern.pixels[i] | 0xff000000u) << i;

    // Partly outside: what lies outside reads black, nothing breaks.
    DrawPixmap(pattern, kSize - 2, kSize - 1);
    std::unique_ptr<Pixmap> edge = GrabPixmap(kSize - 2, kSize - 1, 4, 2);
    EXPECT_EQ(edge->ReadPixel(0, 0), pattern.pixels[0] | 0xff000000u);
    EXPECT_EQ(edge->ReadPixel(1, 0), pattern.pixels[1] | 0xff000000u);
    EXPECT_EQ(edge->ReadPixel(2, 0), 0xff000000u);
    EXPECT_EQ(edge->ReadPixel(0, 1), 0xff000000u);
}

TEST_F(DrawGL, CanvasStartsBlackAndKeepsItsPictureAcrossFlips) {
    expectColour(pixel(5, 5), 0, 0, 0, "new canvas");
    fill(0, 0, 200);
    // Plain buffer swapping may leave old or undefined contents behind, so two flips in a row
    // would lose the blue if the canvas were not kept separately.
    Flip(-1);
    Flip(0);
    SetBlend(ALPHABLEND);
    SetColor(200, 0, 0);
    // Half of red 200 over half of blue 200 gives (100, 0, 100); a canvas cleared by a flip would
    // give no blue.
    SetAlpha(0.5f);
    DrawRect(0, 0, 8, 8);
    Flip(-1);
    expectColour(pixel(4, 4), 100, 0, 100, "blended over the previous frame");
    expectColour(pixel(20, 20), 0, 0, 200, "untouched since two flips");
}

TEST_F(DrawGL, LockedPixelsShowFromTheNextDrawOn) {
    fill(0, 0, 0);
    ImagePtr im = NewImage(2, 2, 1, 0);
    Lock(im, 0, false, true)->ClearPixels(0xffff0000);
    SetBlend(ALPHABLEND);
    DrawSprite(im, 0, 0, 0);
    // The image has been drawn once already, so the new pixels must replace whatever that draw
    // passed to OpenGL, and the first sprite must stay red.
    Lock(im, 0, false, true)->ClearPixels(0xff0000ff);
    DrawSprite(im, 10, 0, 0);
    expectColour(pixel(0, 0), 255, 0, 0, "drawn before the rewrite");
    expectColour(pixel(10, 0), 0, 0, 255, "drawn after the rewrite");
}

TEST_F(DrawGL, DroppedImagesReleaseTheirTexture) {
    GLuint texture = 0;
    for (int frame = 0; frame < 3; ++frame) {  // the glass lens: made, drawn, dropped
        ImagePtr lens = NewImage(51, 50, 1, -1);
        Lock(lens, 0, true, true)->ClearPixels(0xffffffff);
        DrawSprite(lens, 30, 30, 0);
        Flip(0);
        // The number is copied out because the lens is destroyed at the end of each pass. It is
        // set by now because the sprite has been drawn.
        texture = lens->texture;
        ASSERT_NE(texture, 0u);
        ASSERT_TRUE(glIsTexture(texture));
    }
    // The last lens went away with the loop and no flip followed, so its texture must already be
    // released by the time this is asked.
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(DrawGL, AStillPictureDrawnFromItsKeptPixelsLooksAsDrawnAfresh) {
    // A large filtered picture, every texel a different colour and alpha,
    // drawn scaled and turned three times in one place (kept from the second
    // on), then once moved, over a patterned canvas, at resolutions 1 and 2,
    // in every blend mode: not a pixel may differ from drawing it afresh.
    ImagePtr im = NewImage(256, 256, 1, FILTEREDIMAGE);
    Pixmap* p = Lock(im, 0, false, true);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            p->WritePixel(x, y,
                          uint32_t((x * 7 + y * 3) % 256) << 24 | uint32_t(x) << 16 |
                              uint32_t(y) << 8 | uint32_t((x ^ y) & 255));
    auto picture = [&](int blend, bool kept) {
        platform::SetStillPicturesKept(kept);
        fill(0, 0, 0);
        SetBlend(SOLIDBLEND);
        for (int i = 0; i < kSize; i += 4) {
            SetColor(i * 4, 255 - i * 4, (i * 37) % 256);
            DrawRect(float(i), 0, 4, kSize);
        }
        SetColor(200, 255, 120);
        SetBlend(blend);
        SetAlpha(0.6f);
        SetDrawScale(1.37f, 1.21f);
        SetDrawAngle(17.0f);
        for (int i = 0; i < 3; ++i) DrawSprite(im, 20.3f, 30.6f, 0);
        DrawSprite(im, 25.3f, 30.6f, 0);
        SetDrawScale(1, 1);
        SetDrawAngle(0);
        SetAlpha(1);
        platform::SetStillPicturesKept(true);
        return GrabPixmap(0, 0, kSize, kSize);
    };
    for (int k : {1, 2}) {
        SetCanvasResolution(k);
        for (int blend : {MASKBLEND, SOLIDBLEND, ALPHABLEND, LIGHTBLEND, SHADEBLEND}) {
            SCOPED_TRACE("k " + std::to_string(k) + ", blend " + std::to_string(blend));
            auto fresh = picture(blend, false);
            auto kept = picture(blend, true);
            const auto& a = k > 1 ? fresh->fine : fresh->pixels;
            const auto& b = k > 1 ? kept->fine : kept->pixels;
            ASSERT_EQ(a.size(), b.size());
            int changed = 0;
            for (std::size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
            EXPECT_EQ(changed, 0);
        }
    }
    SetCanvasResolution(1);
}

TEST_F(DrawGL, TheBackgroundLayersInOnePassDifferOnlyByRounding) {
    // Frames of play on a finer canvas: the two background layers, standing
    // still, then a light moving over them, 120 frames with the map's alpha
    // swinging, drawn as two passes and as one. Besides the first frame (the
    // layers not yet still), every frame must be within 3 levels per channel
    // of the two passes, and the whole run above 45 dB.
    auto opaque = [](int w, int h, int seed) {
        ImagePtr im = NewImage(w, h, 1, FILTEREDIMAGE);
        Pixmap* p = Lock(im, 0, false, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p->WritePixel(x, y,
                              0xff000000u | uint32_t((x * seed) % 256) << 16 |
                                  uint32_t((y * 7 + seed) % 256) << 8 |
                                  uint32_t((x + y) * 3 % 256));
        return im;
    };
    ImagePtr under = opaque(16, 16, 5), a = opaque(32, 32, 11), b = opaque(32, 32, 3);
    ImagePtr light = NewImage(8, 8, 1, 0);
    Lock(light, 0, false, true)->ClearPixels(0xffffffffu);
    const std::vector<LayerSprite> over = {{a, 0, 0}, {b, 32, 0}, {b, 0, 32}, {a, 32, 32}};
    auto run = [&](bool one_pass, std::vector<std::vector<uint32_t>>& frames) {
        platform::SetStillPicturesKept(one_pass);
        fill(40, 80, 120);
        for (int frame = 0; frame < 120; ++frame) {
            SetColor(255, 255, 255);
            SetBlend(ALPHABLEND);
            SetAlpha(0.35f);
            DrawFadeLayers(under, 3.0f, over, 0.5f + 0.15f * std::cos(frame * 0.1f));
            SetBlend(LIGHTBLEND);
            SetAlpha(0.8f);
            DrawSprite(light, float(frame % 56), 20.0f, 0);
            frames.push_back(GrabPixmap(0, 0, kSize, kSize)->fine);
        }
        platform::SetStillPicturesKept(true);
    };
    SetCanvasResolution(2);
    std::vector<std::vector<uint32_t>> two, one;
    run(false, two);
    run(true, one);
    SetCanvasResolution(1);
    int worst = 0;
    double squares = 0, n = 0;
    for (std::size_t f = 0; f < two.size(); ++f) {
        ASSERT_EQ(two[f].size(), one[f].size());
        for (std::size_t i = 0; i < two[f].size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int d = int(two[f][i] >> shift & 255) - int(one[f][i] >> shift & 255);
                worst = std::max(worst, std::abs(d));
                squares += double(d) * d;
                n += 1;
            }
    }
    const double psnr = squares > 0 ? 10.0 * std::log10(255.0 * 255.0 / (squares / n)) : 99.0;
    EXPECT_LE(worst, 3);
    EXPECT_GE(psnr, 45.0);
    // And the one pass is really taken: the pictures are not the same bits.
    EXPECT_GT(squares, 0.0);
    std::printf("one pass against two: worst %d levels, %.1f dB\n", worst, psnr);
}

TEST_F(DrawGL, LargeMostlyClearPicturesLookTheSameDrawnOnlyWhereTheyShow) {
    // Specks on and beside the 32-texel cell borders, drawn filtered, scaled
    // and turned over a patterned canvas: skipping the clear cells must not
    // change a single pixel in any blend mode it applies to.
    ImagePtr im = NewImage(256, 256, 1, FILTEREDIMAGE);
    Pixmap* p = Lock(im, 0, false, true);
    p->ClearPixels(0x00ff00ff);  // clear texels may carry any colour
    for (auto [x, y] : {std::pair{31, 31}, {32, 40}, {63, 64}, {95, 17}, {100, 100}, {128, 31}})
        p->WritePixel(x, y, 0xffffc040);
    p->WritePixel(33, 33, 0x80ffffff);
    auto picture = [&](int blend, bool parts_only) {
        platform::SetDrawVisiblePartsOnly(parts_only);
        fill(0, 0, 0);
        SetBlend(SOLIDBLEND);
        for (int i = 0; i < kSize; i += 4) {
            SetColor(i * 4, 255 - i * 4, (i * 37) % 256);
            DrawRect(float(i), 0, 4, kSize);
        }
        SetColor(255, 255, 255);
        SetBlend(blend);
        SetAlpha(0.9f);
        SetDrawScale(1.37f, 1.21f);
        SetDrawAngle(17.0f);
        DrawSprite(im, -12.3f, -20.6f, 0);
        SetDrawScale(1, 1);
        SetDrawAngle(0);
        SetAlpha(1);
        platform::SetDrawVisiblePartsOnly(true);
        return GrabPixmap(0, 0, kSize, kSize);
    };
    for (int blend : {MASKBLEND, ALPHABLEND, LIGHTBLEND}) {
        SCOPED_TRACE(blend);
        auto whole = picture(blend, false);
        auto parts = picture(blend, true);
        int changed = 0;
        for (std::size_t i = 0; i < whole->pixels.size(); ++i)
            changed += whole->pixels[i] != parts->pixels[i];
        EXPECT_EQ(changed, 0);
    }
}

TEST(WindowPresent, TheRealOpenGLWindowShowsTheCanvasPixelForPixel) {
    NEED_OPENGL();
    scripted::Install(true);
    StartPlatform();
    // Whole factors only: a fitted window would enlarge the 1000 x 700 case.
    SetWholeScaleWindow(true);
    Gadget* window =
        OpenWindow("Kelvorin", 0, 0, 680, 520, nullptr,
                   WINDOW_TITLEBAR | WINDOW_RESIZABLE | WINDOW_CLIENTCOORDS | WINDOW_CENTER);
    Gadget* canvas = AddCanvas(20, 20, 640, 480, window, 0);
    SetBackdropColor(window, 0, 0, 0);
    Graphics* saved = CurrentGraphics();
    struct Case {
        int client_w, client_h, k;  // room for the canvas at k, pixel for pixel
    } cases[] = {
        {680, 520, 1},
        {1000, 700, 1},
        {1360, 1040, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client_w << "x" << c.client_h << ", k " << c.k);
        SetCanvasResolution(c.k);
        canvas->graphics = platform::NewTargetFor(OpenGLDrawDriver(), 640, 480);
        SetGraphics(CanvasGraphics(canvas));
        scripted::ResizeClient(c.client_w, c.client_h);
        SetShape(canvas, ClientWidth(window) / 2 - 320, ClientHeight(window) / 2 - 240, 640, 480);
        Pixmap picture;
        picture.width = 640;
        picture.height = 480;
        picture.pixels.resize(640 * 480);
        uint32_t state = 7 + c.k;
        for (uint32_t& px : picture.pixels)
            px = 0xFF000000u | ((state = state * 1664525u + 1013904223u) >> 8);
        DrawPixmap(picture, 0, 0);
        std::unique_ptr<Pixmap> drawn = GrabPixmap(0, 0, 640, 480);
        const std::vector<uint32_t>& canvas_px = c.k > 1 ? drawn->fine : drawn->pixels;
        const platform::PresentRect r = platform::CanvasPresentRect();
        const int cw = 640 * c.k, ch = 480 * c.k;
        ASSERT_EQ(r.w, cw);
        ASSERT_EQ(r.h, ch);
        // What the window is about to show, read as the first present layer
        // paints: bottom-up, with a pixel of backdrop around.
        std::vector<uint32_t> shown(std::size_t(r.w + 2) * (r.h + 2));
        static std::function<void()> read;
        read = [&] {
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(r.x - 1, r.drawable_h - r.y - r.h - 1, r.w + 2, r.h + 2, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, shown.data());
        };
        const int layer = AddPresentLayer([] { read(); });
        Flip(0);
        RemovePresentLayer(layer);
        int wrong = 0, backdrop = 0;
        for (int y = 0; y < r.h + 2; ++y)
            for (int x = 0; x < r.w + 2; ++x) {
                const uint32_t got = shown[std::size_t(r.h + 1 - y) * (r.w + 2) + x] & 0xFFFFFFu;
                if (x == 0 || y == 0 || x == r.w + 1 || y == r.h + 1) {
                    backdrop += got != 0;
                    continue;
                }
                const uint32_t want = canvas_px[std::size_t(y - 1) * cw + (x - 1)] & 0xFFFFFFu;
                wrong += got != want;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(backdrop, 0);
    }
    SetCanvasResolution(1);
    SetGraphics(saved);
    SetWholeScaleWindow(false);
    scripted::Install(false);
}
