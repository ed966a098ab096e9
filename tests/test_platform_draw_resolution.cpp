// The canvas at a resolution k > 1: every call keeps taking canvas units and
// lands where it does at 1x, scaled by k, with edges k times as sharp. Read
// back through the fine pixels grabbed pixmaps carry. Also the choice of k.
// The OpenGL cases need a display; skipped without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/media.h"
#include "draw/draw_internal.h"
#include "platform/media_registry.h"
#include "support/draw_fixtures.h"
#include "support/need_gl.h"

using namespace drawtest;

namespace {

constexpr int kSize = 64;  // canvas units
constexpr int kK = 2;
constexpr int kFine = kSize * kK;

class DrawAtKGL : public ::testing::Test {
protected:
    void SetUp() override {
        NEED_OPENGL();
        saved_target_ = CurrentGraphics();
        saved_centre_ = platform::AutoCentreOn();
        SetCanvasResolution(kK);
        canvas_ = platform::NewTargetFor(OpenGLDrawDriver(), kSize, kSize);
        SetGraphics(canvas_);
        SetAutoCentre(false);
    }
    void TearDown() override {
        if (!canvas_) return;
        SetCanvasResolution(1);
        SetAutoCentre(saved_centre_);
        SetGraphics(saved_target_);
    }

    // The whole canvas in its own pixels.
    static std::vector<uint32_t> fine() {
        std::unique_ptr<Pixmap> p = GrabPixmap(0, 0, kSize, kSize);
        EXPECT_EQ(p->detail, kK);
        EXPECT_TRUE(p->HasDetail());
        return p->fine;
    }
    static uint32_t at(const std::vector<uint32_t>& f, int x, int y) {
        return f[std::size_t(y) * kFine + x];
    }

    static void fill(int r, int g, int b) {
        SetDrawScale(1, 1);
        SetDrawAngle(0);
        SetAlpha(1);
        SetBlend(SOLIDBLEND);
        SetColor(r, g, b);
        DrawRect(0, 0, kSize, kSize);
        SetColor(255, 255, 255);
    }

    Graphics* canvas_ = nullptr;
    Graphics* saved_target_ = nullptr;
    bool saved_centre_ = false;
};

bool nearly(uint32_t c, int r, int g, int b, int tol = 2) {
    return std::abs(R(c) - r) <= tol && std::abs(G(c) - g) <= tol && std::abs(B(c) - b) <= tol;
}

// Pixels of a row between two solid colours that are neither: an edge's width.
int edgeWidth(const std::vector<uint32_t>& row, int tol = 8) {
    int n = 0;
    for (uint32_t c : row) {
        bool dark = R(c) <= tol && G(c) <= tol && B(c) <= tol;
        bool full = R(c) >= 255 - tol || B(c) >= 255 - tol;
        if (!dark && !full) ++n;
    }
    return n;
}

}  // namespace

TEST_F(DrawAtKGL, SpritesLandWhereTheTransformPutsThemScaledByK) {
    // The 1x case: 8 x 4, red left half, blue right half, handle at its centre.
    SetAutoCentre(true);
    ImagePtr im = NewImage(8, 4, 1, 0);
    SetAutoCentre(false);
    Pixmap* p = Lock(im, 0, false, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) p->WritePixel(x, y, x < 4 ? 0xffff0000 : 0xff0000ff);
    struct Case {
        const char* what;
        float sx, sy, angle;
    };
    const Case cases[] = {
        {"plain", 1, 1, 0},
        {"stretched", 2, 1, 0},
        {"mirrored", -1, 1, 0},
        {"turned 90", 1, 1, 90},
        {"turned 30 and scaled", 2.5f, 1.5f, 30},
    };
    for (const Case& c : cases) {
        fill(0, 0, 0);
        SetBlend(ALPHABLEND);
        SetDrawScale(c.sx, c.sy);
        SetDrawAngle(c.angle);
        DrawSprite(im, 20, 20, 0);
        SetDrawAngle(0);
        const std::vector<uint32_t> f = fine();
        // Every fine pixel whose centre lies clearly inside or outside the
        // sprite (or its red/blue split) shows what the transform puts there.
        const double ca = std::cos(c.angle * M_PI / 180), sa = std::sin(c.angle * M_PI / 180);
        const double margin = 0.6 / kK;  // canvas units from an edge still allowed to mix
        int wrong = 0, checked = 0;
        for (int y = 0; y < kFine; ++y)
            for (int x = 0; x < kFine; ++x) {
                double X = (x + 0.5) / kK - 20, Y = (y + 0.5) / kK - 20;
                double lx = (X * ca + Y * sa) / c.sx, ly = (-X * sa + Y * ca) / c.sy;
                double ex = margin / std::min(std::abs(c.sx), std::abs(c.sy));
                bool inside = std::abs(lx) < 4 - ex && std::abs(ly) < 2 - ex;
                bool outside = std::abs(lx) > 4 + ex || std::abs(ly) > 2 + ex;
                if (!inside && !outside) continue;
                if (inside && std::abs(lx) < ex) continue;  // the red/blue split
                ++checked;
                uint32_t got = at(f, x, y);
                bool ok = outside  ? nearly(got, 0, 0, 0)
                          : lx < 0 ? nearly(got, 255, 0, 0)
                                   : nearly(got, 0, 0, 255);
                if (!ok) ++wrong;
            }
        EXPECT_GT(checked, kFine * kFine / 2) << c.what;
        EXPECT_EQ(wrong, 0) << c.what;
    }
    // Sharp: the plain sprite's left edge (canvas x 16) is a step between fine
    // pixels 31 and 32 with nothing in between, as is the turned one's.
    fill(0, 0, 0);
    SetBlend(ALPHABLEND);
    SetDrawScale(1, 1);
    DrawSprite(im, 20, 20, 0);
    std::vector<uint32_t> f = fine();
    std::vector<uint32_t> row(f.begin() + 36 * kFine + 24, f.begin() + 36 * kFine + 40);
    EXPECT_EQ(edgeWidth(row), 0);
    EXPECT_TRUE(nearly(at(f, 31, 36), 0, 0, 0));
    EXPECT_TRUE(nearly(at(f, 32, 36), 255, 0, 0));
}

TEST_F(DrawAtKGL, LinesAreKTimesAsWideOnTheBlocksOfTheirPixels) {
    // The 1x table; at k each lit canvas pixel is a lit k x k block, and no
    // pixel is half lit.
    for (const LineCase& c : kLineCases) {
        fill(0, 0, 0);
        SetBlend(ALPHABLEND);
        SetLineWidth(c.width);
        DrawLine(c.x1, c.y1, c.x2, c.y2);
        SetLineWidth(1);
        const std::vector<uint32_t> f = fine();
        int wrong = 0, partial = 0;
        for (int y = 0; y < kFine; ++y)
            for (int x = 0; x < kFine; ++x) {
                int ux = x / kK, uy = y / kK;
                bool lit = ux >= c.lit_x0 && ux <= c.lit_x1 && uy >= c.lit_y0 && uy <= c.lit_y1;
                int r = R(at(f, x, y));
                if ((r > 128) != lit) ++wrong;
                if (r > 8 && r < 247) ++partial;
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(partial, 0) << c.what;
    }
}

TEST_F(DrawAtKGL, TextIsTheFaceRasterisedKTimesAsLargeOnTheOneTimesPen) {
    FontPtr font = testFont();
    ASSERT_NE(font, nullptr);
    UseFont(font);
    fill(0, 0, 0);
    SetBlend(ALPHABLEND);
    SetColor(255, 0, 0);
    RenderText("Hg", 5, 10);
    const std::vector<uint32_t> f = fine();
    // Coverage drawn 1:1 from the 28-pixel raster, the pen advancing by the
    // 14-pixel advances (so text is as wide as TextWidth says at any k).
    const GlyphSet& big = platform::GlyphsFor(*font, kK);
    ASSERT_NE(&big, static_cast<const GlyphSet*>(font.get()));
    const Pixmap& atlas = big.atlas->pixmaps[0];
    int pen = 0, compared = 0, wrong = 0, partial = 0;
    for (unsigned char ch : std::string("Hg")) {
        const Glyph& gl = big.glyphs[ch];
        const int ox = (5 + pen) * kK + gl.left, oy = 10 * kK + gl.top;
        for (int y = 0; y < gl.h; ++y)
            for (int x = 0; x < gl.w; ++x) {
                const int cov = A(atlas.ReadPixel(gl.ax + x, gl.ay + y));
                const int got = R(at(f, ox + x, oy + y));
                ++compared;
                if (std::abs(got - cov) > 2) ++wrong;
                if (cov > 0 && cov < 255) ++partial;
            }
        pen += font->glyphs[ch].advance;
    }
    EXPECT_GT(compared, 200);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(partial, 0) << "antialiased";
    EXPECT_EQ(pen, TextWidth("Hg"));

    // The ink spans about k times the 1x ink.
    auto inkBox = [&](const std::vector<uint32_t>& px, int w, int h) {
        std::array<int, 4> b{w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (R(px[std::size_t(y) * w + x]) > 0) {
                    b[0] = std::min(b[0], x);
                    b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x);
                    b[3] = std::max(b[3], y);
                }
        return b;
    };
    const auto fine_box = inkBox(f, kFine, kFine);
    SetCanvasResolution(1);
    fill(0, 0, 0);
    SetBlend(ALPHABLEND);
    SetColor(255, 0, 0);
    RenderText("Hg", 5, 10);
    std::unique_ptr<Pixmap> one = GrabPixmap(0, 0, kSize, kSize);
    const auto one_box = inkBox(one->pixels, kSize, kSize);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(fine_box[i], kK * one_box[i] + (i >= 2 ? kK - 1 : 0), kK + 1) << i;
}

TEST_F(DrawAtKGL, PixmapsRoundTripInCanvasUnitsAndKeepTheirFinePixels) {
    // A 1x pixmap covers k x k pixels per unit and reads back unchanged.
    Pixmap pattern;
    pattern.width = 5;
    pattern.height = 3;
    for (int i = 0; i < 15; ++i) pattern.pixels.push_back(argb(255, 10 * i, 255 - 10 * i, 7 * i));
    fill(0, 0, 0);
    DrawPixmap(pattern, 10, 12);
    std::unique_ptr<Pixmap> back = GrabPixmap(10, 12, 5, 3);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(back->pixels[i], pattern.pixels[i]) << i;
    for (int y = 0; y < 3 * kK; ++y)
        for (int x = 0; x < 5 * kK; ++x)
            EXPECT_EQ(back->fine[std::size_t(y) * 5 * kK + x],
                      pattern.pixels[(y / kK) * 5 + x / kK])
                << x << "," << y;

    // Detail finer than a unit (a half-unit stripe) survives a grab, a wipe
    // and a copy back; the plain pixels hold each unit's mean.
    fill(0, 0, 0);
    SetBlend(SOLIDBLEND);
    SetColor(255, 255, 255);
    DrawRect(20.5f, 0, 0.5f, kSize);
    std::unique_ptr<Pixmap> grab = GrabPixmap(16, 8, 10, 10);
    EXPECT_NEAR(R(grab->ReadPixel(4, 0)), 128, 1) << "the mean of a half-lit unit";
    const std::vector<uint32_t> before = fine();
    fill(0, 0, 80);
    DrawPixmap(*grab, 16, 8);
    const std::vector<uint32_t> after = fine();
    int differ = 0;
    for (int y = 16; y < 36; ++y)
        for (int x = 32; x < 52; ++x) differ += at(before, x, y) != at(after, x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(nearly(at(after, 41, 20), 255, 255, 255));
    EXPECT_TRUE(nearly(at(after, 40, 20), 0, 0, 0));

    // Written through WritePixel the pixmap is plain again: its units show.
    grab->WritePixel(0, 0, 0xff00ff00u);
    EXPECT_FALSE(grab->HasDetail());
    DrawPixmap(*grab, 16, 8);
    const std::vector<uint32_t> plain = fine();
    EXPECT_TRUE(nearly(at(plain, 32, 16), 0, 255, 0));
    EXPECT_TRUE(nearly(at(plain, 33, 17), 0, 255, 0));
    EXPECT_TRUE(nearly(at(plain, 40, 20), 128, 128, 128, 1));
    EXPECT_TRUE(nearly(at(plain, 41, 20), 128, 128, 128, 1));
}

TEST_F(DrawAtKGL, ChangingTheResolutionKeepsThePicture) {
    SetCanvasResolution(1);
    fill(0, 0, 0);
    SetBlend(SOLIDBLEND);
    SetColor(200, 40, 0);
    DrawRect(10, 10, 3, 2);
    SetCanvasResolution(2);
    EXPECT_EQ(CanvasResolution(), 2);
    const std::vector<uint32_t> f = fine();
    int wrong = 0;
    for (int y = 0; y < kFine; ++y)
        for (int x = 0; x < kFine; ++x) {
            bool lit = x >= 20 && x < 26 && y >= 20 && y < 24;
            if (!(lit ? nearly(at(f, x, y), 200, 40, 0) : nearly(at(f, x, y), 0, 0, 0))) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "1x to 2x: each pixel becomes its block";
    SetCanvasResolution(3);
    SetCanvasResolution(1);
    std::unique_ptr<Pixmap> one = GrabPixmap(0, 0, kSize, kSize);
    EXPECT_TRUE(nearly(one->ReadPixel(11, 10), 200, 40, 0, 40)) << "still there after 3x and back";
    EXPECT_TRUE(nearly(one->ReadPixel(30, 30), 0, 0, 0));
}

TEST_F(DrawAtKGL, PictureSetsForTheResolutionAreDrawnInsteadOfTheOneTimesPicture) {
    // 1x: 2 x 1, both pixels green. The 2x set: 4 x 2 with a red and a blue
    // column in the left pixel, so the set's detail shows only at k = 2.
    const std::string one =
        registerPng("test\\res\\pic.png", 2, 1, {0xff00ff00u, 0xff00ff00u}, Png::Rgba);
    registerPng("test\\res\\hd2\\pic.png", 4, 2,
                {0xffff0000u, 0xff0000ffu, 0xff00ff00u, 0xff00ff00u, 0xffff0000u, 0xff0000ffu,
                 0xff00ff00u, 0xff00ff00u},
                Png::Rgba);
    SetPictureSetResolver([](const std::string& name, int k) -> std::string {
        if (k != 2 || name != "test\\res\\pic.png") return "";
        return "test\\res\\hd2\\pic.png";
    });
    ImagePtr im = ReadImage(one, 0);
    ASSERT_NE(im, nullptr);
    fill(0, 0, 0);
    SetBlend(ALPHABLEND);
    DrawSprite(im, 4, 4, 0);
    std::vector<uint32_t> f = fine();
    EXPECT_TRUE(nearly(at(f, 8, 8), 255, 0, 0));
    EXPECT_TRUE(nearly(at(f, 9, 9), 0, 0, 255));
    EXPECT_TRUE(nearly(at(f, 10, 8), 0, 255, 0));
    EXPECT_EQ(Lock(im, 0, true, false)->ReadPixel(0, 0), 0xff00ff00u)
        << "the game reads the 1x picture";
    SetPictureSetResolver(nullptr);
    fill(0, 0, 0);
    DrawSprite(im, 4, 4, 0);
    f = fine();
    EXPECT_TRUE(nearly(at(f, 8, 8), 0, 255, 0)) << "no resolver: the 1x picture";
}

// The game's own art through the game's resolver: at k the canvas shows the
// set drawn for k, not the 1x picture blown up.
TEST(GameArtAtKGL, ACanvasAtKDrawsThePictureSetMadeForK) {
    NEED_OPENGL();
    registerMedia();
    Graphics* saved = CurrentGraphics();
    const bool saved_centre = platform::AutoCentreOn();
    SetAutoCentre(false);

    auto decode = [](const std::string& name) {
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        Pixmap p;
        bool alpha = false;
        EXPECT_TRUE(FindEmbedded(name, &bytes, &size)) << name;
        EXPECT_TRUE(bytes && platform::DecodePNG(bytes, size, p, alpha)) << name;
        return p;
    };
    // The art over black, as alpha blending leaves it on the cleared canvas.
    auto onBlack = [](uint32_t c, int channel) {
        const int v = channel == 0 ? R(c) : channel == 1 ? G(c) : B(c);
        return v * int(c >> 24) / 255;
    };
    auto far = [&](uint32_t drawn, uint32_t art, int tol) {
        for (int ch = 0; ch < 3; ++ch) {
            const int d = ch == 0 ? R(drawn) : ch == 1 ? G(drawn) : B(drawn);
            if (std::abs(d - onBlack(art, ch)) > tol) return true;
        }
        return false;
    };
    auto apart = [&](uint32_t a, uint32_t b, int tol) {
        for (int ch = 0; ch < 3; ++ch)
            if (std::abs(onBlack(a, ch) - onBlack(b, ch)) > tol) return true;
        return false;
    };

    for (const char* file : {"ball.png", "paddle_hard.png"}) {
        const ImagePtr im = ReadImage(mediaName(file), FILTEREDIMAGE);
        ASSERT_NE(im, nullptr) << file;
        const int w = ImageWidth(im), h = ImageHeight(im);
        const Pixmap one = decode(mediaName(file));
        for (int k : {2, 3}) {
            SCOPED_TRACE(testing::Message() << file << " at k = " << k);
            const Pixmap set = decode("media\\hd" + std::to_string(k) + "\\" + file);
            ASSERT_EQ(set.width, w * k);
            ASSERT_EQ(set.height, h * k);
            SetCanvasResolution(k);
            Graphics* canvas = platform::NewTargetFor(OpenGLDrawDriver(), w, h);
            SetGraphics(canvas);
            SetDrawScale(1, 1);
            SetDrawAngle(0);
            SetAlpha(1);
            SetBlend(SOLIDBLEND);
            SetColor(0, 0, 0);
            DrawRect(0, 0, w, h);
            SetColor(255, 255, 255);
            SetBlend(ALPHABLEND);
            DrawSprite(im, 0, 0, 0);
            std::unique_ptr<Pixmap> grab = GrabPixmap(0, 0, w, h);
            ASSERT_EQ(grab->detail, k);

            // Where the set's detail parts from the blocky 1x picture the
            // canvas must follow the set; enough such pixels to tell them apart.
            int telling = 0, off_set = 0, like_blocks = 0;
            for (int y = 0; y < h * k; ++y)
                for (int x = 0; x < w * k; ++x) {
                    const uint32_t drawn = grab->fine[std::size_t(y) * w * k + x];
                    const uint32_t fine_art = set.pixels[std::size_t(y) * set.width + x];
                    const uint32_t block = one.pixels[std::size_t(y / k) * one.width + x / k];
                    if (far(drawn, fine_art, 3)) ++off_set;
                    if (!apart(fine_art, block, 24)) continue;
                    ++telling;
                    if (!far(drawn, block, 3)) ++like_blocks;
                }
            EXPECT_GT(telling, w * k * h * k / 50)
                << "the sets must differ for this test to tell them apart";
            EXPECT_EQ(off_set, 0) << "pixels not from the set for k";
            EXPECT_EQ(like_blocks, 0);
            EXPECT_EQ(Lock(im, 0, true, false)->ReadPixel(w / 2, h / 2),
                      one.pixels[(h / 2) * one.width + w / 2])
                << "the game still reads the 1x picture";
            SetCanvasResolution(1);
            SetGraphics(saved);
        }
    }
    SetAutoCentre(saved_centre);
    SetPictureSetResolver(nullptr);
}

TEST(CanvasResolution, FollowsTheShownScaleUpToFour) {
    const struct {
        double scale;
        int k;
    } cases[] = {{0.5, 1}, {1.0, 1}, {1.0000001, 1}, {1.2, 2}, {2.0, 2},         {2.25, 3},
                 {3.0, 3}, {3.4, 4}, {4.0, 4},       {6.0, 4}, {std::nan(""), 1}};
    for (const auto& c : cases) EXPECT_EQ(CanvasResolutionFor(c.scale), c.k) << c.scale;
}

TEST(CanvasResolution, ASoftwareRendererTakesTheFinestResolutionItsMeasureFits) {
    struct Case {
        const char* what;
        double frame_ms_at_1;
        double fill_ms[5];  // index k
        int wanted, chosen;
    };
    const Case cases[] = {
        {"fits where the screen wants", 3.0, {0, 1, 2, 3.9, 15}, 3, 3},
        {"the finest that fits", 5.0, {0, 1, 2.2, 4.5, 8}, 4, 2},
        {"1 when 2 would be too slow", 8.0, {0, 1, 2.6, 5, 9}, 4, 1},
        {"never beyond what the screen wants", 1.0, {0, 1, 2, 3, 4}, 2, 2},
        {"nothing measured", 3.0, {0, 0, 0, 0, 0}, 4, 1},
        {"a finer one not measured", 3.0, {0, 1, 2, 0, 0}, 4, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ResolutionByMeasure(c.frame_ms_at_1, c.fill_ms, c.wanted, 12.0),
                  c.chosen)
            << c.what;
}

TEST(CanvasResolution, StepsDownUntilTheMedianFrameFitsTheBudget) {
    // Frame times per resolution; a second of frames at 60 per second each.
    struct Case {
        const char* what;
        int target;
        double ms_at[5];  // index k
        int settles_at;
    };
    const Case cases[] = {
        {"fits at once", 3, {0, 5, 8, 11, 30}, 3},
        {"one step down", 3, {0, 5, 9, 14, 30}, 2},
        {"down to 1 and no lower", 4, {0, 40, 60, 90, 120}, 1},
        {"1 is never measured", 1, {0, 99, 99, 99, 99}, 1},
    };
    for (const Case& c : cases) {
        platform::CanvasBudget b;
        b.Target(c.target);
        double t = 0;
        for (int frame = 0; frame < 600 && !b.Settled(); ++frame) {
            double ms = c.ms_at[b.Resolution()];
            // A slow first frame (textures uploaded) must not decide anything.
            if (frame == 0) ms = 500;
            t += 1.0 / 60;
            b.Note(t, ms);
        }
        EXPECT_TRUE(b.Settled()) << c.what;
        EXPECT_EQ(b.Resolution(), c.settles_at) << c.what;
    }
    // A resolution found too slow is not tried again when the target returns.
    platform::CanvasBudget b;
    b.Target(3);
    for (double t = 0; t < 1.1; t += 1.0 / 60) b.Note(t, 20);
    EXPECT_EQ(b.Resolution(), 2);
    b.Target(3);
    EXPECT_EQ(b.Resolution(), 2);
}
