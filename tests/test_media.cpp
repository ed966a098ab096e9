// The committed pictures: sizes, frame layouts and PNG colour types the game
// loads them with, the values the HUD relies on, collision shapes that match
// what is drawn. That the generator reproduces them is tests/scripts/media_generator.sh.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_file.h"

namespace {

namespace fs = std::filesystem;

const std::string kMedia = KELVORIN_SOURCE_DIR "/media/";

// The catalogue's colours as PNG colour types: both palette looks are plain palettes.
enum Kind { Palette, PaletteTrns, Rgb, Rgba, PaletteMasked = Palette, PaletteAdditive = Palette };

struct Picture {
    std::string path;  // under media/
    int w, h;          // 0: whatever the file holds
    int cell_w, cell_h, frames;
    Kind kind;
    std::vector<uint8_t> rgba{};  // filled by load
    int colour_type = -1;
    bool trns = false;

    const uint8_t* px(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
    uint8_t alpha(int x, int y) const { return px(x, y)[3]; }
};

// Reads the picture and checks its size when the catalogue gives one.
bool load(Picture& p, std::string* why) {
    PngFile f;
    if (!readPngFile(kMedia + p.path, f, why)) return false;
    p.colour_type = f.colour_type;
    p.trns = f.trns;
    p.rgba = std::move(f.rgba);
    if (p.w == 0) p.w = f.w, p.h = f.h;
    if (f.w != p.w || f.h != p.h) {
        *why = "size " + std::to_string(f.w) + "x" + std::to_string(f.h);
        return false;
    }
    return true;
}

Picture get(const std::string& path, int w, int h, Kind kind) {
    Picture p{path, w, h, w, h, 1, kind};
    std::string why;
    EXPECT_TRUE(load(p, &why)) << path << ": " << why;
    return p;
}

// The catalogue: every picture the game loads, with its cell layout.
std::vector<Picture> catalogue() {
    std::vector<Picture> c;
#define MEDIA_IMAGE(file, slot, cell_w, cell_h, frames, colour, field, maker) \
    c.push_back({file, 0, 0, cell_w, cell_h, frames, colour});
#define MEDIA_FONT(file, slot, size, style, field)
#include "core/media_catalogue.def"
#undef MEDIA_IMAGE
#undef MEDIA_FONT
    return c;
}

TEST(Media, EveryPictureHasItsSizeFramesAndColourType) {
    std::vector<Picture> all = catalogue();
    ASSERT_GE(all.size(), 40u);  // the game's forty, and any added since
    for (Picture& p : all) {
        SCOPED_TRACE(p.path);
        std::string why;
        ASSERT_TRUE(load(p, &why)) << why;
        EXPECT_EQ(p.w % p.cell_w, 0);
        EXPECT_EQ(p.h % p.cell_h, 0);
        EXPECT_EQ((p.w / p.cell_w) * (p.h / p.cell_h), p.frames);
        const int expected_type[] = {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_PALETTE,
                                     PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA};
        EXPECT_EQ(p.colour_type, expected_type[p.kind]);
        EXPECT_EQ(p.trns, p.kind == PaletteTrns);
    }
    EXPECT_TRUE(fs::file_size(kMedia + "font.ttf") > 10000) << "the font travels with the pictures";
}

TEST(Media, EnergyColumnHasTheHudGreys) {
    Picture e = get("energy.png", 1, 16, Palette);
    const int grey[16] = {21,  52,  88,  127, 167, 203, 234, 255,
                          255, 255, 230, 193, 150, 105, 62,  25};
    for (int y = 0; y < 16; ++y)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(e.px(0, y)[k], grey[y]) << "row " << y;
}

TEST(Media, VignetteIsClearBelowTheMiddleAndDarkInTheCorners) {
    Picture v = get("vignette.png", 320, 240, Rgba);
    EXPECT_LE(v.alpha(160, 134), 3);
    EXPECT_LT(v.alpha(160, 120), 20);
    EXPECT_LT(v.alpha(160, 134), v.alpha(160, 60)) << "darker toward the top";
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 239}, {319, 239}}) {
        EXPECT_NEAR(v.alpha(x, y), 250, 6) << x << "," << y;
        EXPECT_EQ(v.px(x, y)[0] + v.px(x, y)[1] + v.px(x, y)[2], 0) << "the vignette is black";
    }
}

// The centre line of each pipe piece in cell pixels, as the ball deflection
// sees it: bends of radius 16 about a corner, straights, or the knob's centre.
struct PipeShape {
    int kind;
    float cx, cy;  // bend centre, or a point on a straight
    enum { Bend, Vertical, Horizontal, Knob } form;
    float half;  // half the tube's thickness, or the knob's radius
};

float distanceToCentreLine(const PipeShape& s, float x, float y) {
    switch (s.form) {
    case PipeShape::Bend:
        return std::fabs(std::hypot(x - s.cx, y - s.cy) - 16.0f);
    case PipeShape::Vertical:
        return std::fabs(x - s.cx);
    case PipeShape::Horizontal:
        return std::fabs(y - s.cy);
    case PipeShape::Knob:
        return std::hypot(x - s.cx, y - s.cy);
    }
    return 0;
}

const PipeShape kPipeShapes[] = {
    {20, 32, 20, PipeShape::Bend, 4.5f},      {21, 16, 0, PipeShape::Vertical, 4.5f},
    {22, 32, 0, PipeShape::Bend, 4.5f},       {23, 0, 20, PipeShape::Bend, 4.5f},
    {24, 16, 0, PipeShape::Vertical, 4.5f},   {25, 0, 0, PipeShape::Bend, 4.5f},
    {26, 0, 16, PipeShape::Horizontal, 4.5f}, {27, 0, 4, PipeShape::Horizontal, 4.5f},
    {28, 16, 10, PipeShape::Knob, 7.5f},
};

TEST(Media, PipeCollisionShapesAreTheDrawnPipes) {
    Picture faces = get("tile_pipes.png", 32, 180, Rgba);
    for (const PipeShape& s : kPipeShapes) {
        SCOPED_TRACE("pipe " + std::to_string(s.kind));
        Picture mask = get("collide/tiles" + std::to_string(s.kind) + ".png", 32, 20, PaletteTrns);
        int solid = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 32; ++x) {
                bool drawn = faces.alpha(x, y + 20 * (s.kind - 20)) >= 128;
                bool hit = mask.alpha(x, y) >= 128;
                ASSERT_EQ(hit, drawn) << "at " << x << "," << y;
                float d = distanceToCentreLine(s, x + 0.5f, y + 0.5f);
                // The tube hugs its centre line: solid along it, clear well away from it.
                if (d < s.half - 2) {
                    EXPECT_TRUE(hit) << "gap in the pipe at " << x << "," << y;
                }
                if (d > s.half + 2) {
                    EXPECT_FALSE(hit) << "stray pixel at " << x << "," << y;
                }
                solid += hit;
            }
        EXPECT_GT(solid, 40);
    }
}

TEST(Media, PaddleCollidesWhereItsBodyIsDrawnAndGlowsBrighterWithTheFrame) {
    Picture body = get("paddle_hard.png", 64, 20, Rgba);
    Picture light = get("paddle.png", 64, 220, Rgba);
    double previous = -1;
    for (int f = 0; f < 11; ++f) {
        double energy = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint8_t* q = light.px(x, y + 20 * f);
                ASSERT_EQ(q[3] >= 128, body.alpha(x, y) >= 128)
                    << "frame " << f << " at " << x << "," << y;
                energy += (q[0] + q[1] + q[2]) * q[3];
            }
        EXPECT_GT(energy, previous) << "frame " << f;
        previous = energy;
    }
}

TEST(Media, TileFacesReadAsWholeTilesAndTheEmptyFrameIsEmpty) {
    Picture t = get("tiles.png", 32, 360, Palette);
    auto shown = [&](int frame) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t* q = t.px(x, y + 20 * frame);
                n += (q[0] | q[1] | q[2]) != 0;  // black is cut out when drawn
            }
        return n;
    };
    for (int frame : {0, 1, 2, 3, 4, 5, 8, 9, 12, 14})
        EXPECT_GE(shown(frame), 600) << "frame " << frame;
    for (int frame : {6, 7, 11, 13, 15, 16, 17}) EXPECT_GE(shown(frame), 150) << "frame " << frame;
    EXPECT_EQ(shown(10), 0);
}

TEST(Media, FrameOverlayLeavesThePlayfieldClearAndTubeFrontsOnlyOverTheGauges) {
    Picture frame = get("crazycrap.png", 640, 480, Rgba);
    Picture fronts = get("crazycrap_mask.png", 640, 480, Rgba);
    for (int y = 100; y < 470; y += 3)
        for (int x = 120; x < 520; x += 3) ASSERT_EQ(frame.alpha(x, y), 0) << x << "," << y;
    int left = 0, right = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (fronts.alpha(x, y) == 0) continue;
            bool in_left = x >= 3 && x <= 27, in_right = x >= 615 && x <= 639;
            ASSERT_TRUE(y >= 330 && (in_left || in_right))
                << "tube front outside a tube at " << x << "," << y;
            ASSERT_LT(fronts.alpha(x, y), 230) << "the fronts are see-through";
            left += in_left, right += in_right;
        }
    EXPECT_GT(left, 500);
    EXPECT_GT(right, 500);
}

TEST(Media, GlassLensIsADomedDiscThatMagnifies) {
    Picture n = get("glass_normals.png", 51, 50, Rgba);
    EXPECT_EQ(n.alpha(0, 0), 0);
    EXPECT_EQ(n.alpha(50, 49), 0);
    EXPECT_EQ(n.alpha(25, 25), 255);
    // Normals encoded as (n + 1) / 2. The lens lighting takes the stored x and y
    // with their signs reversed, so a dome bulging toward the viewer stores a low
    // red on its right rim and a low green on its top rim; then the highlight
    // falls on the side facing the light in the upper left.
    EXPECT_LT(n.px(45, 25)[0], 56);
    EXPECT_GT(n.px(5, 25)[0], 200);
    EXPECT_LT(n.px(25, 5)[1], 56);
    EXPECT_GT(n.px(25, 45)[1], 200);
    EXPECT_NEAR(n.px(25, 25)[0], 128, 8);
    EXPECT_GT(n.px(25, 25)[2], 240) << "facing the viewer in the middle";
    Picture d = get("glass_distort.png", 51, 50, Rgb);
    // Off-centre lens pixels look nearer the middle: the lens magnifies.
    float seen_x = d.px(45, 25)[0] / 255.0f * 51;
    EXPECT_LT(seen_x, 45);
    EXPECT_GT(seen_x, 25);
}

}  // namespace
