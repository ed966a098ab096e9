// Backgrounds, the pipe frame around the playfield and the pipe tiles.
#include <algorithm>

#include "art.h"

namespace mm {

Col metal(float nx, float ny, float nz, Col tint) {
    // Reflect the view ray and look it up in a simple studio: bright sky, dark floor,
    // a hot band just above the horizon.
    float ry = 2 * nz * ny;
    float up = -ry;
    float env = up > 0 ? 0.5f + 0.5f * std::pow(up, 0.7f) : 0.12f + 0.22f * (1 + up);
    env += 0.55f * std::exp(-((up - 0.25f) / 0.12f) * ((up - 0.25f) / 0.12f));
    float lit = shadeNormal(nx, ny, nz, 50.0f, 0.0f);
    float k = 0.55f * env + 0.45f * lit;
    float specular =
        0.9f * std::pow(std::max(0.0f, shadeNormal(nx, ny, nz, 60.0f, 1.0f) - 1.0f), 1.0f);
    return {clamp01(tint.r * k + specular), clamp01(tint.g * k + specular),
            clamp01(tint.b * k + specular), 1};
}

Col glassTube(float nx, float ny, float nz, Col tint) {
    // Glass is bright at its rims (Fresnel) and dim where seen straight on.
    float fres = std::pow(1 - nz, 2.0f);
    float specular = std::pow(std::max(0.0f, shadeNormal(nx, ny, nz, 80.0f, 1.0f) - 1.0f), 1.0f);
    Col c = scaled(tint, 0.35f + 0.9f * fres);
    c.r = clamp01(c.r + specular), c.g = clamp01(c.g + specular), c.b = clamp01(c.b + specular);
    return c;
}

void paintTubes(Canvas& c, const TubeField& f,
                const std::function<Col(float, float, float, float, float)>& look) {
    for (int y = f.touched.y0; y < f.touched.y1; ++y)
        for (int x = f.touched.x0; x < f.touched.x1; ++x) {
            float cov = f.cover(x, y);
            if (cov <= 0) continue;
            size_t i = size_t(y) * f.w + x;
            c.over(x, y, look(f.nx[i], f.ny[i], f.nz(x, y), c.grid(x), c.grid(y)), cov);
        }
}

// ---- backgrounds --------------------------------------------------------------

// Periodic cellular noise: distance to the nearest and second nearest of n x n
// jittered points on a torus of size s.
static void cells(float x, float y, float s, int n, uint32_t seed, float& d1, float& d2, int& id) {
    float cs = s / n;
    int cx = int(std::floor(x / cs)), cy = int(std::floor(y / cs));
    d1 = d2 = 1e9f;
    id = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            int wx = ((gx % n) + n) % n, wy = ((gy % n) + n) % n;
            float px = (gx + 0.15f + 0.7f * hashUnit(wx, wy, seed)) * cs;
            float py = (gy + 0.15f + 0.7f * hashUnit(wx, wy, seed + 7)) * cs;
            float d = std::hypot(x - px, y - py);
            if (d < d1) {
                d2 = d1, d1 = d, id = wy * n + wx;
            } else if (d < d2) {
                d2 = d;
            }
        }
}

Canvas makeBack1(int k) {
    // Deep blue murk with faint glowing veins.
    Canvas c(128, 128, k);
    paintOver(c, [](float x, float y) {
        float n = fbm(x / 16, y / 16, 8, 8, 11, 5);
        float v = fbm(x / 32 + 3, y / 32, 4, 4, 23, 4);
        float vein = 1 - std::fabs(2 * v - 1);
        vein = std::pow(smooth(0.86f, 1.0f, vein), 2.5f);
        Col base = mix(rgb255(6, 8, 18), rgb255(26, 30, 58), n);
        return mix(base, rgb255(36, 80, 112), vein * 0.4f);
    });
    return c;
}

Canvas makeBack2(int k) {
    // The under-layer: a soft violet haze with fine grain.
    Canvas c(64, 64, k);
    paintOver(c, [](float x, float y) {
        float n = fbm(x / 16, y / 16, 4, 4, 31, 4);
        float g = hashUnit(int(x), int(y), 5) * 0.06f;
        return mix(rgb255(10, 6, 22), rgb255(40, 24, 64), n * 0.9f + g);
    });
    return c;
}

Canvas makeBack3(int k) {
    // Riveted dark steel panels.
    Canvas c(128, 128, k);
    paintOver(c, [](float x, float y) {
        float px = std::fmod(x, 64.0f), py = std::fmod(y, 64.0f);
        float edge = std::min(std::min(px, 64 - px), std::min(py, 64 - py));
        float n = fbm(x / 8, y / 64, 16, 2, 41, 3);  // brushed streaks
        Col base = mix(rgb255(14, 18, 28), rgb255(30, 38, 54), n);
        if (edge < 1.0f) return rgb255(4, 5, 8);
        if (edge < 2.5f)
            base = scaled(base, (px < 32 && py < 32) || (px < 2.5f || py < 2.5f) ? 1.6f : 0.7f);
        for (float rx : {7.0f, 57.0f})
            for (float ry : {7.0f, 57.0f}) {
                float d = std::hypot(px - rx, py - ry);
                if (d < 2.6f) {
                    float k = 1.2f - 0.5f * ((px - rx) + (py - ry)) / 2.6f;
                    return scaled(rgb255(50, 58, 74), k);
                }
            }
        return base;
    });
    return c;
}

Canvas makeBack4(int k) {
    // Dark organic cells, like scales of old stone.
    Canvas c(128, 128, k);
    paintOver(c, [](float x, float y) {
        float d1, d2;
        int id;
        cells(x, y, 128, 5, 51, d1, d2, id);
        float border = d2 - d1;
        float tone = hashUnit(id, 0, 52);
        float n = fbm(x / 16, y / 16, 8, 8, 53, 3);
        Col base = mix(rgb255(12, 16, 14), rgb255(28, 40, 34), 0.5f * tone + 0.5f * n);
        base = scaled(base, 0.8f + 0.5f * smooth(0.0f, 14.0f, d2 - d1) - 0.35f * smooth(0, 20, d1));
        if (border < 2.0f) return mix(rgb255(2, 3, 3), base, border / 2.0f);
        return base;
    });
    return c;
}

Canvas makeBack5(int k) {
    // A faint hexagonal grid in the dark.
    Canvas c(128, 128, k);
    paintOver(c, [](float x, float y) {
        float d1, d2;
        int id;
        cells(x, y, 128, 4, 61, d1, d2, id);
        float line = smooth(1.5f, 0.0f, d2 - d1);
        float n = fbm(x / 32, y / 32, 4, 4, 62, 3);
        Col base = mix(rgb255(8, 10, 16), rgb255(20, 16, 34), n);
        return mix(base, rgb255(50, 70, 110), line * 0.6f);
    });
    return c;
}

// ---- the pipe frame -----------------------------------------------------------

static const Col kFrameSteel = rgb255(150, 165, 190);
static const Col kCapsuleGlow = rgb255(120, 255, 190);

// A straight tube across a cell: along x when horizontal.
static void tube(TubeField& f, float ox, float oy, bool horizontal, float centre, float r,
                 float from = -4, float to = 36) {
    if (horizontal)
        f.capsule(ox + from, oy + centre, r, ox + to, oy + centre, r);
    else
        f.capsule(ox + centre, oy + from, r, ox + centre, oy + to, r);
}

// Bands across a pipe (couplings) darken the seams and catch a bright rim.
static Col withBands(Col m, float along, float period, float phase) {
    float p = std::fmod(along + phase + period * 8, period);
    float seam = std::min(p, period - p);
    if (seam < 1.0f) return scaled(m, 0.45f);
    if (seam < 2.0f) return scaled(m, 1.25f);
    return m;
}

// Takes the 32-unit cell at x0 of a part drawn on its own.
static void copyCell(Canvas& c, const Canvas& part, int x0) {
    for (int y = 0; y < 32 * c.k; ++y)
        for (int x = x0 * c.k; x < (x0 + 32) * c.k; ++x)
            for (int i = 0; i < 4; ++i) c.at(x, y)[i] = part.at(x, y)[i];
}

Canvas makePipes(int k) {
    Canvas c(256, 32, k);
    const float side_r = 9.0f, ceil_r = 12.0f;
    // 2: side pipe, 3: ceiling pipe.
    {
        TubeField f(c);
        tube(f, 64, 0, false, 16, side_r);
        paintTubes(c, f, [&](float nx, float ny, float nz, float, float y) {
            return withBands(metal(nx, ny, nz, kFrameSteel), y, 32, 0);
        });
    }
    {
        TubeField f(c);
        tube(f, 96, 0, true, 16, ceil_r, 0, 32);
        f.capsule(96 - 8, 16, ceil_r, 96, 16, ceil_r);
        f.capsule(128, 16, ceil_r, 136, 16, ceil_r);
        Canvas part = c.blank();
        paintTubes(part, f, [&](float nx, float ny, float nz, float x, float) {
            return withBands(metal(nx, ny, nz, kFrameSteel), x, 32, 0);
        });
        copyCell(c, part, 96);
    }
    // 0 and 1: the corner collars where the ceiling meets the side pipes.
    for (int side = 0; side < 2; ++side) {
        float ox = side * 32.0f;
        TubeField pipes(c);
        tube(pipes, ox, 0, false, 16, side_r, 0, 32);
        if (side == 0)
            pipes.capsule(ox + 16, 16, ceil_r, ox + 34, 16, ceil_r);
        else
            pipes.capsule(ox - 2, 16, ceil_r, ox + 16, 16, ceil_r);
        Canvas part = c.blank();
        paintTubes(part, pipes, [&](float nx, float ny, float nz, float, float) {
            return metal(nx, ny, nz, kFrameSteel);
        });
        // The collar: a bevelled block with four bolts.
        auto block = [=](float x, float y) { return sdRoundRect(x, y, ox + 3, 3, ox + 29, 29, 5); };
        fillShape(part, block, [=](float x, float y) {
            float d = -block(x, y);
            float e = 0.6f;
            float gx = (block(x + e, y) - block(x - e, y)) / (2 * e),
                  gy = (block(x, y + e) - block(x, y - e)) / (2 * e);
            float bevel = smooth(3.0f, 0.0f, d);
            Col m = metal(gx * bevel * 0.9f, gy * bevel * 0.9f, 1.0f, rgb255(120, 130, 150));
            float tex = fbm(x / 4, y / 4, 64, 8, 71, 2);
            return scaled(m, 0.85f + 0.25f * tex);
        });
        for (float bx : {9.0f, 23.0f})
            for (float by : {9.0f, 23.0f}) {
                TubeField bolt(c);
                bolt.disc(ox + bx, by, 2.4f);
                paintTubes(part, bolt, [&](float nx, float ny, float nz, float, float) {
                    return metal(nx * 0.8f, ny * 0.8f, nz, rgb255(200, 190, 160));
                });
            }
        copyCell(c, part, int(ox));
    }
    // 5: capsule body, a glass tube with a glowing core, the same at every x so it stretches.
    {
        Canvas part = c.blank();
        TubeField f(c);
        tube(f, 160, 0, true, 16, ceil_r + 0.5f, -40, 72);
        paintTubes(part, f, [&](float nx, float ny, float nz, float, float) {
            Col glass = glassTube(nx, ny, nz, rgb255(90, 200, 170));
            float core = std::exp(-(ny * ny) / 0.12f);
            Col hot = mix(rgb255(20, 90, 70), rgb255(200, 255, 230), core);
            return Col{clamp01(glass.r + hot.r * 0.7f), clamp01(glass.g + hot.g * 0.7f),
                       clamp01(glass.b + hot.b * 0.7f), 1};
        });
        copyCell(c, part, 160);
    }
    // 4 and 6: flanged end caps; the half facing the body stays clear.
    for (int side = 0; side < 2; ++side) {
        float ox = side == 0 ? 128.0f : 192.0f;
        Canvas part = c.blank();
        TubeField pipe(c);
        if (side == 0)
            pipe.capsule(ox - 4, 16, ceil_r, ox + 14, 16, ceil_r);
        else
            pipe.capsule(ox + 18, 16, ceil_r, ox + 36, 16, ceil_r);
        paintTubes(part, pipe, [&](float nx, float ny, float nz, float, float) {
            return metal(nx, ny, nz, kFrameSteel);
        });
        auto flange = [=](float x, float y) {
            return sdRoundRect(x, y, ox + 11, 1, ox + 21, 31, 3);
        };
        fillShape(part, flange, [=](float x, float y) {
            float d = -flange(x, y);
            float e = 0.6f;
            float gx = (flange(x + e, y) - flange(x - e, y)) / (2 * e);
            float gy = (flange(x, y + e) - flange(x, y - e)) / (2 * e);
            float bevel = smooth(2.5f, 0.0f, d);
            float ring = std::fabs(x - (ox + 16)) < 0.8f ? 0.7f : 1.0f;
            return scaled(metal(gx * bevel, gy * bevel, 1.0f, rgb255(190, 170, 120)), ring);
        });
        copyCell(c, part, int(ox));
    }
    // 7: the glow over a growing capsule, uniform along x.
    paintAdd(c,
             [&](float, float y) {
                 float d = (y - 16) / 11.0f;
                 float g = std::exp(-d * d * 1.6f);
                 return Col{kCapsuleGlow.r, kCapsuleGlow.g, kCapsuleGlow.b, g};
             },
             {224, 0, 256, 32});
    return c;
}

// ---- pipe tiles ----------------------------------------------------------------

void pipeTileShape(TubeField& f, int kind, float oy) {
    const float r = kPipeTileRadius;
    auto bend = [&](float cx, float cy, float a0, float a1) {
        Stroke s;
        arcTo(s, cx, oy + cy, 16, 16, a0, a1, 32);
        f.stroke(s, r, r);
    };
    switch (kind) {
    case 20:
        bend(32, 20, 180, 270);
        break;  // bottom edge to right edge
    case 22:
        bend(32, 0, 90, 180);
        break;  // top edge to right edge
    case 23:
        bend(0, 20, 270, 360);
        break;  // left edge to bottom edge
    case 25:
        bend(0, 0, 0, 90);
        break;  // top edge to left edge
    case 21:
    case 24:
        f.capsule(16, oy - 8, r, 16, oy + 28, r);
        break;
    case 26:
        f.capsule(-8, oy + 16, r, 40, oy + 16, r);
        break;
    case 27:
        f.capsule(-8, oy + 4, r, 40, oy + 4, r);
        break;
    case 28:
        f.disc(16, oy + 10, 7.5f);
        break;
    }
}

// The bends meet the cell edges head on; their tube runs past the edge so the
// cut is clean, and pixels outside the cell are never drawn.
static void clipToCell(TubeField& f, float oy) {
    for (int y = 0; y < f.h; ++y) {
        float cy = (y + 0.5f) / float(f.k);
        for (int x = 0; x < f.w; ++x)
            if (cy < oy || cy > oy + 20) f.d[size_t(y) * f.w + x] = 1e9f;
    }
}

static void pipeTileBends(TubeField& f, int kind, float oy) {
    // Extend bends a little beyond the cell so they end flush with its edges.
    const float r = kPipeTileRadius;
    pipeTileShape(f, kind, oy);
    switch (kind) {
    case 20:
        f.capsule(16, oy + 20, r, 16, oy + 24, r), f.capsule(32, oy + 4, r, 36, oy + 4, r);
        break;
    case 22:
        f.capsule(16, oy, r, 16, oy - 4, r), f.capsule(32, oy + 16, r, 36, oy + 16, r);
        break;
    case 23:
        f.capsule(16, oy + 20, r, 16, oy + 24, r), f.capsule(0, oy + 4, r, -4, oy + 4, r);
        break;
    case 25:
        f.capsule(16, oy, r, 16, oy - 4, r), f.capsule(0, oy + 16, r, -4, oy + 16, r);
        break;
    }
    clipToCell(f, oy);
}

static const Col kPipeBrass = rgb255(215, 170, 95);

Canvas makeTilePipes(int k) {
    Canvas c(32, 180, k);
    for (int kind = 20; kind <= 28; ++kind) {
        float oy = 20.0f * (kind - 20);
        TubeField f(c);
        pipeTileBends(f, kind, oy);
        paintTubes(c, f, [&](float nx, float ny, float nz, float, float) {
            if (kind == 28) {
                // The junction knob: a brass dome with a blue glass eye.
                float rr = nx * nx + ny * ny;
                if (rr < 0.3f) return glassTube(nx, ny, nz, rgb255(90, 160, 255));
                return metal(nx, ny, nz, kPipeBrass);
            }
            return metal(nx, ny, nz, kPipeBrass);
        });
    }
    return c;
}

Canvas makePipeCollide(int kind) {
    // The exact footprint of the drawn frame.
    Canvas strip = makeTilePipes(1);
    Canvas c(32, 20);
    int oy = 20 * (kind - 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x)
            for (int k = 0; k < 4; ++k) c.at(x, y)[k] = strip.at(x, y + oy)[k];
    return c;
}

Canvas makeTilesCollide(int k) {
    Canvas c(32, 20, k);
    fillShape(
        c, [](float x, float y) { return sdRoundRect(x, y, 0, 0, 32, 20, 2.5f); },
        [](float, float) { return rgb(1, 1, 1); });
    return c;
}

}  // namespace mm
