// Screen overlays: the vignette, the energy bars and the ornamental frame.
#include <algorithm>

#include "art.h"

namespace mm {

Canvas makeVignette() {
    // Clear just below the middle, darkening to about 250 in every corner.
    Canvas c(320, 240);
    const float cx = 160, cy = 134;
    paintOver(c, [=](float x, float y) {
        float dx = (x - cx) / 160.0f;
        float dy = (y - cy) / (y < cy ? cy : 240 - cy);
        float d = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
        float a = std::pow(clamp01(d), 2.1f) * (250.0f / 255.0f);
        return rgb(0, 0, 0, a);
    });
    return c;
}

Canvas makeEnergy() {
    // One grey column: the bar's light profile across its height.
    static const int grey[16] = {21, 52, 88, 127, 167, 203, 234, 255, 255, 255, 230, 193, 150, 105, 62, 25};
    Canvas c(1, 16);
    for (int y = 0; y < 16; ++y) {
        float v = grey[y] / 255.0f;
        float* q = c.at(0, y);
        q[0] = q[1] = q[2] = v, q[3] = 1;
    }
    return c;
}

Canvas makeEnergyCase() {
    // A glass case: dark see-through window in a bevelled steel rim. The bar
    // shines from x 5 to 105 and rows 1 to 17.
    Canvas c(110, 20);
    auto outer = [](float x, float y) { return sdRoundRect(x, y, 0.5f, 0.5f, 109.5f, 19.5f, 6); };
    auto window = [](float x, float y) { return sdRoundRect(x, y, 4, 2.5f, 106, 17.5f, 4); };
    fillShape(c, [&](float x, float y) { return std::max(outer(x, y), -window(x, y)); }, [&](float x, float y) {
        // Rim: a rounded frame between the outer and inner edge.
        float a = -outer(x, y), b = window(x, y);
        float t = a / (a + b + 1e-3f);
        float ny = (y < 10 ? -1.0f : 1.0f) * (1 - 2 * t) * 0.0f;
        float across = (t - 0.5f) * 1.7f;
        float nx = 0;
        float gy = y < 10 ? -1.0f : 1.0f;
        float gx = x < 8 ? -1.0f : (x > 102 ? 1.0f : 0.0f);
        nx = gx * -across, ny = gy * -across;
        float nz = std::sqrt(std::max(0.05f, 1 - nx * nx - ny * ny));
        return metal(nx, ny, nz, rgb255(140, 150, 170));
    });
    fillShape(c, window, [&](float x, float y) {
        float v = (y - 2.5f) / 15.0f;
        float a = 0.55f - 0.2f * v;
        // Scale marks every tenth of the bar.
        float mx = std::fmod(x - 5 + 100, 10.0f);
        float tick = (std::min(mx, 10 - mx) < 0.5f && y > 13.5f) ? 0.25f : 0.0f;
        return Col{0.03f + tick, 0.05f + tick, 0.09f + tick, a + tick};
    });
    // Glass reflections over the window.
    paintOver(c, [&](float x, float y) {
        float in = clamp01(-window(x, y));
        float band = std::exp(-(y - 4.5f) * (y - 4.5f) / 1.5f) * 0.35f;
        float low = std::exp(-(y - 15.5f) * (y - 15.5f) / 0.8f) * 0.12f;
        return rgb(1, 1, 1, (band + low) * in);
    });
    return c;
}

// ---- the ornamental frame ----------------------------------------------------

namespace {

struct Vines {
    TubeField stems{640, 480};
    TubeField leaves{640, 480};
};

// Grows one vine from (x, y) heading dir (degrees), steered back toward the
// screen edge when it wanders into the playfield.
void growVine(Vines& v, Rng& rng, float x, float y, float dir, float width, int steps, int depth,
              const std::function<float(float, float, float)>& steer) {
    Stroke s{{x, y}};
    float w = width;
    float curl = rng.range(-3, 3);
    for (int i = 0; i < steps; ++i) {
        curl = curl * 0.9f + rng.range(-2.5f, 2.5f);
        dir += curl + steer(x, y, dir);
        float step = 3.0f;
        float nxp = x + step * std::cos(dir * kPi / 180), nyp = y + step * std::sin(dir * kPi / 180);
        float nw = std::max(0.8f, w * 0.985f);
        v.stems.capsule(x, y, w, nxp, nyp, nw);
        x = nxp, y = nyp, w = nw;
        s.pts.push_back(x), s.pts.push_back(y);
        if (i % 5 == 2 && rng.unit() < 0.7f) {
            // A leaf, pointing out from the stem.
            float side = rng.unit() < 0.5f ? -1.0f : 1.0f;
            float la = (dir + side * rng.range(40, 80)) * kPi / 180;
            float len = rng.range(6, 12) * std::min(1.0f, w / 3 + 0.5f);
            float lx = x + len * std::cos(la), ly = y + len * std::sin(la);
            float mx = (x + lx) / 2, my = (y + ly) / 2;
            v.leaves.capsule(x, y, 0.6f, mx, my, len * 0.28f);
            v.leaves.capsule(mx, my, len * 0.28f, lx, ly, 0.4f);
        }
        if (depth > 0 && i > 6 && i % 9 == 0 && rng.unit() < 0.55f) {
            float side = rng.unit() < 0.5f ? -1.0f : 1.0f;
            growVine(v, rng, x, y, dir + side * rng.range(30, 60), w * 0.6f, int(steps * 0.4f), depth - 1, steer);
        }
        if (x < -20 || x > 660 || y < -20 || y > 500) break;
    }
    // A curled tendril at the tip.
    Stroke t{{x, y}};
    float r = 5, a = dir;
    for (int i = 0; i < 20; ++i) {
        a += 24;
        r *= 0.93f;
        x += r * 0.5f * std::cos(a * kPi / 180), y += r * 0.5f * std::sin(a * kPi / 180);
        t.pts.push_back(x), t.pts.push_back(y);
    }
    v.stems.stroke(t, std::max(0.7f, w), 0.5f);
}

void tubeStand(Canvas& c, float cx, bool front) {
    const float top = 338, bottom = 472, r = 10;
    if (!front) {
        // The dark inside of the tube, which the gauge lights up.
        fillShape(c, [=](float x, float y) { return sdRoundRect(x, y, cx - r, top, cx + r, bottom, 3); }, [=](float x, float) {
            float u = (x - cx) / r;
            return rgb(0.02f, 0.04f, 0.07f, 0.55f + 0.3f * u * u);
        });
        // Sockets at both ends.
        for (float y0 : {top - 8.0f, bottom - 2.0f}) {
            float y1 = y0 + 10;
            auto cap = [=](float x, float y) { return sdRoundRect(x, y, cx - r - 3, y0, cx + r + 3, y1, 2.5f); };
            fillShape(c, cap, [=](float x, float y) {
                float nx = (x - cx) / (r + 3.5f);
                float nz = std::sqrt(std::max(0.0f, 1 - nx * nx));
                Col m = metal(nx, 0.0f, nz, rgb255(200, 165, 100));
                float groove = std::fabs(y - (y0 + y1) / 2) < 0.7f ? 0.55f : 1.0f;
                return scaled(m, groove);
            });
        }
        return;
    }
    // Front: glass highlights only, semi-transparent.
    paintOver(c, [=](float x, float y) {
        if (y < top || y > bottom) return rgb(0, 0, 0, 0);
        float u = (x - cx) / r;
        if (std::fabs(u) > 1) return rgb(0, 0, 0, 0);
        float streak = std::exp(-(u + 0.45f) * (u + 0.45f) / 0.012f) * 0.55f;
        float streak2 = std::exp(-(u - 0.55f) * (u - 0.55f) / 0.004f) * 0.3f;
        float rim = std::pow(std::fabs(u), 6.0f) * 0.45f;
        float ends = smooth(top + 6, top, y) * 0.3f + smooth(bottom - 6, bottom, y) * 0.3f;
        float edge = smooth(1.0f, 0.92f, std::fabs(u));
        return rgb(0.85f, 0.95f, 1.0f, clamp01(streak + streak2 + rim + ends) * edge);
    }, {int(cx - r - 1), int(top), int(cx + r + 2), int(bottom) + 1});
}

}  // namespace

Canvas makeCrazycrap() {
    Canvas c(640, 480);
    Vines v;
    Rng rng(4242);
    // Keep vines near the edges: a pull back toward the nearest border.
    auto steerSide = [](float x, float, float dir, float edge_x, float want) {
        float d = x - edge_x;
        float target = want + std::clamp(-d * 1.2f, -70.0f, 70.0f);
        float diff = std::remainder(target - dir, 360.0f);
        return diff * 0.08f;
    };
    // Down the left side, down the right side.
    growVine(v, rng, -4, 40, 80, 5, 150, 2, [&](float x, float y, float d) { return steerSide(x, y, d, 10, 90); });
    growVine(v, rng, 644, 40, 100, 5, 150, 2, [&](float x, float y, float d) { return steerSide(x, y, d, 630, 90); });
    // Over the top corners, reaching toward the middle and bowing down.
    auto steerTop = [](float x, float y, float dir, float want) {
        float target = want + std::clamp((14 - y) * 1.5f, -60.0f, 60.0f) * (want > 90 ? -1.0f : 1.0f);
        float diff = std::remainder(target - dir, 360.0f);
        return diff * 0.08f;
    };
    growVine(v, rng, -6, 4, 5, 6, 45, 2, [&](float x, float y, float d) { return steerTop(x, y, d, 0); });
    growVine(v, rng, 646, 4, 175, 6, 45, 2, [&](float x, float y, float d) { return steerTop(x, y, d, 180); });
    growVine(v, rng, 4, -6, 60, 4, 40, 1, [&](float x, float y, float d) { return steerSide(x, y, d, 30, 70); });
    growVine(v, rng, 636, -6, 120, 4, 40, 1, [&](float x, float y, float d) { return steerSide(x, y, d, 610, 110); });

    // Soft shadow of the vines, down and right.
    Canvas shade(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            float a = std::max(v.stems.cover(x, y), v.leaves.cover(x, y));
            if (a > 0) shade.over(std::min(639, x + 3), std::min(479, y + 4), rgb(0, 0, 0, 0.6f), a);
        }
    c.blit(blurred(shade, 2.5f), 0, 0);

    tubeStand(c, 15, false);
    tubeStand(c, 627, false);

    paintTubes(c, v.leaves, [](float nx, float ny, float nz, int x, int y) {
        float vein = fbm(x / 3.0f, y / 3.0f, 256, 256, 91, 2);
        Col base = mix(rgb255(18, 40, 26), rgb255(40, 70, 40), vein);
        return scaled(base, shadeNormal(nx * 0.6f, ny * 0.6f, nz, 12.0f, 0.5f));
    });
    paintTubes(c, v.stems, [](float nx, float ny, float nz, int x, int y) {
        float bark = fbm(x / 2.0f, y / 2.0f, 512, 512, 92, 3);
        Col base = mix(rgb255(14, 12, 18), rgb255(46, 38, 44), bark);
        return scaled(base, shadeNormal(nx, ny, nz, 18.0f, 0.6f));
    });
    return c;
}

Canvas makeCrazycrapMask() {
    Canvas c(640, 480);
    tubeStand(c, 15, true);
    tubeStand(c, 627, true);
    return c;
}

}  // namespace mm
