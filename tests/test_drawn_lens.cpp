// The glass lens's lighting: the shine where the eye sees the light
// reflected, the shading by the angle to the light, the pulsing blue share.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/graphics.h"
#include "title/glass.h"

namespace {

TEST(TitleGlassLight, ShineAndShadingFollowTheLightAndTheEye) {
    struct Row {
        int ticks;
        int x, y;        // lens pixel
        int nr, ng, nb;  // its normal-map colour
        int r, g, b;     // the lit pixel over a (60, 80, 100) canvas
    };
    // With the pointer at (300, 200); the light stands at (50, 440, 200) and
    // the eye at (320, 240, 2000), y up. The first four reflect the eye
    // toward the light and shine; the rest are only shaded or only tinted.
    const Row rows[] = {
        {90, 0, 0, 90, 170, 20, 179, 170, 137},    {90, 49, 10, 90, 120, 0, 242, 239, 209},
        {90, 0, 0, 150, 210, 0, 246, 242, 212},    {90, 10, 40, 110, 150, 0, 235, 231, 201},
        {90, 25, 25, 128, 128, 255, 101, 105, 79}, {0, 25, 25, 128, 128, 255, 101, 105, 66},
        {90, 49, 10, 170, 90, 20, 60, 72, 50},
    };
    Pixmap frame;
    frame.width = 640;
    frame.height = 480;
    frame.pixels.assign(640u * 480u, 0xFF3C5064u);  // (60, 80, 100)
    Pixmap distort;
    distort.width = 51;
    distort.height = 50;
    distort.pixels.assign(51u * 50u, 0xFF808000u);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "ticks " << r.ticks << " pixel " << r.x << "," << r.y);
        Pixmap normals;
        normals.width = 51;
        normals.height = 50;
        normals.pixels.assign(51u * 50u, 0u);
        normals.WritePixel(
            r.x, r.y, 0xFF000000u | uint32_t(r.nr) << 16 | uint32_t(r.ng) << 8 | uint32_t(r.nb));
        Pixmap lens = normals;
        lens.pixels.assign(51u * 50u, 0u);
        traceLens(frame, 0, 0, normals, distort, 300.0f, 200.0f, r.ticks, lens);
        const uint32_t c = lens.ReadPixel(r.x, r.y);
        EXPECT_EQ(int(c >> 24), 255);
        // Single against double precision may differ by one step.
        EXPECT_NEAR(int(c >> 16 & 255), r.r, 1);
        EXPECT_NEAR(int(c >> 8 & 255), r.g, 1);
        EXPECT_NEAR(int(c & 255), r.b, 1);
    }
}

}  // namespace
