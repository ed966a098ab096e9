// Tile faces and the light sprites drawn over tiles and tokens.
#include <algorithm>

#include "art.h"

namespace mm {
namespace {

// Paints the sprite strips for the tiles and the single light sprites laid over them. Strip frames
// are 32 by 20 units and stacked downwards, so a drawing helper takes oy, the top of its frame,
// and adds it to its y coordinates. Solid tiles start with face(), which fills a distance-field
// shape with a lit bevel; spheres, rivets, grooves and cracks are then laid on top and depend on
// the face being there first. Falling light sprites instead add up glows and shapes, then end with
// flattenLight(), which settles colour and alpha. Random detail comes from fixed seeds, so
// repeated runs give the same picture.
constexpr int kTileW = 32, kTileH = 20;

// Clips painting to one frame of the strip, in units and not device pixels. oy is a multiple of 20
// here, so the int conversion loses nothing.
Box cellBox(float oy) { return {0, int(oy), kTileW, int(oy) + kTileH}; }

float tileShape(float x, float y, float oy) {
    return sdRoundRect(x, y, 0.5f, oy + 0.5f, 31.5f, oy + 19.5f, 3.0f);
}
float pillShape(float x, float y, float oy) {
    return sdRoundRect(x, y, 2.5f, oy + 3.0f, 29.5f, oy + 17.0f, 7.0f);
}

// Outward slope of a distance field, for bevels.
void gradient(const Sdf& s, float x, float y, float& gx, float& gy) {
    // Central difference over one unit. Distance grows outwards, so the result points out of the
    // shape; halfway between two opposite edges the samples cancel and the slope is 0.
    const float e = 0.5f;
    gx = (s(x + e, y) - s(x - e, y)) / (2 * e);
    gy = (s(x, y + e) - s(x, y - e)) / (2 * e);
}

// The tile functions fill this by position in braces, so inserting or reordering fields changes
// their look without a compile error wherever the types still convert.
struct FaceStyle {
    Col top, bottom;      // body gradient
    float bevel = 2.6f;   // bevel width in pixels
    float gloss = 0.3f;   // glassy reflection over the upper half
    float grain = 0.08f;  // texture strength
    float metal = 0.0f;   // 0 flat lit colour, 1 polished metal
    uint32_t seed = 1;
};

// A raised, bevelled face lit from the upper left.
void face(Canvas& c, float oy, const Sdf& shape, const FaceStyle& st) {
    fillShape(
        c, shape,
        [&](float x, float y) {
            float d = -shape(x, y);
            float gx, gy;
            gradient(shape, x, y, gx, gy);
            float tilt = smooth(st.bevel, 0.0f, d) * 0.85f;
            float nx = gx * tilt, ny = gy * tilt,
                  nz = std::sqrt(std::max(0.05f, 1 - nx * nx - ny * ny));
            float v = (y - oy) / kTileH;
            Col base = mix(st.top, st.bottom, v);
            float n = fbm(x / 6, y / 6, 64, 64, st.seed, 3) - 0.5f;
            base = scaled(base, 1 + st.grain * 2 * n);
            Col lit = st.metal > 0 ? mix(scaled(base, shadeNormal(nx, ny, nz)),
                                         metal(nx, ny, nz, base), st.metal)
                                   : scaled(base, shadeNormal(nx, ny, nz, 30.0f, 0.35f));
            // Gloss: a soft reflection band on the upper part of the flat top.
            float inner = smooth(st.bevel * 0.6f, st.bevel * 1.6f, d);
            float g =
                st.gloss * inner * smooth(0.55f, 0.05f, v) * (0.7f + 0.3f * smooth(0, 1, 1 - v));
            return Col{clamp01(lit.r + g), clamp01(lit.g + g), clamp01(lit.b + g), 1};
        },
        4, cellBox(oy));
}

// A small lit sphere (balls on the multi-ball tile, the growth orb).
void sphere(Canvas& c, float cx, float cy, float r, Col tint) {
    // The disc field supplies normals as if it were a dome, which is what turns a flat circle into
    // a ball.
    TubeField f(c);
    f.disc(cx, cy, r);
    paintTubes(c, f, [&](float nx, float ny, float nz, float, float) {
        return scaled(tint, shadeNormal(nx, ny, nz, 20.0f, 0.9f) * 0.9f);
    });
}

// Thin dark grooves with a lit lower lip: cracks and engravings.
void groove(Canvas& c, const Stroke& s, float r, float depth = 0.75f) {
    TubeField lip(c), cut(c);
    Stroke moved = s;
    // Points are stored as x, y pairs. The copy moves right and down because light comes from the
    // upper left and catches the far lip of a cut.
    for (size_t i = 0; i < moved.pts.size(); i += 2) moved.pts[i] += 0.7f, moved.pts[i + 1] += 0.7f;
    lip.stroke(moved, r, r * 0.6f);
    cut.stroke(s, r, r * 0.6f);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (c.at(x, y)[3] < 0.5f) continue;  // only on the face
            float l = lip.cover(x, y) * 0.5f, k = cut.cover(x, y) * depth;
            float* q = c.at(x, y);
            // Lightens towards the pixel's own alpha, so a channel that starts at or below alpha
            // stays there. At full cover the step is 0.5 * 0.35 = 0.175, taking 0.4 on an opaque
            // pixel to about 0.5.
            for (int i = 0; i < 3; ++i) q[i] = q[i] + (q[3] - q[i]) * l * 0.35f;
            // Done after the lip so that the dark cut wins where the two overlap. Depth 0.75
            // leaves a quarter of the colour in the middle of the groove.
            for (int i = 0; i < 3; ++i) q[i] *= 1 - k;
        }
}

// A jagged crack: a random walk from a start point, with a branch or two.
void crack(Canvas& c, float oy, uint32_t seed, float sx, float sy, float dir, int len) {
    Rng rng(seed);
    Stroke s;
    float x = sx, y = oy + sy;
    s.pts = {x, y};
    for (int i = 0; i < len; ++i) {
        dir += rng.range(-45, 45);
        float step = rng.range(2.0f, 3.5f);
        x += step * std::cos(dir * kPi / 180), y += step * std::sin(dir * kPi / 180);
        x = std::clamp(x, 1.5f, 30.5f), y = std::clamp(y, oy + 1.5f, oy + 18.5f);
        s.pts.push_back(x), s.pts.push_back(y);
        if (i == len / 2) {
            Stroke b;
            b.pts = {x, y};
            float bd = dir + (rng.unit() < 0.5f ? 60 : -60), bx = x, by = y;
            for (int j = 0; j < 3; ++j) {
                bd += rng.range(-30, 30);
                bx += 2.5f * std::cos(bd * kPi / 180), by += 2.5f * std::sin(bd * kPi / 180);
                b.pts.push_back(std::clamp(bx, 1.5f, 30.5f)),
                    b.pts.push_back(std::clamp(by, oy + 1.5f, oy + 18.5f));
            }
            groove(c, b, 0.55f);
        }
    }
    groove(c, s, 0.8f);
}

void rivets(Canvas& c, float oy) {
    for (float x : {4.5f, 27.5f})
        for (float y : {4.5f, 15.5f}) {
            TubeField f(c);
            f.disc(x, oy + y, 1.7f);
            paintTubes(c, f, [](float nx, float ny, float nz, float, float) {
                return metal(nx, ny, nz, rgb255(190, 195, 205));
            });
        }
}

// Everything added as light, then made opaque where any light is, so masked
// drawing keeps the glow and additive drawing adds exactly it.
void flattenLight(Canvas& c, Box b) {
    for (int y = b.y0 * c.k; y < b.y1 * c.k; ++y)
        for (int x = b.x0 * c.k; x < b.x1 * c.k; ++x) {
            float* q = c.at(x, y);
            float m = std::max({q[0], q[1], q[2]});
            // Divides by the largest channel so hue survives: (2, 1, 0.5) becomes (1, 0.5, 0.25),
            // where clamping would have given (1, 1, 0.5).
            if (m > 1) q[0] /= m, q[1] /= m, q[2] /= m;
            // The limit is just over half a step of an 8-bit channel. Fainter light becomes fully
            // clear, and its colour is zeroed below, so masked drawing gets no near-black fringe.
            q[3] = std::max({q[0], q[1], q[2]}) >= 0.6f / 255 ? 1.0f : 0.0f;
            if (q[3] == 0) q[0] = q[1] = q[2] = 0;
        }
}

// A soft light blob.
void glow(Canvas& c, float cx, float cy, float rx, float ry, Col col, float power, Box b) {
    paintAdd(
        c,
        [=](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            // At rx or ry from the centre the light is still exp(-2.2), about 11 percent of power,
            // so the blob does not end at its radii. Box b or a later edge fade has to stop it.
            float g = std::exp(-(dx * dx + dy * dy) * 2.2f) * power;
            return Col{col.r, col.g, col.b, g};
        },
        b);
}

// ---- the tile faces -------------------------------------------------------------

void tilePlain(Canvas& c, float oy) {
    face(c, oy, [=](float x, float y) { return tileShape(x, y, oy); },
         {rgb255(80, 150, 235), rgb255(30, 60, 150), 2.6f, 0.35f, 0.06f, 0, 101});
}

void tileMagnetFace(Canvas& c, float oy) {
    // Light frame, dark inset: the game tints it pink for the magnet and mint for the brake.
    face(c, oy, [=](float x, float y) { return tileShape(x, y, oy); },
         {rgb255(235, 235, 235), rgb255(170, 170, 170), 2.4f, 0.15f, 0.05f, 0.6f, 102});
    auto inset = [=](float x, float y) {
        return sdRoundRect(x, y, 5, oy + 4.5f, 27, oy + 15.5f, 2.5f);
    };
    fillShape(
        c, inset,
        [=](float x, float y) {
            float d = -inset(x, y);
            float v = (y - oy - 4.5f) / 11.0f;
            float shade =
                0.12f + 0.1f * v + 0.15f * smooth(1.5f, 0.0f, d) * (y - oy < 10 ? 0.3f : 1.0f);
            float lines = 0.04f * (0.5f + 0.5f * std::cos((x - 5) * kPi / 2));
            return rgb(shade + lines, shade + lines, shade + lines);
        },
        4, cellBox(oy));
    // A glassy coil in the inset hints at the power inside.
    Stroke coil;
    for (int i = 0; i <= 48; ++i) {
        float t = i / 48.0f;
        coil.pts.push_back(8 + 16 * t);
        coil.pts.push_back(oy + 10 + 3 * std::sin(t * 6 * kPi));
    }
    TubeField f(c);
    f.stroke(coil, 0.9f, 0.9f);
    paintTubes(c, f, [](float nx, float ny, float nz, float, float) {
        return metal(nx, ny, nz, rgb255(200, 200, 200));
    });
}

void tileDouble(Canvas& c, float oy) {
    auto outer = [=](float x, float y) { return tileShape(x, y, oy); };
    face(c, oy, outer, {rgb255(255, 200, 90), rgb255(190, 100, 20), 2.2f, 0.25f, 0.07f, 0, 103});
    // A second, raised plate on top: the tile takes two hits.
    auto plate = [=](float x, float y) {
        return sdRoundRect(x, y, 4.5f, oy + 4, 27.5f, oy + 16, 2.0f);
    };
    face(c, oy, plate, {rgb255(255, 225, 130), rgb255(220, 130, 40), 1.8f, 0.4f, 0.05f, 0, 104});
}

// Stripes, rivets and cracks go on in that order, so cracks can also cut through rivets.
void tileArmour(Canvas& c, float oy, int cracks) {
    face(c, oy, [=](float x, float y) { return tileShape(x, y, oy); },
         {rgb255(170, 180, 195), rgb255(90, 95, 110), 2.8f, 0.15f, 0.12f, 0.7f, 105});
    // Brushed plate with a diagonal stripe pressed into it.
    groove(c, Stroke{{9, oy + 15.5f, 14, oy + 4.5f}}, 0.7f, 0.35f);
    groove(c, Stroke{{18, oy + 15.5f, 23, oy + 4.5f}}, 0.7f, 0.35f);
    rivets(c, oy);
    // Damage builds up: level 2 repeats this crack with the same seed and adds two more, so the
    // old crack stays put between frames.
    if (cracks >= 1) crack(c, oy, 300, 18, 9, 150, 6);
    if (cracks >= 2) crack(c, oy, 301, 12, 13, -20, 7), crack(c, oy, 302, 27, 4, 120, 4);
}

void tileMultiBall(Canvas& c, float oy) {
    face(c, oy, [=](float x, float y) { return tileShape(x, y, oy); },
         {rgb255(160, 90, 230), rgb255(70, 30, 130), 2.6f, 0.3f, 0.06f, 0, 106});
    for (float x : {9.5f, 16.0f, 22.5f})
        sphere(c, x, oy + (x == 16.0f ? 8.0f : 12.0f), 3.2f, rgb255(250, 245, 255));
}

void tileGlowCapsule(Canvas& c, float oy) {
    // The armoured capsule, white-hot: drawn as light when it falls.
    Box b = cellBox(oy);
    glow(c, 16, oy + 10, 17, 11, rgb(0.55f, 0.7f, 1.0f), 0.55f, b);
    addShape(
        c, [=](float x, float y) { return pillShape(x, y, oy); },
        [=](float x, float y) {
            float d = -pillShape(x, y, oy);
            // Rises from 0.45 at the rim to full 6 units in. In the centre blue gets 1.0 here plus
            // 0.55 from the first glow; flattenLight() brings such sums back to 1.
            float k = 0.45f + 0.55f * smooth(0, 6, d);
            return rgb(0.75f * k, 0.85f * k, 1.0f * k, 1);
        },
        4, b);
    glow(c, 13, oy + 8, 8, 3, rgb(1, 1, 1), 0.6f, b);
    flattenLight(c, b);
}

void tileWhiteGlow(Canvas& c, float oy) {
    Box b = cellBox(oy);
    paintAdd(
        c,
        [=](float x, float y) {
            // Brightest in the middle, fading out to the tile's rim.
            float d = tileShape(x, y, oy);
            float dx = (x - 16) / 16, dy = (y - oy - 10) / 10;
            float g =
                smooth(1.5f, -3.0f, d) * (0.25f + 0.75f * std::exp(-(dx * dx + dy * dy) * 1.6f));
            return rgb(1, 1, 1, g);
        },
        b);
    flattenLight(c, b);
}

void tileLooseBalls(Canvas& c, float oy) {
    Box b = cellBox(oy);
    const float pos[3][2] = {{9, 12.5f}, {16, 6.5f}, {23, 12.5f}};
    for (auto& p : pos) {
        glow(c, p[0], oy + p[1], 7, 7, rgb(0.6f, 0.75f, 1.0f), 0.5f, b);
        addShape(
            c, [=](float x, float y) { return sdCircle(x, y, p[0], oy + p[1], 3.2f); },
            [=](float x, float y) {
                // Measured from a point one unit up and left of the centre, which puts the
                // highlight there. Strength is 1 at that point, about 0.82 at the centre and about
                // 0.42 at the lower right rim.
                float d = std::hypot(x - p[0] + 1, y - oy - p[1] + 1) / 3.2f;
                return rgb(1, 1, 1, 1 - 0.4f * d);
            },
            4, b);
    }
    flattenLight(c, b);
}

void tileGrowth(Canvas& c, float oy) {
    face(c, oy, [=](float x, float y) { return tileShape(x, y, oy); },
         {rgb255(110, 230, 110), rgb255(30, 120, 50), 2.6f, 0.3f, 0.06f, 0, 107});
    sphere(c, 16, oy + 10, 4.6f, rgb255(240, 255, 235));
    // Arrows pointing outward: the ball grows.
    for (int s : {-1, 1}) {
        // The shaft starts at 7, clear of the 4.6 radius sphere. For s = -1 it runs from x = 9 to
        // x = 4, with the head's barbs back at 6.6.
        float x0 = 16 + s * 7.0f, x1 = 16 + s * 12.0f;
        Stroke shaft{{x0, oy + 10, x1, oy + 10}};
        Stroke head{{x1 - s * 2.6f, oy + 7.2f, x1, oy + 10, x1 - s * 2.6f, oy + 12.8f}};
        groove(c, shaft, 0.75f, 0.7f);
        groove(c, head, 0.75f, 0.7f);
    }
}

void tileLooseGrowth(Canvas& c, float oy) {
    Box b = cellBox(oy);
    glow(c, 16, oy + 10, 15, 11, rgb(0.4f, 1.0f, 0.45f), 0.6f, b);
    addShape(
        c, [=](float x, float y) { return sdCircle(x, y, 16, oy + 10, 6); },
        [=](float x, float y) {
            float d = std::hypot(x - 14.5f, y - oy - 8.5f) / 7.5f;
            return rgb(0.6f + 0.4f * (1 - d), 1.0f, 0.6f + 0.4f * (1 - d), 1.0f - 0.5f * d);
        },
        4, b);
    flattenLight(c, b);
}

void tileSkull(Canvas& c, float oy) {
    face(c, oy, [=](float x, float y) { return tileShape(x, y, oy); },
         {rgb255(120, 20, 30), rgb255(50, 5, 15), 2.6f, 0.25f, 0.1f, 0, 108});
    // The skull sits one pixel left of centre, where the eye flash lands.
    auto skull = [=](float x, float y) {
        float head = sdEllipse(x, y, 15, oy + 8, 6.2f, 5.6f);
        float jaw = sdRoundRect(x, y, 11.2f, oy + 10, 18.8f, oy + 17, 1.6f);
        return std::min(head, jaw);
    };
    fillShape(
        c, skull,
        [=](float x, float y) {
            float d = -skull(x, y);
            float gx, gy;
            gradient(skull, x, y, gx, gy);
            float t = smooth(2.5f, 0, d) * 0.8f;
            return scaled(rgb255(235, 225, 200), shadeNormal(gx * t, gy * t, 1.0f, 16.0f, 0.3f));
        },
        4, cellBox(oy));
    auto holes = [=](float x, float y) {
        float e1 = sdEllipse(x, y, 12.6f, oy + 8.2f, 2.0f, 1.8f);
        float e2 = sdEllipse(x, y, 17.4f, oy + 8.2f, 2.0f, 1.8f);
        float nose = sdEllipse(x, y, 15, oy + 11.6f, 0.8f, 1.2f);
        return std::min({e1, e2, nose});
    };
    fillShape(
        c, holes, [](float, float) { return rgb255(25, 5, 8); }, 4, cellBox(oy));
    for (float x : {13.0f, 15.0f, 17.0f})
        groove(c, Stroke{{x, oy + 14, x, oy + 16.5f}}, 0.45f, 0.6f);
}

// A falling curse capsule with its sign engraved.
void capsule(Canvas& c, float oy, Col top, Col bottom, uint32_t seed) {
    face(c, oy, [=](float x, float y) { return pillShape(x, y, oy); },
         {top, bottom, 3.5f, 0.45f, 0.05f, 0, seed});
}

void tileShrink(Canvas& c, float oy) {
    capsule(c, oy, rgb255(255, 120, 200), rgb255(150, 20, 100), 109);
    for (int s : {-1, 1}) {
        float tip = 16 + s * 2.5f, tail = 16 + s * 9.5f;
        groove(c, Stroke{{tail, oy + 10, tip, oy + 10}}, 0.7f, 0.7f);
        groove(c, Stroke{{tip + s * 2.5f, oy + 7.3f, tip, oy + 10, tip + s * 2.5f, oy + 12.7f}},
               0.7f, 0.7f);
    }
}

void tileGravity(Canvas& c, float oy) {
    capsule(c, oy, rgb255(255, 170, 60), rgb255(160, 60, 10), 110);
    groove(c, Stroke{{16, oy + 5, 16, oy + 14.5f}}, 0.8f, 0.75f);
    groove(c, Stroke{{12.5f, oy + 11, 16, oy + 14.5f, 19.5f, oy + 11}}, 0.8f, 0.75f);
    // A floor line just below the arrow tip at 14.5, so the arrow appears to press down on it.
    groove(c, Stroke{{8, oy + 15, 24, oy + 15}}, 0.5f, 0.5f);
}

void tileSpark(Canvas& c, float oy) {
    capsule(c, oy, rgb255(170, 110, 255), rgb255(60, 20, 130), 111);
    groove(c, Stroke{{18.5f, oy + 4.5f, 13.5f, oy + 10.5f, 18, oy + 10, 13.5f, oy + 15.5f}}, 0.8f,
           0.8f);
}

}  // namespace

Canvas makeTiles(int k) {
    Canvas c(32, 360, k);
    for (int f = 0; f < 18; ++f) {
        float oy = 20.0f * f;
        switch (f) {
        case 0:
            tilePlain(c, oy);
            break;
        case 1:
            tileMagnetFace(c, oy);
            break;
        case 2:
            tileDouble(c, oy);
            break;
        case 3:
            tileArmour(c, oy, 0);
            break;
        case 4:
            tileArmour(c, oy, 1);
            break;
        case 5:
            tileMultiBall(c, oy);
            break;
        case 6:
            tileGlowCapsule(c, oy);
            break;
        case 7:
            tileWhiteGlow(c, oy);
            break;
        case 8:
            tileDouble(c, oy), crack(c, oy, 200, 12, 6, 60, 7), crack(c, oy, 201, 24, 15, 220, 5);
            break;
        case 9:
            tileArmour(c, oy, 2);
            break;
        case 10:
            break;  // empty
        case 11:
            tileLooseBalls(c, oy);
            break;
        case 12:
            tileGrowth(c, oy);
            break;
        case 13:
            tileLooseGrowth(c, oy);
            break;
        case 14:
            tileSkull(c, oy);
            break;
        case 15:
            tileShrink(c, oy);
            break;
        case 16:
            tileGravity(c, oy);
            break;
        case 17:
            tileSpark(c, oy);
            break;
        }
    }
    return c;
}

// Electric arcs: jagged bolts crossing the tile, white core, violet glow.
Canvas makeTileArc(int k) {
    Canvas c(32, 60, k);
    for (int f = 0; f < 3; ++f) {
        float oy = 20.0f * f;
        Box b = cellBox(oy);
        // One seed per frame: bolts differ between the three frames but come out the same on each
        // run.
        Rng rng(700 + f);
        for (int bolt = 0; bolt < 2; ++bolt) {
            Stroke s;
            float y = oy + rng.range(4, 16);
            for (int i = 0; i <= 10; ++i) {
                s.pts.push_back(1 + 3.0f * i);
                // Clamps the stored point but not y itself, so a bolt that drifts out runs flat
                // along the margin until the walk returns.
                s.pts.push_back(std::clamp(y, oy + 2, oy + 18));
                y += rng.range(-3.5f, 3.5f);
            }
            TubeField core(c), halo(c);
            core.stroke(s, bolt ? 0.45f : 0.7f, bolt ? 0.45f : 0.7f);
            halo.stroke(s, 2.6f, 2.6f);
            // Limited to this frame's rows, otherwise the wide halo would spill into the
            // neighbouring frames.
            for (int py = b.y0 * k; py < b.y1 * k; ++py)
                for (int px = 0; px < c.w; ++px) {
                    // Adding the halo radius turns distance from the tube's surface into distance
                    // from its centre line, so the violet light peaks at 0.35 on the line and
                    // falls smoothly through the tube's edge.
                    float hd = std::max(0.0f, halo.dist(px, py) + 2.6f);
                    float h = std::exp(-hd * hd / 3.0f) * 0.35f;
                    c.add(px, py, rgb(0.7f, 0.6f, 1.0f), h);
                    c.add(px, py, rgb(1, 1, 1), core.cover(px, py));
                }
        }
    }
    return c;
}

Canvas makeTileEvilEye(int k) {
    // Two burning eyes placed over the skull's sockets.
    Canvas c(17, 12, k);
    for (float ex : {6.1f, 10.9f}) {
        glow(c, ex, 8.2f, 4.5f, 4.0f, rgb(1.0f, 0.25f, 0.05f), 0.9f, fullBox(c));
        glow(c, ex, 8.2f, 1.6f, 1.4f, rgb(1.0f, 0.9f, 0.5f), 1.0f, fullBox(c));
    }
    // The lower edge is only 3.8 units from the eye centres, where the wide glow still has about
    // 0.12 strength. Without the fade it would end in a visible straight cut.
    fadeToEdges(c, 1.0f, 17, 12);
    return c;
}

Canvas makeTileEvilPower(int k) {
    // Short red-orange sparks crackling off the capsule's rim.
    Canvas c(32, 60, k);
    for (int f = 0; f < 3; ++f) {
        float oy = 20.0f * f;
        Rng rng(800 + f);
        for (int i = 0; i < 9; ++i) {
            float a = rng.range(0, 360) * kPi / 180;
            // Starts on an ellipse close to the pill outline, whose half extents are 13.5 by 7.
            // The first heading is the same angle, so sparks set off outwards.
            float x = 16 + 13 * std::cos(a), y = oy + 10 + 7 * std::sin(a);
            Stroke s{{x, y}};
            float dir = a;
            for (int step = 0; step < 3; ++step) {
                dir += rng.range(-0.9f, 0.9f);
                x += 2.2f * std::cos(dir), y += 2.2f * std::sin(dir);
                // y is held inside the frame because other frames lie above and below; x may leave
                // the canvas, where the pixel loop simply never reaches.
                s.pts.push_back(x), s.pts.push_back(std::clamp(y, oy + 0.5f, oy + 19.5f));
            }
            TubeField core(c);
            core.stroke(s, 0.6f, 0.3f);
            for (int py = int(oy) * k; py < (int(oy) + 20) * k; ++py)
                for (int px = 0; px < c.w; ++px) {
                    float d = std::max(0.0f, core.dist(px, py));
                    c.add(px, py, rgb(1.0f, 0.35f, 0.1f), std::exp(-d * d / 2.5f) * 0.7f);
                    c.add(px, py, rgb(1.0f, 0.9f, 0.6f), core.cover(px, py));
                }
        }
    }
    return c;
}

Canvas makeTileDrainPower(int k) {
    // A swirl of three arms that turns a third of a step per frame.
    Canvas c(32, 60, k);
    for (int f = 0; f < 3; ++f) {
        float oy = 20.0f * f;
        paintAdd(
            c,
            [=](float x, float y) {
                // Stretching y by 1.5 squashes the round swirl to suit the wide cell: 10 units up
                // or down count as 15.
                float dx = x - 16, dy = (y - oy - 10) * 1.5f;
                float r = std::hypot(dx, dy);
                float a = std::atan2(dy, dx);
                // The factor 3 repeats the wave every 120 degrees, giving three arms, and the r
                // term bends them into a spiral.
                float arms = 0.5f + 0.5f * std::cos(3 * a - r * 0.45f - f * 2 * kPi / 9);
                float fall = std::exp(-r * r / 110.0f);
                // Cubing thins the arms: halfway between peak and gap the value drops from 0.5 to
                // 0.125. This k is light strength and hides the canvas scale of the same name.
                float k = std::pow(arms, 3.0f) * fall;
                return rgb(0.45f + 0.3f * fall, 0.4f, 1.0f, k);
            },
            cellBox(oy));
    }
    // Takes the size of one frame, not of the 60-unit strip, as the frames need dark borders of
    // their own.
    fadeToEdges(c, 1.5f, 32, 20);
    return c;
}

Canvas makeTileballLite(int k) {
    Canvas c(32, 32, k);
    paintAdd(c, [](float x, float y) {
        float r = std::hypot(x - 16, y - 16);
        float g = std::exp(-r * r / 60.0f) +
                  0.35f * std::exp(-(r - 9) * (r - 9) / 6.0f) * smooth(15.5f, 12, r);
        return rgb(0.75f, 0.88f, 1.0f, std::min(1.0f, g) * smooth(16, 13, r));
    });
    return c;
}

Canvas makeLite(int k) {
    // A white spark: a round core with four soft rays.
    Canvas c(32, 20, k);
    paintAdd(c, [](float x, float y) {
        float dx = x - 16, dy = y - 10;
        float core = std::exp(-(dx * dx + dy * dy) / 9.0f);
        // Each ray is narrow across and long along its axis. The horizontal one decays over 6
        // units and the vertical over 4, following the wider cell.
        float rayx = std::exp(-dy * dy / 0.9f) * std::exp(-std::fabs(dx) / 6.0f);
        float rayy = std::exp(-dx * dx / 0.9f) * std::exp(-std::fabs(dy) / 4.0f);
        float soft = 0.3f * std::exp(-(dx * dx / 60.0f + dy * dy / 25.0f));
        // Dark from 15 units sideways and 9 up or down, one unit before the canvas ends. The sum
        // at the centre is 2.7, so it is capped at 1 before this factor applies.
        float edge = smooth(15, 13, std::fabs(dx)) * smooth(9, 7.5f, std::fabs(dy));
        return rgb(1, 1, 1, std::min(1.0f, core + 0.7f * (rayx + rayy) + soft) * edge);
    });
    return c;
}

Canvas makeHalo(int k) {
    Canvas c(32, 20, k);
    glow(c, 16, 10, 16, 10, rgb(0.55f, 0.1f, 0.07f), 0.9f, fullBox(c));
    // The glow's radii equal half the canvas, which leaves about 0.1 at the middle of each side;
    // the fade removes that hard border.
    fadeToEdges(c, 3.0f, 32, 20);
    return c;
}

}  // namespace mm
