// The simulator's state dump and per-frame check, on hand-made scenes.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "sim/dump.h"
#include "support/game_fixture.h"

namespace {

// The text after "name": on the dump line of a top-level field.
std::string dumpedValue(const std::string& dump, const std::string& name) {
    // The leading newline keeps the search to fields that start a line, and the closing quote
    // stops "gravity" from matching "gravity_target".
    std::string key = "\n\"" + name + "\":";
    size_t at = dump.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    // The value ends at the next comma or newline, or at the end of the dump if neither follows.
    // This suits numbers and short strings; a list would be cut at its first comma.
    return dump.substr(at, dump.find_first_of(",\n", at) - at);
}

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class SimDump : public GameFixture {};
class SimCheck : public GameFixture {};

}  // namespace

TEST_F(SimDump, FloatsReadBackToTheSameBits) {
    const float values[] = {0.1f,           0.994f,          -0.0f,       1e-7f,
                            3.4028235e38f,  1.17549435e-38f, 16777216.0f, -436.0f,
                            0.00100000005f, 2.5f / 3.0f};
    for (float v : values) {
        game.paddle_glow = v;
        std::string text = dumpedValue(dumpState(0), "paddle_glow");
        float back = std::strtof(text.c_str(), nullptr);
        EXPECT_EQ(bits(back), bits(v)) << "printed as " << text;
    }
}

// JSON has no literal for NaN or infinity, so they are written as strings. The expected texts
// include the quotes because dumpedValue keeps them.
TEST_F(SimDump, NonFiniteNumbersStayValidJson) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), "\"nan\""},
        {std::numeric_limits<float>::infinity(), "\"inf\""},
        {-std::numeric_limits<float>::infinity(), "\"-inf\""},
    };
    for (const auto& c : cases) {
        game.gravity = c.v;
        EXPECT_EQ(dumpedValue(dumpState(0), "gravity"), c.text);
    }
}

TEST_F(SimDump, RopeLinksAreListIndices) {
    spring* a = spring::Create(300.0f, 400.0f, 0.0f, 0.0f, 0, nullptr, nullptr);
    spring* b = spring::Create(301.0f, 400.0f, 0.0f, 0.0f, 1, a, nullptr);
    a->child = b;
    spring* c = spring::Create(20.0f, 350.0f, 0.0f, 0.0f, 2, b, nullptr);
    b->child = c;
    std::string dump = dumpState(4);
    EXPECT_NE(dump.find("\"typ\":0,\"r\":0,\"g\":0,\"b\":0,\"anchor\":null,\"child\":1}"),
              std::string::npos);
    EXPECT_NE(dump.find("\"typ\":1,\"r\":0,\"g\":0,\"b\":0,\"anchor\":0,\"child\":2}"),
              std::string::npos);
    EXPECT_NE(dump.find("\"typ\":2,\"r\":0,\"g\":0,\"b\":0,\"anchor\":1,\"child\":null}"),
              std::string::npos);
    EXPECT_EQ(dumpedValue(dump, "exit_requests"), "4");
}

TEST_F(SimCheck, NamesTheFirstBrokenField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* scene;
        std::function<void()> spoil;
        const char* report;
    } cases[] = {
        {"clean", [] {}, ""},
        {"gravity", [&] { game.gravity = nan; }, "gravity is nan"},
        {"second ball", [&] { game.balls.After(game.balls.First())->dy = -inf; },
         "balls[1].dy is -inf"},
        {"tile", [&] { game.tiles.First()->size = inf; }, "tiles[0].size is inf"},
        {"rope", [&] { game.springs.First()->dx = nan; }, "springs[0].dx is nan"},
        {"spark", [&] { game.particles.First()->alp = nan; }, "particles[0].alp is nan"},
        {"spark flood",
         [] {
             for (int i = 0; i < 20; ++i)
                 game.particles.AddLast(pixies::Create(0.0f, 0.0f, 1.0f, 1.0f));
         },
         "particles holds 21 records, more than 20"},
        {"lost count", [] { game.active_balls = 3; }, "active_balls is 3 but balls holds 2"},
    };
    for (const auto& c : cases) {
        resetGameState();
        game.balls.AddLast(Ball::Create(100, 200, 1.0f, 2.0f));
        game.balls.AddLast(Ball::Create(300, 200, -1.0f, 2.0f));
        game.tiles.AddLast(Tile::Create(38, 66, 0, kTilePlain));
        spring::Create(320.0f, 400.0f, 0.0f, 0.0f, 0, nullptr, nullptr);
        game.particles.AddLast(pixies::Create(10.0f, 10.0f, 1.0f, 1.0f));
        c.spoil();
        EXPECT_EQ(checkState(), c.report) << c.scene;
    }
}
