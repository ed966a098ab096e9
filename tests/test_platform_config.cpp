// What the game tells the platform from its environment: KELVORIN_CANVAS_SCALE
// forces a canvas resolution of 1 to 4 and nothing else; KELVORIN_DEBUG set
// and not empty turns the diagnostic lines on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "shell/platform_config.h"

namespace {

// Sets (or unsets) a variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(GamePlatformConfig, TheCanvasScaleAskedIsOneToFourOrNone) {
    const struct {
        std::optional<std::string> value;
        int scale;
    } cases[] = {{std::nullopt, 0}, {"", 0},  {"1", 1},  {"2", 2}, {"4", 4},
                 {"0", 0},          {"5", 0}, {"-2", 0}, {"2x", 0}};
    for (const auto& c : cases) {
        EnvVar env("KELVORIN_CANVAS_SCALE", c.value);
        EXPECT_EQ(gamePlatformConfig().canvas_scale, c.scale)
            << "\"" << c.value.value_or("(unset)") << "\"";
    }
}

TEST(GamePlatformConfig, DebugLinesAreOnlyForASetNonEmptyVariable) {
    const struct {
        std::optional<std::string> value;
        bool debug;
    } cases[] = {{std::nullopt, false}, {"", false}, {"1", true}, {"0", true}};
    for (const auto& c : cases) {
        EnvVar env("KELVORIN_DEBUG", c.value);
        EXPECT_EQ(gamePlatformConfig().debug, c.debug)
            << "\"" << c.value.value_or("(unset)") << "\"";
    }
}

}  // namespace
