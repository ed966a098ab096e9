// The remembered settings through their rows: what a settings file starts
// the game with beside the command line, and what the file holds after the
// first frame and after the player changes a setting in play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/keepsakes.h"
#include "sound/sound.h"
#include "support/game_fixture.h"

namespace {

class SettingRows : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        char tmpl[] = "/tmp/kelvorin-settings-XXXXXX";
        dir_ = mkdtemp(tmpl);
        for (Saved& v : saved_) {
            const char* old = std::getenv(v.name);
            v.had = old != nullptr;
            v.value = old ? old : "";
            setenv(v.name, dir_.c_str(), 1);
        }
    }
    void TearDown() override {
        keepsakes = KeepsakeState{};  // no store: the frame watcher does nothing
        SetSoundMuted(false);
        for (const Saved& v : saved_) v.had ? setenv(v.name, v.value.c_str(), 1) : unsetenv(v.name);
        if (std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) std::perror(dir_.c_str());
        GameFixture::TearDown();
    }
    std::string path() const { return dir_ + "/kelvorin/settings.toml"; }
    void writeSettings(const std::string& text) {
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/kelvorin'").c_str()), 0);
        std::ofstream(path()) << text;
    }
    std::string settingsText() const {
        std::ifstream in(path());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The game's start-up with these arguments: parsed, then the settings read.
    GameOptions startWith(std::vector<const char*> args) {
        args.insert(args.begin(), "kelvorin");
        GameOptions opts;
        std::string error;
        EXPECT_TRUE(parseGameOptions(int(args.size()), args.data(), opts, error)) << error;
        setUpKeepsakes(opts);
        return opts;
    }
    std::string dir_;
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    } saved_[2] = {{"XDG_CONFIG_HOME", false, ""}, {"XDG_DATA_HOME", false, ""}};
};

std::string started(const GameOptions& o) {
    return std::string(o.mute ? "muted" : "sound") + (o.fullscreen ? " fullscreen" : " windowed") +
           (game.raytrace ? " lens" : " no-lens") + " scale" + std::to_string(o.scale) + " canvas" +
           std::to_string(o.canvas_scale);
}

TEST_F(SettingRows, TheFileStartsTheGameWhereTheCommandLineLeavesItOpen) {
    const char* file =
        "sound = false\nfullscreen = true\nlens = false\nscale = 3\ncanvas_scale = 2\n";
    const struct {
        std::vector<const char*> args;
        const char* want;
    } cases[] = {
        {{}, "muted fullscreen no-lens scale3 canvas2"},
        {{"--windowed", "--scale", "2", "--canvas-scale", "1"},
         "muted windowed no-lens scale2 canvas1"},
        {{"--reset-settings"}, "sound windowed lens scale0 canvas0"},
        {{"--no-save"}, "sound windowed lens scale0 canvas0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        writeSettings(file);
        resetGameState();
        keepsakes = KeepsakeState{};
        EXPECT_EQ(started(startWith(c.args)), c.want);
    }
}

TEST_F(SettingRows, GivenScalesAreRememberedAsShownAndPlayChangesAtOnce) {
    writeSettings("lens = true\n");
    startWith({"--scale", "2", "--canvas-scale", "3", "--mute"});
    SetSoundMuted(true);  // as the game's start-up does for --mute
    keepsakesFrame();
    // No window opened here, so the scale shown is none; --mute is for this run only.
    EXPECT_EQ(settingsText().find("scale = 2"), std::string::npos) << settingsText();
    EXPECT_NE(settingsText().find("canvas_scale = 3"), std::string::npos) << settingsText();
    EXPECT_EQ(settingsText().find("sound"), std::string::npos) << settingsText();

    const struct {
        void (*change)();
        const char* line;
    } changes[] = {
        {[] { game.raytrace = 0; }, "lens = false"},
        {[] { SetSoundMuted(false); }, "sound = true"},
        {[] { SetSoundMuted(true); }, "sound = false"},
        {[] { game.raytrace = 1; }, "lens = true"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.line);
        c.change();
        keepsakesFrame();
        EXPECT_NE(settingsText().find(std::string("\n") + c.line + "\n"), std::string::npos)
            << settingsText();
    }
}

}  // namespace
