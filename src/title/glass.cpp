#include "title/glass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/game_state.h"
#include "platform/degrees.h"
#include "platform/graphics.h"

namespace {

constexpr int S = 51;     // lens image size
constexpr int H = S / 2;  // lens pixel (H, H) sits over the pointer

int chR(uint32_t c) { return int((c >> 16) & 0xFF); }
int chG(uint32_t c) { return int((c >> 8) & 0xFF); }
int chB(uint32_t c) { return int(c & 0xFF); }
int chA(uint32_t c) { return int(c >> 24); }

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Scales (x, y, z) to unit length and flips it, so it points from the pixel
// toward the point it was measured from.
void towards(float& x, float& y, float& z) {
    float q = x * x + y * y + z * z;
    if (q != 0.0f) {
        float s = -1.0f / std::sqrt(q);
        x *= s;
        y *= s;
        z *= s;
    }
}

// Canvas cells c - 27 .. c + 28 (c the pointer's cell) along one axis, cut
// to the canvas but never empty: the lens samples there, clamped to the
// canvas edge, and its 51-pixel sprite at scale 1 or less stays inside it.
void lensSpan(float p, int size, int& lo, int& len) {
    if (!(p >= -1.0e6f)) p = -1.0e6f;  // NaN included: the cell must stay finite
    if (p > 1.0e6f) p = 1.0e6f;
    int c = int(std::floor(p));
    lo = std::clamp(c - 27, 0, size - 1);
    len = std::clamp(c + 28, 0, size - 1) - lo + 1;
}

const char* const caption = "Kelvorin Alpha";
constexpr int caption_x = 250, caption_y = 2;

// Generous around the caption's glyphs: restoring untouched pixels is harmless.
CanvasBox captionBox() {
    return CanvasBox{caption_x - 10, 0, TextWidth(caption) + 20, caption_y + 32};
}

std::unique_ptr<Pixmap> grab(const CanvasBox& b) { return GrabPixmap(b.x, b.y, b.w, b.h); }

}  // namespace

CanvasBox lensBox(float px, float py) {
    CanvasBox b;
    lensSpan(px, 640, b.x, b.w);
    lensSpan(py, 480, b.y, b.h);
    return b;
}

namespace {

// One lit lens pixel: coverage a, normal channels (nr, ng, nb), the refracted
// canvas colour c, at (X, Y) in the lighting frame; shine is the pulsing blue
// share.
uint32_t lightPixel(int a, int nr, int ng, int nb, uint32_t c, float X, float Y, float shine) {
    float nx = 2.0f * float(nr) / 255.0f - 1.0f;
    float ny = 2.0f * float(ng) / 255.0f - 1.0f;
    float nz = 2.0f * float(nb) / 255.0f - 1.0f;
    int r0 = chR(c);
    int g0 = int(0.9f * float(chG(c)));
    int b0 = int(0.5f * float(chB(c)));

    float lx = X - 50.0f, ly = Y - 440.0f, lz = -200.0f;
    towards(lx, ly, lz);
    float vx = X - 320.0f, vy = Y - 240.0f, vz = -2000.0f;
    towards(vx, vy, vz);

    float e = nx * vx + ny * vy + nz * vz;
    float rx = 2.0f * e * nx - vx;
    float ry = 2.0f * e * ny - vy;
    float rz = 2.0f * e * nz - vz;

    float h = -lx * rx - ly * ry + lz * rz;
    h = clampf(h, 0.0f, 1.0f);
    h = (h - 0.8f) * 5.0f;
    if (h < 0.0f) h = 0.0f;
    h = 2.0f * h * h * 255.0f;

    float m = -nx * lx - ny * ly + nz * lz;
    m = 155.0f * m * m;

    int r = int(float(r0) + h + m);
    int g = int(float(g0) + h + 0.8f * m);
    int b = int(float(b0) + h + shine * m);
    if (r > 255) r = 255;
    if (g > 255) g = 255;
    if (b > 255) b = 255;
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

float shineOf(int ticks) { return float(0.4f + 0.3f * sind(1.02f * float(ticks))); }

// Channel ch (bit shift) of map at (u, v) in pixel units, between its pixels.
float between(const Pixmap& map, float u, float v, int ch) {
    const float mu = clampf(u, 0.0f, float(map.width - 1)),
                mv = clampf(v, 0.0f, float(map.height - 1));
    const int x0 = int(mu), y0 = int(mv);
    const int x1 = std::min(x0 + 1, map.width - 1), y1 = std::min(y0 + 1, map.height - 1);
    const float fx = mu - float(x0), fy = mv - float(y0);
    auto at = [&](int x, int y) { return float(map.ReadPixel(x, y) >> ch & 0xFF); };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace

void traceLens(const Pixmap& frame, int frame_x, int frame_y, const Pixmap& normals,
               const Pixmap& distort, float px, float py, int ticks, Pixmap& lens) {
    const float shine = shineOf(ticks);
    for (int x = 0; x <= S - 2; ++x) {
        for (int y = 0; y <= S - 2; ++y) {
            uint32_t n = normals.ReadPixel(x, y);
            int a = chA(n);
            if (a == 0) {
                lens.WritePixel(x, y, 0);
                continue;
            }
            // Samples off the canvas repeat its edge.
            uint32_t d = distort.ReadPixel(x, y);
            float sx = px - float(H) + float(chR(d)) / 255.0f * float(S);
            float sy = py - float(H) + float(chG(d)) / 255.0f * float(S);
            sx = clampf(sx, 0.0f, 639.0f);
            sy = clampf(sy, 0.0f, 479.0f);
            uint32_t c = frame.ReadPixel(int(sx) - frame_x, int(sy) - frame_y);
            // Lighting frame: y up, z toward the viewer.
            float X = float(x) + px;
            float Y = 480.0f - (py + float(y));
            lens.WritePixel(x, y, lightPixel(a, chR(n), chG(n), chB(n), c, X, Y, shine));
        }
    }
}

void traceLensFine(const Pixmap& frame, int frame_x, int frame_y, const Pixmap& normals,
                   const Pixmap& distort, float px, float py, int ticks, int k, Pixmap& lens) {
    const float shine = shineOf(ticks);
    const int side = S * k;
    lens.detail = k;
    lens.fine.assign(std::size_t(side) * side, 0u);
    const bool fine_frame = frame.detail == k && frame.HasDetail();
    const int fw = frame.width * k, fh = frame.height * k;
    for (int i = 0; i < (S - 1) * k; ++i) {
        for (int j = 0; j < (S - 1) * k; ++j) {
            // This pixel's centre in the maps' pixel units.
            const float u = (float(i) + 0.5f) / float(k) - 0.5f;
            const float v = (float(j) + 0.5f) / float(k) - 0.5f;
            const int a = int(between(normals, u, v, 24) + 0.5f);
            if (a == 0) continue;
            const float sx = clampf(px - float(H) + between(distort, u, v, 16) / 255.0f * float(S),
                                    0.0f, 639.0f);
            const float sy =
                clampf(py - float(H) + between(distort, u, v, 8) / 255.0f * float(S), 0.0f, 479.0f);
            uint32_t c;
            if (fine_frame) {
                // The fine pixel under the sample's centre (a whole lens pixel
                // reads the canvas pixel its sample falls in).
                const int cx = std::clamp(int((sx + 0.5f) * float(k)) - frame_x * k, 0, fw - 1);
                const int cy = std::clamp(int((sy + 0.5f) * float(k)) - frame_y * k, 0, fh - 1);
                c = frame.fine[std::size_t(cy) * fw + cx];
            } else {
                c = frame.ReadPixel(int(sx) - frame_x, int(sy) - frame_y);
            }
            const float X = u + px;
            const float Y = 480.0f - (py + v);
            lens.fine[std::size_t(j) * side + i] = lightPixel(
                a, int(between(normals, u, v, 16) + 0.5f), int(between(normals, u, v, 8) + 0.5f),
                int(between(normals, u, v, 0) + 0.5f), c, X, Y, shine);
        }
    }
}

void drawGlass() {
    // Only the lens and the caption change the canvas, so only what lies under
    // them is read back and restored: the canvas ends exactly as a whole-frame
    // copy would leave it, for a sliver of the read-back.
    const CanvasBox lens_box = lensBox(game.paddle_x, game.paddle_y);
    const CanvasBox text_box = captionBox();
    std::unique_ptr<Pixmap> under_lens = grab(lens_box);
    std::unique_ptr<Pixmap> under_text = grab(text_box);
    ImagePtr lens = NewImage(S, S, 1, -1);
    Pixmap* out = Lock(lens, 0, true, true);
    Pixmap* dist = Lock(game.img_glass_distort, 0, true, true);
    Pixmap* norm = Lock(game.img_glass_normals, 0, true, true);
    if (out) {
        out->ClearPixels(0);
        // A finer canvas gets a lens as fine, refracting its sharp picture.
        const int k = CanvasResolution();
        if (under_lens && dist && norm) {
            if (k > 1)
                traceLensFine(*under_lens, lens_box.x, lens_box.y, *norm, *dist, game.paddle_x,
                              game.paddle_y, game.ticks, k, *out);
            else
                traceLens(*under_lens, lens_box.x, lens_box.y, *norm, *dist, game.paddle_x,
                          game.paddle_y, game.ticks, *out);
        }
    }

    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetDrawScale(float(0.9f + 0.1f * sind(1.02f * float(game.ticks))),
                 float(0.9f + 0.1f * cosd(game.ticks)));
    DrawSprite(lens, game.paddle_x, game.paddle_y, 0);
    SetDrawScale(1.0f, 1.0f);
    SetColor(200, 180, 190);
    SetAlpha(0.2f);
    RenderText(caption, caption_x, caption_y);
    Flip(0);
    // The frame without lens and caption stays in the back buffer, so the next
    // title frame's translucent layers leave trails behind moving parts.
    if (under_text) DrawPixmap(*under_text, text_box.x, text_box.y);
    if (under_lens) DrawPixmap(*under_lens, lens_box.x, lens_box.y);
}
