// The pictures drawn for a finer canvas (media/hd2, hd3, hd4): each is its
// scale-1 picture with k times the pixels, in the same PNG colour type, and
// shows the same thing; glows fade out before the edges at every scale.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/png_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kMedia = KELVORIN_SOURCE_DIR "/media";
const int kScales[] = {2, 3, 4};

fs::path setDir(int k) { return k == 1 ? kMedia : kMedia / ("hd" + std::to_string(k)); }

struct Png : PngFile {
    bool alpha() const { return colour_type == PNG_COLOR_TYPE_RGBA || trns; }
    // What the pixel adds to the screen: colour times alpha, or the colour of
    // a picture without alpha (drawn as light or masked on black).
    float shown(int x, int y, int c) const {
        return alpha() ? px(x, y)[c] * px(x, y)[3] / 255.0f : px(x, y)[c];
    }
    float cover(int x, int y) const {
        return alpha() ? px(x, y)[3] : std::max({px(x, y)[0], px(x, y)[1], px(x, y)[2]});
    }
};

bool load(const fs::path& path, Png& p, std::string* why) { return readPngFile(path, p, why); }

Png get(const fs::path& path) {
    Png p;
    std::string why;
    EXPECT_TRUE(load(path, p, &why)) << path << ": " << why;
    return p;
}

// Every picture of a set, by its path under the set's folder.
std::set<std::string> pictures(const fs::path& dir) {
    std::set<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string rel = fs::relative(e.path(), dir).generic_string();
        if (e.is_regular_file() && e.path().extension() == ".png" && rel.rfind("hd", 0) != 0)
            names.insert(rel);
    }
    return names;
}

// Collision shapes (two-entry palette with transparency) are only ever read at
// the game's own size.
bool collisionShape(const Png& p) { return p.colour_type == PNG_COLOR_TYPE_PALETTE && p.trns; }

TEST(MediaHd, EverySetHoldsEveryDrawnPictureAtItsScaleAndColourType) {
    std::set<std::string> base = pictures(kMedia);
    ASSERT_GE(base.size(), 40u);
    for (int k : kScales) {
        std::set<std::string> drawn, found = pictures(setDir(k));
        for (const std::string& name : base) {
            Png one = get(kMedia / name);
            if (collisionShape(one)) continue;
            drawn.insert(name);
            Png hd;
            std::string why;
            if (!load(setDir(k) / name, hd, &why)) {
                ADD_FAILURE() << "hd" << k << "/" << name << ": " << why;
                continue;
            }
            EXPECT_EQ(hd.w, one.w * k) << "hd" << k << "/" << name;
            EXPECT_EQ(hd.h, one.h * k) << "hd" << k << "/" << name;
            EXPECT_EQ(hd.colour_type, one.colour_type) << "hd" << k << "/" << name;
            EXPECT_EQ(hd.trns, one.trns) << "hd" << k << "/" << name;
        }
        EXPECT_EQ(found, drawn) << "hd" << k << " holds other pictures than the drawn ones";
    }
}

// The picture box-filtered back to scale 1: per pixel r, g, b as shown and alpha.
std::vector<float> boxDown(const Png& hd, const Png& one, int k) {
    std::vector<float> out(size_t(one.w) * one.h * 4);
    for (int y = 0; y < one.h; ++y)
        for (int x = 0; x < one.w; ++x)
            for (int c = 0; c < 4; ++c) {
                float box = 0;
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i)
                        box += c == 3 ? hd.px(x * k + i, y * k + j)[3]
                                      : hd.shown(x * k + i, y * k + j, c);
                out[(size_t(y) * one.w + x) * 4 + c] = box / float(k * k);
            }
    return out;
}

// Mean error over all channels between the scale-1 picture and `down` moved by (dx, dy).
double meanError(const Png& one, const std::vector<float>& down, int dx, int dy) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(0, dy); y < std::min(one.h, one.h + dy); ++y)
        for (int x = std::max(0, dx); x < std::min(one.w, one.w + dx); ++x)
            for (int c = 0; c < 4; ++c) {
                float ref = c == 3 ? (one.alpha() ? one.px(x, y)[3] : 255.0f) : one.shown(x, y, c);
                float got = c == 3 && !one.alpha()
                                ? 255.0f
                                : down[(size_t(y - dy) * one.w + (x - dx)) * 4 + c];
                sum += std::abs(got - ref), ++n;
            }
    return n ? sum / double(n) : 0;
}

// Box-filtered back to scale 1, a picture must show what the scale-1 picture
// shows. The scale-1 pictures sample their paint at pixel centres, so a line
// thinner than a unit (a seam on the ball, a scale mark on the energy case) is
// hit or missed there and resolved at the finer scales; single pixels may differ
// a lot. The tolerance: a mean error of at most 6 levels in every channel, and
// the picture lines up better with the scale-1 picture than with it moved by one
// unit in any direction. A wrong tint, a frame in the wrong cell or a picture
// out of place fails this.
TEST(MediaHd, DownscaledToScaleOneMatchesTheCommittedPicture) {
    for (int k : kScales)
        for (const std::string& name : pictures(kMedia)) {
            Png one = get(kMedia / name);
            if (collisionShape(one) || !fs::exists(setDir(k) / name)) continue;
            Png hd = get(setDir(k) / name);
            ASSERT_EQ(hd.w, one.w * k) << name;
            ASSERT_EQ(hd.h, one.h * k) << name;
            std::vector<float> down = boxDown(hd, one, k);
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int y = 0; y < one.h; ++y)
                    for (int x = 0; x < one.w; ++x) {
                        float ref =
                            c == 3 ? (one.alpha() ? one.px(x, y)[3] : 255.0f) : one.shown(x, y, c);
                        float got =
                            c == 3 && !one.alpha() ? 255.0f : down[(size_t(y) * one.w + x) * 4 + c];
                        sum += std::abs(got - ref);
                    }
                EXPECT_LE(sum / (double(one.w) * one.h), 6.0)
                    << "hd" << k << "/" << name << " channel " << c;
            }
            double here = meanError(one, down, 0, 0);
            const int moves[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& m : moves) {
                if ((m[0] && one.w < 2) || (m[1] && one.h < 2)) continue;
                EXPECT_LT(here, meanError(one, down, m[0], m[1]))
                    << "hd" << k << "/" << name << " lines up better moved by " << m[0] << ","
                    << m[1];
            }
        }
}

// Glows and light sprites drawn over a picture that is never cleared: anything
// left on their edge piles up into a visible box. Pictures that fill the screen
// or join their neighbours (backgrounds, vignette, frame overlay, tile faces,
// pipes, the energy column), solid bodies whose anti-aliased rim is their shape
// (ball, paddle body, energy case) and the lens maps are not in this table.
struct Fading {
    const char* name;
    int cell_w, cell_h;  // at scale 1; every cell fades on its own
};
const Fading kFading[] = {
    {"title.png", 400, 115},
    {"kelvorin.png", 421, 304},
    {"lite.png", 32, 20},
    {"halo.png", 32, 20},
    {"pix.png", 7, 7},
    {"ball_spec.png", 16, 16},
    {"tile_evileye.png", 17, 12},
    {"tile_drainpower.png", 32, 20},
    {"tileball_lite.png", 32, 32},
    {"paddle.png", 64, 20},
    {"glass_alter.png", 51, 50},
};

TEST(MediaHd, GlowsFadeToNothingAtTheEdgesOfEveryCellAtEveryScale) {
    for (int k : {1, 2, 3, 4})
        for (const Fading& f : kFading) {
            Png p = get(setDir(k) / f.name);
            int cw = f.cell_w * k, ch = f.cell_h * k;
            ASSERT_TRUE(cw > 0 && ch > 0 && p.w % cw == 0 && p.h % ch == 0) << f.name;
            for (int cy = 0; cy < p.h; cy += ch)
                for (int cx = 0; cx < p.w; cx += cw) {
                    float edge = 0, lit = 0;
                    for (int y = cy; y < cy + ch; ++y)
                        for (int x = cx; x < cx + cw; ++x) {
                            bool rim = x == cx || y == cy || x == cx + cw - 1 || y == cy + ch - 1;
                            (rim ? edge : lit) = std::max(rim ? edge : lit, p.cover(x, y));
                        }
                    EXPECT_EQ(edge, 0)
                        << "scale " << k << " " << f.name << " cell at " << cx << "," << cy;
                    EXPECT_GT(lit, 100) << "scale " << k << " " << f.name << " cell at " << cx
                                        << "," << cy << " is empty";
                }
        }
}

}  // namespace
