// The name in lights, the title emblem, the glass lens maps and the icons.
#include <algorithm>

#include "art.h"

namespace mm {
namespace {

// The game's own lettering, drawn as strokes in a box one unit high: the top
// of the tall letters at y 0, the baseline at y 1, x-height from y 0.38.
struct Glyph {
    float advance;
    std::vector<Stroke> strokes;
};

constexpr float kX = 0.38f;  // top of the short letters

Glyph glyphFor(char ch) {
    Glyph g;
    auto line = [](float x0, float y0, float x1, float y1) { return Stroke{{x0, y0, x1, y1}}; };
    switch (ch) {
    case 'K':
        g.advance = 0.62f;
        g.strokes = {line(0, 0, 0, 1), line(0.6f, 0, 0.02f, 0.58f), line(0.2f, 0.4f, 0.64f, 1)};
        break;
    case 'e': {
        g.advance = 0.62f;
        Stroke bowl{{0.02f, 0.69f, 0.62f, 0.69f}};
        arcTo(bowl, 0.31f, 0.69f, 0.31f, 0.31f, 0, -320, 40);
        g.strokes = {bowl};
        break;
    }
    case 'l':
        g.advance = 0.0f;
        g.strokes = {line(0, 0, 0, 1)};
        break;
    case 'v':
        g.advance = 0.58f;
        g.strokes = {Stroke{{0, kX, 0.29f, 1, 0.58f, kX}}};
        break;
    case 'o': {
        g.advance = 0.62f;
        Stroke o;
        arcTo(o, 0.31f, 0.69f, 0.31f, 0.31f, 0, 360, 48);
        g.strokes = {o};
        break;
    }
    case 'r': {
        g.advance = 0.34f;
        Stroke arm;
        arcTo(arm, 0.36f, 0.74f, 0.36f, 0.36f, 180, 275, 16);
        g.strokes = {line(0, kX, 0, 1), arm};
        break;
    }
    case 'i':
        g.advance = 0.0f;
        g.strokes = {line(0, kX, 0, 1), Stroke{{0, 0.14f}}};
        break;
    case 'n': {
        g.advance = 0.56f;
        Stroke arch{{0, 1, 0, 0.66f}};
        arcTo(arch, 0.28f, 0.66f, 0.28f, 0.28f, 180, 360, 24);
        arch.pts.push_back(0.56f), arch.pts.push_back(1);
        g.strokes = {line(0, kX, 0, 1), arch};
        break;
    }
    }
    return g;
}

constexpr float kGap = 0.27f;

float wordWidth(const char* word) {
    float w = 0;
    for (const char* p = word; *p; ++p) w += glyphFor(*p).advance + (p[1] ? kGap : 0);
    return w;
}

// Lays the word out with its cap height `h` and its box's top-left at (x, y).
void wordStrokes(TubeField& f, const char* word, float x, float y, float h, float r, float sx = 1) {
    for (const char* p = word; *p; ++p) {
        Glyph g = glyphFor(*p);
        for (Stroke s : g.strokes) {
            for (size_t i = 0; i < s.pts.size(); i += 2)
                s.pts[i] = x + s.pts[i] * h * sx, s.pts[i + 1] = y + s.pts[i + 1] * h;
            f.stroke(s, r, r);
        }
        x += (g.advance + kGap) * h * sx;
    }
}

// Neon glass tubes: a white-hot core inside a coloured tube, with a glow.
void neon(Canvas& c, const TubeField& f, float r, Col glowc, float dim = 1) {
    Canvas tubes = c.blank();
    paintTubes(tubes, f, [&](float nx, float ny, float nz, float, float) {
        float core = std::pow(nz, 3.0f);
        Col col = mix(glowc, rgb(1, 1, 1), core * 0.85f);
        float specular =
            std::pow(std::max(0.0f, shadeNormal(nx, ny, nz, 40.0f, 1.0f) - 1.0f), 1.0f);
        float k = (0.55f + 0.45f * nz) * dim;
        return Col{clamp01(col.r * k + specular), clamp01(col.g * k + specular),
                   clamp01(col.b * k + specular), 1};
    });
    Canvas halo = c.blank();
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) halo.over(x, y, glowc, f.cover(x, y) * dim);
    Canvas wide = blurred(halo, r * 2.2f), tight = blurred(halo, r * 0.8f);
    for (size_t i = 0; i < c.p.size(); ++i)
        c.p[i] = std::min(1.0f, c.p[i] + wide.p[i] * 0.9f + tight.p[i] * 0.6f);
    c.blit(tubes, 0, 0);
}

void neonWord(Canvas& c, const char* word, float cx, float top, float h, float r, Col glowc,
              float sx = 1, float dim = 1) {
    float w = wordWidth(word) * h * sx;
    TubeField f(c);
    wordStrokes(f, word, cx - w / 2, top, h, r, sx);
    neon(c, f, r, glowc, dim);
}

}  // namespace

Canvas makeTitle(int k) {
    Canvas c(400, 115, k);
    neonWord(c, "Kelvorin", 200, 22, 70, 5.0f, rgb(0.85f, 0.35f, 1.0f));
    // The wordmark is drawn over a picture that is never cleared: its glow
    // must be gone before the edges, or its box builds up behind it.
    fadeToEdges(c, 14.0f, 400, 115);
    return c;
}

Canvas makeLogo(int k) {
    // A glass orb in a ring of light, and the name where the title screen shows
    // its wordmark: the wordmark drifts with the pointer over this dimmer echo.
    Canvas c(421, 304, k);
    const float cx = 210.5f, cy = 150;
    paintOver(c, [=](float x, float y) {
        float d = std::hypot((x - cx) / 1.6f, y - cy);
        return rgb(0.45f, 0.3f, 0.9f, 0.45f * std::exp(-d * d / 5000.0f));
    });
    auto ring = [&](float a0, float a1, float dim) {
        TubeField f(c);
        Stroke s;
        arcTo(s, cx, cy, 170, 44, a0, a1, 90);
        f.stroke(s, 3.5f, 3.5f);
        neon(c, f, 3.5f, rgb(0.75f, 0.4f, 1.0f), dim);
    };
    ring(180, 360, 0.55f);  // the back half, behind the orb
    fillShape(
        c, [=](float x, float y) { return sdCircle(x, y, cx, cy, 66); },
        [=](float x, float y) {
            float nx = (x - cx) / 66, ny = (y - cy) / 66;
            float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            Col g = glassTube(nx, ny, nz, rgb(0.45f, 0.55f, 1.0f));
            // Light gathers in the lower part of the orb, as in real glass.
            float inner = std::exp(
                -((x - cx - 10) * (x - cx - 10) + (y - cy - 18) * (y - cy - 18)) / 1000.0f);
            return Col{clamp01(g.r + inner * 0.35f), clamp01(g.g + inner * 0.3f),
                       clamp01(g.b + inner * 0.6f), clamp01(0.6f + 0.4f * (1 - nz) + inner * 0.3f)};
        });
    ring(0, 180, 1.0f);
    Rng rng(5150);
    for (int i = 0; i < 16; ++i) {
        float a = rng.range(0, 2 * kPi), r = rng.range(80, 200);
        float sx = cx + r * std::cos(a), sy = cy + r * std::sin(a) * 0.5f;
        float size = rng.range(2, 5);
        paintOver(c,
                  [=](float x, float y) {
                      float dx = x - sx, dy = y - sy;
                      float star = std::exp(-(dx * dx + dy * dy) / (size * 0.6f)) +
                                   0.6f * std::exp(-dy * dy / 0.4f - std::fabs(dx) / size) +
                                   0.6f * std::exp(-dx * dx / 0.4f - std::fabs(dy) / size);
                      return rgb(0.9f, 0.85f, 1.0f, clamp01(star));
                  },
                  {int(sx - 16), int(sy - 16), int(sx + 17), int(sy + 17)});
    }
    neonWord(c, "Kelvorin", cx, 100, 70, 5.0f, rgb(0.6f, 0.45f, 1.0f), 0.82f, 0.6f);
    fadeToEdges(c, 12.0f, 421, 304);
    return c;
}

// The lens: a disc of radius 24 at the centre of a 51 x 50 picture.
static const float kLensX = 25.0f, kLensY = 25.0f, kLensR = 24.0f;

Canvas makeGlassNormals(int k) {
    Canvas c(51, 50, k);
    const float s = float(k);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int in = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    if (std::hypot((x + (i + 0.5f) / 4) / s - kLensX - 0.5f,
                                   (y + (j + 0.5f) / 4) / s - kLensY - 0.5f) < kLensR)
                        ++in;
            float a = in / 16.0f;
            if (a <= 0) continue;
            float u = (c.grid(x) - kLensX) / kLensR, v = (c.grid(y) - kLensY) / kLensR;
            float rr = std::min(0.98f, u * u + v * v);
            // A dome bulging toward the viewer. The lens lighting reads x and y
            // with their signs reversed, so they are stored that way round.
            float nx = -u * 0.85f, ny = v * 0.85f, nz = std::sqrt(1 - rr * 0.7225f);
            float* q = c.at(x, y);
            q[0] = (nx + 1) / 2 * a, q[1] = (ny + 1) / 2 * a, q[2] = (nz + 1) / 2 * a, q[3] = a;
        }
    return c;
}

Canvas makeGlassDistort(int k) {
    // Where each lens pixel looks: pulled toward the centre, so the lens magnifies.
    Canvas c(51, 50, k);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float gx = c.grid(x), gy = c.grid(y);
            float u = (gx - kLensX) / kLensR, v = (gy - kLensY) / kLensR;
            float r = std::sqrt(u * u + v * v);
            float m = r < 1 ? 0.55f + 0.45f * r * r : 1.0f;
            float sx = kLensX + (gx - kLensX) * m, sy = kLensY + (gy - kLensY) * m;
            float* q = c.at(x, y);
            q[0] = clamp01(sx / 51.0f), q[1] = clamp01(sy / 51.0f), q[2] = 0, q[3] = 1;
        }
    return c;
}

Canvas makeGlassAlter(int k) {
    // Centred on the picture's own centre, where it is held: the disc stays
    // clear of the bottom edge and sits where the computed lens would.
    Canvas c(51, 50, k);
    const float cx = kLensX + 0.5f, cy = kLensY;
    fillShape(
        c, [=](float x, float y) { return sdCircle(x, y, cx, cy, kLensR); },
        [=](float x, float y) {
            float u = (x - cx) / kLensR, v = (y - cy) / kLensR;
            float rr = std::min(1.0f, u * u + v * v);
            float nz = std::sqrt(1 - rr * 0.72f);
            Col g = glassTube(u * 0.85f, v * 0.85f, nz, rgb(0.55f, 0.75f, 1.0f));
            float caustic =
                std::exp(-((u - 0.25f) * (u - 0.25f) + (v - 0.35f) * (v - 0.35f)) / 0.05f) * 0.4f;
            return Col{clamp01(g.r + caustic), clamp01(g.g + caustic),
                       clamp01(g.b + caustic * 0.6f),
                       clamp01(0.25f + 0.6f * std::pow(rr, 2.0f) + caustic)};
        });
    return c;
}

Canvas makeIcon(int n) {
    // A glowing ball over a paddle on a dark rounded tile.
    Canvas c(n, n);
    float s = n / 64.0f;
    int ss = n < 48 ? 8 : 4;
    fillShape(
        c,
        [=](float x, float y) { return sdRoundRect(x, y, 1 * s, 1 * s, 63 * s, 63 * s, 12 * s); },
        [=](float, float y) { return mix(rgb255(40, 24, 70), rgb255(8, 6, 18), y / n); }, ss);
    // A row of bricks to break.
    if (n >= 32) {
        const Col brick[3] = {rgb255(70, 140, 235), rgb255(250, 190, 80), rgb255(70, 140, 235)};
        for (int i = 0; i < 3; ++i) {
            float x0 = (9 + 16 * i) * s, x1 = x0 + 14 * s;
            fillShape(
                c,
                [=](float x, float y) {
                    return sdRoundRect(x, y, x0, 7 * s, x1, 13 * s, 1.5f * s);
                },
                [=](float, float y) { return scaled(brick[i], 1.2f - 0.5f * (y / s - 7) / 6); },
                ss);
        }
    }
    Canvas glowc(n, n);
    fillShape(
        glowc, [=](float x, float y) { return sdCircle(x, y, 32 * s, 30 * s, 12 * s); },
        [](float, float) { return rgb(0.8f, 0.4f, 1.0f); }, ss);
    Canvas gl = blurred(glowc, 5 * s);
    for (size_t i = 0; i < c.p.size(); ++i)
        c.p[i] = std::min(1.0f, c.p[i] + gl.p[i] * 0.9f * (i % 4 == 3 ? 0 : 1));
    fillShape(
        c, [=](float x, float y) { return sdCircle(x, y, 32 * s, 30 * s, 10 * s); },
        [=](float x, float y) {
            float nx = (x - 32 * s) / (10 * s), ny = (y - 30 * s) / (10 * s);
            float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            float k = shadeNormal(nx, ny, nz, 20.0f, 0.9f);
            return rgb(clamp01(0.95f * k), clamp01(0.9f * k), clamp01(1.0f * k));
        },
        ss);
    fillShape(
        c,
        [=](float x, float y) { return sdRoundRect(x, y, 12 * s, 46 * s, 52 * s, 54 * s, 4 * s); },
        [=](float, float y) {
            float ny = (y - 50 * s) / (4 * s);
            float nz = std::sqrt(std::max(0.0f, 1 - ny * ny));
            return metal(0, ny, nz, rgb255(150, 220, 255));
        },
        ss);
    return c;
}

}  // namespace mm
