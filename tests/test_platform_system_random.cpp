// The game's random numbers: the same sequence for the same seed on every
// machine, and every value inside the range asked for.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "platform/random.h"

TEST(Random, SameSeedSameGame) {
    auto draw = [](uint64_t seed) {
        SeedRandom(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(float(RandomInt(-1000, 1000)));
            out.push_back(RandomReal(-2.0f, 2.0f));
        }
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    EXPECT_NE(draw(0), draw(1));
}

TEST(Random, IntegersCoverTheWholeInclusiveRange) {
    struct Case {
        int min, max;
    };
    SeedRandom(3);
    for (Case c : {Case{6, 8}, Case{-3, 3}, Case{0, 1}, Case{5, 5}, Case{3, -3}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        int lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        std::map<int, int> seen;
        for (int i = 0; i < 7000; ++i) {
            int v = RandomInt(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            ++seen[v];
        }
        // Every value comes up, none far off its share.
        ASSERT_EQ(int(seen.size()), hi - lo + 1);
        double share = 7000.0 / seen.size();
        for (auto [v, n] : seen) EXPECT_NEAR(n, share, share * 0.1) << v;
    }
    for (int i = 0; i < 1000; ++i) {
        int v = RandomInt(INT_MIN, INT_MAX);  // the widest range must not overflow
        (void)v;
    }
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) (RandomInt(INT_MIN, INT_MAX) < 0 ? negative : positive) = true;
    EXPECT_TRUE(negative && positive);
}

TEST(Random, RealsStayBelowTheirTop) {
    struct Case {
        float min, max;
    };
    SeedRandom(11);
    for (Case c :
         {Case{0.0f, 1.0f}, Case{-5.0f, 5.0f}, Case{0.1f, 0.2f}, Case{100.0f, 100.00001f}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        float lowest = c.max, highest = c.min;
        for (int i = 0; i < 20000; ++i) {
            float v = RandomReal(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        // The draws spread over the range rather than clumping (the last
        // range holds a single float).
        float span = c.max - c.min;
        if (span < 0.001f) continue;
        EXPECT_LT(lowest - c.min, span * 0.01f);
        EXPECT_GT(highest - c.min, span * 0.99f);
    }
    EXPECT_EQ(RandomReal(2.5f, 2.5f), 2.5f);
}
