// Screen overlays: the vignette, the energy bars and the ornamental frame.
#include <algorithm>

#include "art.h"

namespace mm {

Canvas makeVignette(int k) {
    // Clear just below the middle, darkening to about 250 in every corner.
    Canvas c(320, 240, k);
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

Canvas makeEnergy(int k) {
    // One grey column: the bar's light profile across its height, followed
    // smoothly between the sixteen greys when drawn finer.
    static const int grey[16] = {21,  52,  88,  127, 167, 203, 234, 255,
                                 255, 255, 230, 193, 150, 105, 62,  25};
    Canvas c(1, 16, k);
    for (int y = 0; y < c.h; ++y) {
        float at = std::clamp(c.grid(y), 0.0f, 15.0f);
        int i = std::min(14, int(at));
        float t = at - float(i);
        float v = (grey[i] + (grey[i + 1] - grey[i]) * t) / 255.0f;
        for (int x = 0; x < c.w; ++x) {
            float* q = c.at(x, y);
            q[0] = q[1] = q[2] = v, q[3] = 1;
        }
    }
    return c;
}

Canvas makeEnergyCase(int k) {
    // A glass case: dark see-through window in a bevelled steel rim. The bar
    // shines from x 5 to 105 and rows 1 to 17.
    Canvas c(110, 20, k);
    auto outer = [](float x, float y) { return sdRoundRect(x, y, 0.5f, 0.5f, 109.5f, 19.5f, 6); };
    auto window = [](float x, float y) { return sdRoundRect(x, y, 4, 2.5f, 106, 17.5f, 4); };
    fillShape(
        c, [&](float x, float y) { return std::max(outer(x, y), -window(x, y)); },
        [&](float x, float y) {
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

// The ornamental frame.

namespace {

constexpr int kW = 640, kH = 480;

// One depth layer of the vines: bark, leaves and glowing pods, lit as tubes.
struct VineLayer {
    explicit VineLayer(int k) : bark(kW, kH, k), leaves(kW, kH, k) {}
    TubeField bark, leaves;
    std::vector<float> pods;  // x, y, r
};

float rad(float deg) { return deg * kPi / 180; }

// A leaf: two tapered halves around a midrib from the stem outward.
void leaf(VineLayer& v, float x, float y, float angle, float len) {
    float a = rad(angle);
    float tx = x + len * std::cos(a), ty = y + len * std::sin(a);
    float mx = x + 0.45f * len * std::cos(a), my = y + 0.45f * len * std::sin(a);
    v.leaves.capsule(x, y, 0.5f, mx, my, len * 0.24f);
    v.leaves.capsule(mx, my, len * 0.24f, tx, ty, 0.3f);
}

// A stem along a curve: leaves and thorns now and then, the radius tapering.
void stem(VineLayer& v, Rng& rng, const Stroke& s, float r0, float r1, float leafiness) {
    v.bark.stroke(s, r0, r1);
    size_t n = s.pts.size() / 2;
    for (size_t i = 1; i + 1 < n; ++i) {
        float x = s.pts[2 * i], y = s.pts[2 * i + 1];
        float dx = s.pts[2 * i + 2] - s.pts[2 * i - 2], dy = s.pts[2 * i + 3] - s.pts[2 * i - 1];
        float dir = std::atan2(dy, dx) * 180 / kPi;
        float r = lerp(r0, r1, float(i) / float(n - 1));
        float u = rng.unit();
        if (u < leafiness) {
            float side = (i % 2) ? 1.0f : -1.0f;
            leaf(v, x, y, dir + side * rng.range(35, 75), rng.range(7, 13) * (0.6f + 0.12f * r));
        } else if (u < leafiness + 0.08f && r > 1.5f) {
            // A thorn.
            float side = rng.unit() < 0.5f ? 1.0f : -1.0f;
            float a = rad(dir + side * 70 - 25);
            v.bark.capsule(x, y, r * 0.45f, x + (r + 3.5f) * std::cos(a),
                           y + (r + 3.5f) * std::sin(a), 0.2f);
        }
    }
}

// A curve from (x, y) heading `dir` for `steps` of 3 pixels, bending by `turn`
// degrees per step with some wander, ending in a curl.
Stroke wander(Rng& rng, float x, float y, float dir, int steps, float turn, float wobble,
              bool curl) {
    Stroke s{{x, y}};
    for (int i = 0; i < steps; ++i) {
        dir += turn + rng.range(-wobble, wobble);
        x += 3 * std::cos(rad(dir)), y += 3 * std::sin(rad(dir));
        s.pts.push_back(x), s.pts.push_back(y);
    }
    if (curl) {
        float r = 2.6f, side = turn >= 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 22; ++i) {
            dir += side * 26;
            r *= 0.95f;
            x += r * std::cos(rad(dir)), y += r * std::sin(rad(dir));
            s.pts.push_back(x), s.pts.push_back(y);
        }
    }
    return s;
}

// The trunk down one side of the screen and the stem twining around it. mirror
// flips x so both sides share one shape but not one look.
void sideVine(VineLayer& back, VineLayer& mid, VineLayer& front, uint32_t seed, bool mirror) {
    Rng rng(seed);
    auto X = [&](float x) { return mirror ? kW - x : x; };
    float ph = rng.range(0, 6.28f);
    Stroke trunk;
    for (float y = -12; y <= 336; y += 3) {
        float x = 13 + 5 * std::sin(y / 47 + ph) + 3 * std::sin(y / 17 + ph * 2) +
                  4 * (fbm(y / 40, 0.5f, 64, 1, seed, 2) - 0.5f);
        trunk.pts.push_back(X(x)), trunk.pts.push_back(y);
    }
    stem(mid, rng, trunk, 6.5f, 4.0f, 0.22f);
    // The twining stem passes in front of the trunk and behind it by turns.
    Stroke part;
    bool in_front = true;
    auto flush = [&](bool f) {
        if (part.pts.size() >= 4) stem(f ? front : back, rng, part, 2.2f, 1.8f, 0.12f);
        float lx = part.pts.size() >= 2 ? part.pts[part.pts.size() - 2] : 0,
              ly = part.pts.empty() ? 0 : part.pts.back();
        part.pts = {lx, ly};
    };
    part.pts.clear();
    for (size_t i = 0; i < trunk.pts.size(); i += 2) {
        float y = trunk.pts[i + 1];
        float t = y / 15 + ph;
        float x = trunk.pts[i] + 8.5f * std::sin(t) * (mirror ? -1 : 1);
        bool f = std::cos(t) > 0;
        if (i == 0) in_front = f;
        part.pts.push_back(x), part.pts.push_back(y);
        if (f != in_front) flush(in_front), in_front = f;
    }
    flush(in_front);
    // Side shoots reaching a little into the field and curling back.
    for (int k = 0; k < 7; ++k) {
        size_t i = size_t(8 + k * 16 + int(rng.range(0, 6))) * 2;
        if (i + 1 >= trunk.pts.size()) break;
        float x = trunk.pts[i], y = trunk.pts[i + 1];
        float dir = mirror ? 180 + rng.range(-30, 20) : rng.range(-20, 30);
        float turn = (mirror ? -1 : 1) * rng.range(4, 7);
        Stroke s = wander(rng, x, y, dir, int(rng.range(4, 9)), turn, 6, true);
        stem(rng.unit() < 0.5f ? front : mid, rng, s, 2.0f, 0.6f, 0.35f);
        if (rng.unit() < 0.5f) {
            size_t e = s.pts.size() / 2 - 14;
            front.pods.insert(front.pods.end(),
                              {s.pts[2 * e], s.pts[2 * e + 1] + 4, rng.range(2.0f, 2.8f)});
        }
    }
}

// The branch over a top corner with tendrils hanging from it.
void cornerVine(VineLayer& mid, VineLayer& front, uint32_t seed, bool mirror) {
    Rng rng(seed);
    auto X = [&](float x) { return mirror ? kW - x : x; };
    Stroke branch;
    for (float x = -10; x <= 150; x += 3) {
        float t = x / 150;
        float y = 5 + 14 * t * t + 4 * std::sin(x / 23 + seed);
        branch.pts.push_back(X(x)), branch.pts.push_back(y);
    }
    stem(mid, rng, branch, 6.0f, 1.2f, 0.3f);
    // A second, thinner branch winding along it.
    Stroke second;
    for (float x = -10; x <= 110; x += 3) {
        float t = x / 150;
        float y = 5 + 14 * t * t + 4 * std::sin(x / 23 + seed) + 5 * std::sin(x / 9);
        second.pts.push_back(X(x)), second.pts.push_back(y);
    }
    stem(front, rng, second, 2.2f, 1.0f, 0.2f);
    // Hanging tendrils.
    for (int k = 0; k < 5; ++k) {
        float x = 24 + k * 24 + rng.range(-6, 6);
        float t = x / 150;
        float y = 5 + 14 * t * t + 4 * std::sin(x / 23 + seed);
        int len = int(rng.range(6, 18)) - k;
        float dir = mirror ? 90 + rng.range(5, 25) : 90 - rng.range(5, 25);
        Stroke s = wander(rng, X(x), y, dir, std::max(4, len),
                          (mirror ? 1 : -1) * rng.range(0.5f, 2.5f), 5, true);
        stem(k % 2 ? front : mid, rng, s, 1.8f, 0.6f, 0.3f);
        if (k % 2 == 0) {
            size_t e = s.pts.size() / 2 - 23;
            front.pods.insert(front.pods.end(),
                              {s.pts[2 * e], s.pts[2 * e + 1] + 3.5f, rng.range(2.2f, 3.0f)});
        }
    }
}

Col barkLook(float nx, float ny, float nz, float x, float y) {
    float grain = fbm(x / 1.5f + y * 0.2f, y / 6.0f, 512, 128, 92, 3);
    Col base = mix(rgb255(12, 9, 14), rgb255(52, 40, 46), grain);
    float lit = shadeNormal(nx, ny, nz, 14.0f, 0.35f);
    // A cool rim where the screen's glow catches the bark.
    float rim = std::pow(1 - nz, 3.0f) * 0.25f;
    return Col{clamp01(base.r * lit + rim * 0.35f), clamp01(base.g * lit + rim * 0.45f),
               clamp01(base.b * lit + rim * 0.7f), 1};
}

Col leafLook(float nx, float ny, float nz, float x, float y) {
    float vein = fbm(x / 2.0f, y / 2.0f, 320, 240, 91, 2);
    Col base = mix(rgb255(10, 30, 24), rgb255(34, 70, 48), vein);
    float lit = shadeNormal(nx * 0.7f, ny * 0.7f, nz, 10.0f, 0.45f);
    return scaled(base, lit);
}

void paintLayer(Canvas& c, const VineLayer& v) {
    // Soft shadow first, down and to the right.
    Canvas shade = c.blank();
    const int sx = 3 * c.k, sy = 4 * c.k;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float a = std::max(v.bark.cover(x, y), v.leaves.cover(x, y));
            if (a > 0 && x + sx < c.w && y + sy < c.h)
                shade.over(x + sx, y + sy, rgb(0, 0, 0, 0.55f), a);
        }
    c.blit(blurred(shade, 2.2f), 0, 0);
    paintTubes(c, v.leaves, leafLook);
    paintTubes(c, v.bark, barkLook);
    TubeField bead(c);
    for (size_t i = 0; i < v.pods.size(); i += 3) {
        float px = v.pods[i], py = v.pods[i + 1], pr = v.pods[i + 2];
        // A glowing seed pod: a soft halo and a bright glassy bead.
        paintOver(c,
                  [=](float x, float y) {
                      float d = std::hypot(x - px, y - py);
                      return rgb(0.45f, 0.85f, 1.0f, 0.5f * std::exp(-d * d / (pr * pr * 5)));
                  },
                  {int(px - 16), int(py - 16), int(px + 17), int(py + 17)});
        bead.clear();
        bead.disc(px, py, pr);
        paintTubes(c, bead, [](float nx, float ny, float nz, float, float) {
            float k = 0.6f + 0.4f * nz;
            float specular =
                std::pow(std::max(0.0f, shadeNormal(nx, ny, nz, 30.0f, 1.0f) - 1.0f), 1.0f);
            return rgb(clamp01(0.55f * k + specular), clamp01(0.9f * k + specular),
                       clamp01(1.0f * k + specular));
        });
    }
}

void tubeStand(Canvas& c, float cx, bool front) {
    const float top = 340, bottom = 472, r = 10;
    if (!front) {
        // The dark inside of the tube, which the gauge lights up.
        fillShape(
            c,
            [=](float x, float y) {
                return sdRoundRect(x, y, cx - r, top - 2, cx + r, bottom + 2, 2);
            },
            [=](float x, float) {
                float u = (x - cx) / r;
                return rgb(0.02f, 0.04f, 0.07f, 0.6f + 0.3f * u * u);
            });
        // A brass socket at the bottom and a crown at the top.
        struct Ring {
            float y0, y1, grow;
        };
        for (Ring ring : {Ring{top - 10, top - 3, 3.5f}, Ring{top - 4, top + 2, 2},
                          Ring{bottom - 2, bottom + 4, 2}, Ring{bottom + 3, 482, 4}}) {
            auto cap = [=](float x, float y) {
                return sdRoundRect(x, y, cx - r - ring.grow, ring.y0, cx + r + ring.grow, ring.y1,
                                   2);
            };
            fillShape(c, cap, [=](float x, float y) {
                float nx = (x - cx) / (r + ring.grow + 0.5f);
                float ny = ((y - ring.y0) / (ring.y1 - ring.y0) - 0.5f) * 0.9f;
                float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                return metal(nx, ny, nz, rgb255(205, 165, 95));
            });
        }
        // The finial on top of the crown.
        TubeField knob(c);
        knob.disc(cx, top - 13, 3.2f);
        paintTubes(c, knob, [](float nx, float ny, float nz, float, float) {
            return metal(nx, ny, nz, rgb255(215, 175, 105));
        });
        return;
    }
    // Front: glass highlights only, semi-transparent.
    paintOver(c,
              [=](float x, float y) {
                  if (y < top + 2 || y > bottom - 2) return rgb(0, 0, 0, 0);
                  float u = (x - cx) / r;
                  if (std::fabs(u) > 1) return rgb(0, 0, 0, 0);
                  float streak = std::exp(-(u + 0.45f) * (u + 0.45f) / 0.012f) * 0.55f;
                  float streak2 = std::exp(-(u - 0.55f) * (u - 0.55f) / 0.004f) * 0.3f;
                  float rim = std::pow(std::fabs(u), 6.0f) * 0.45f;
                  float ends =
                      smooth(top + 8, top + 2, y) * 0.3f + smooth(bottom - 8, bottom - 2, y) * 0.3f;
                  float edge = smooth(1.0f, 0.92f, std::fabs(u));
                  return rgb(0.85f, 0.95f, 1.0f, clamp01(streak + streak2 + rim + ends) * edge);
              },
              {int(cx - r - 1), int(top), int(cx + r + 2), int(bottom) + 1});
}

}  // namespace

Canvas makeCrazycrap(int k) {
    Canvas c(kW, kH, k);
    VineLayer back(k), mid(k), front(k);
    sideVine(back, mid, front, 4242, false);
    sideVine(back, mid, front, 4343, true);
    cornerVine(mid, front, 77, false);
    cornerVine(mid, front, 78, true);
    paintLayer(c, back);
    tubeStand(c, 15, false);
    tubeStand(c, 627, false);
    paintLayer(c, mid);
    paintLayer(c, front);
    return c;
}

Canvas makeCrazycrapMask(int k) {
    Canvas c(kW, kH, k);
    tubeStand(c, 15, true);
    tubeStand(c, 627, true);
    return c;
}

}  // namespace mm
