// The paddle, the ball and the spark particle.
#include <algorithm>

#include "art.h"

namespace mm {
namespace {

float paddleShape(float x, float y, float oy) {
    return sdRoundRect(x, y, 1, oy + 3, 63, oy + 17, 7);
}
float slotShape(float x, float y, float oy) {
    return sdRoundRect(x, y, 12, oy + 7.5f, 52, oy + 12.5f, 2.5f);
}

}  // namespace

Canvas makePaddleHard(int k) {
    Canvas c(64, 20, k);
    auto body = [](float x, float y) { return paddleShape(x, y, 0); };
    fillShape(c, body, [&](float x, float y) {
        // A capsule of dark steel: round across its height, flat along it.
        float ny = (y - 10) / 7.2f;
        float ex = std::max(0.0f, std::fabs(x - 32) - 24) / 7.2f * (x < 32 ? -1 : 1);
        float nx = ex;
        float rr = nx * nx + ny * ny;
        if (rr > 0.96f) nx *= 0.98f / std::sqrt(rr), ny *= 0.98f / std::sqrt(rr), rr = 0.96f;
        float nz = std::sqrt(1 - rr);
        Col tint = rgb255(120, 130, 150);
        // Brass end caps.
        float ax = std::fabs(x - 32);
        if (ax > 20 && ax < 24) tint = rgb255(210, 170, 100);
        Col m = metal(nx, ny, nz, tint);
        if (std::fabs(ax - 20) < 0.6f || std::fabs(ax - 24) < 0.6f) m = scaled(m, 0.5f);
        return m;
    });
    // The glass slot where the light lives.
    auto slot = [](float x, float y) { return slotShape(x, y, 0); };
    fillShape(c, slot, [&](float, float y) {
        float ny = (y - 10) / 2.6f;
        float nz = std::sqrt(std::max(0.0f, 1 - ny * ny));
        Col g = glassTube(0, ny, nz, rgb255(40, 110, 140));
        return mix(rgb255(8, 20, 30), g, 0.8f);
    });
    return c;
}

Canvas makePaddle(int k) {
    // Eleven light frames: the slot and rim glow brighter with the frame number.
    // Inside the paddle the alpha is full (frame 0 is also the paddle's
    // collision shape); the soft halo outside it stays below half alpha and
    // fades out before the edges of the frame.
    Canvas c(64, 220, k);
    const float s = float(k);
    for (int f = 0; f <= 10; ++f) {
        float oy = 20.0f * f;
        float bright = 0.1f + 0.9f * std::pow(f / 10.0f, 1.3f);
        for (int y = int(oy) * k; y < (int(oy) + 20) * k; ++y)
            for (int x = 0; x < 64 * k; ++x) {
                float px = c.centre(x), py = c.centre(y);
                int in = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        if (paddleShape((x + (i + 0.5f) / 4) / s, (y + (j + 0.5f) / 4) / s, oy) < 0)
                            ++in;
                float cover = in / 16.0f;
                float d = paddleShape(px, py, oy);
                float sd = slotShape(px, py, oy);
                float slot =
                    std::exp(-std::max(0.0f, sd + 1.5f) * std::max(0.0f, sd + 1.5f) / 3.0f);
                float rim = std::exp(-(d + 1.0f) * (d + 1.0f) / 1.5f) * 0.7f;
                float edge = std::min(std::min(px, 64 - px), std::min(py - oy, oy + 20 - py));
                float halo = std::exp(-std::max(0.0f, d) * std::max(0.0f, d) / 3.0f) * 0.45f *
                             smooth(1.0f, 2.0f, edge);
                // The light runs on smoothly past the rim, so filtered scaling
                // blends the halo into the body without a bright seam.
                float k = bright;
                float lum = std::min(1.0f, (slot + rim + 0.12f) * k);
                Col col = mix(rgb(0.35f, 0.85f, 1.0f), rgb(1, 1, 1), slot * k * 0.7f);
                float a = std::max(cover, d > 0 ? halo : 0.0f);
                float* q = c.at(x, y);
                q[0] = col.r * lum * a, q[1] = col.g * lum * a, q[2] = col.b * lum * a, q[3] = a;
            }
    }
    return c;
}

Canvas makeBall(int k) {
    Canvas c(16, 16, k);
    fillShape(
        c, [](float x, float y) { return sdCircle(x, y, 8, 8, 7.6f); },
        [](float x, float y) {
            float nx = (x - 8) / 7.6f, ny = (y - 8) / 7.6f;
            float rr = std::min(0.99f, nx * nx + ny * ny);
            float nz = std::sqrt(1 - rr);
            float lit = shadeNormal(nx, ny, nz, 12.0f, 0.0f);
            // A seam around the ball shows it spinning.
            float seam = std::fabs(std::sin((nx * 0.8f + ny * 0.6f) * 2.2f + nz * 1.3f));
            float mark = smooth(0.18f, 0.05f, seam) * 0.35f;
            float k = std::min(1.0f, 0.25f + 0.75f * lit) * (1 - mark);
            float rim = std::pow(1 - nz, 3.0f) * 0.25f;
            return rgb(k * 0.95f + rim, k * 0.95f + rim, k + rim);
        });
    return c;
}

Canvas makeBallSpec(int k) {
    Canvas c(16, 16, k);
    paintAdd(c, [](float x, float y) {
        float dx = x - 5.6f, dy = y - 5.2f;
        float spot = std::exp(-(dx * dx + dy * dy) / 2.2f);
        float soft = 0.35f * std::exp(-(dx * dx + dy * dy) / 9.0f);
        // A faint bounce light on the lower right rim.
        float r = std::hypot(x - 8, y - 8);
        float side = clamp01(((x - 8) + (y - 8)) / (r + 1e-3f));
        float rimlight = 0.3f * std::exp(-(r - 6.3f) * (r - 6.3f) / 0.8f) * side * side;
        float inside = smooth(7.8f, 7.0f, r);
        return rgb(1, 1, 1, std::min(1.0f, spot + soft + rimlight) * inside);
    });
    fadeToEdges(c, 0.5f, 16, 16);
    return c;
}

Canvas makePix(int k) {
    Canvas c(7, 7, k);
    paintAdd(c, [](float x, float y) {
        float r = std::hypot(x - 3.5f, y - 3.5f);
        float v = 0.55f * std::exp(-r * r / 3.5f) + 0.6f * std::exp(-r * r / 0.5f);
        return rgb(1, 1, 1, std::min(1.0f, v));
    });
    fadeToEdges(c, 0.5f, 7, 7);
    return c;
}

}  // namespace mm
