// The best scores on screen: the game-over table and the title's bests,
// painted at presentation and never into the canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "keep/score_table.h"
#include "notes/pause_note.h"
#include "platform/present_overlay.h"
#include "shell/keepsakes.h"
#include "shell/score_layers.h"
#include "support/play_fixture.h"

namespace {

const OverlayCall* findText(const std::vector<OverlayCall>& calls, const std::string& text) {
    for (const OverlayCall& c : calls)
        if (c.kind == OverlayCall::Text && c.text == text) return &c;
    return nullptr;
}

class KeepsakeScreens : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        char tmpl[] = "/tmp/kelvorin-screens-XXXXXX";
        dir_ = mkdtemp(tmpl);
        // Medium holds 5000 and 3000; quab mode 777.
        std::ofstream(dir_ + "/scores.toml")
            << "[[medium]]\nscore = 5000\nlevel = 4\ndate = 2026-01-01T00:00:00Z\nid = \"m1\"\n"
            << "[[medium]]\nscore = 3000\nlevel = 2\ndate = 2026-01-02T00:00:00Z\nid = \"m2\"\n"
            << "[[quab_mode]]\nscore = 777\nlevel = 11\ndate = 2026-01-03T00:00:00Z\n";
        keepScoresIn(dir_);
        addScoreLayers();
    }
    void TearDown() override {
        SetOverlayRecorder(nullptr);
        keepScoresIn("");
        if (std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) std::perror(dir_.c_str());
        PlayFixture::TearDown();
    }
    std::string fileText() const {
        std::ifstream in(dir_ + "/scores.toml");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir_;
};

TEST_F(KeepsakeScreens, AGameOverThatPlacesShowsItsPlaceAndTheTableOverThePicture) {
    startGame(1);
    runFrames(2);
    std::vector<OverlayCall> overlay;
    SetOverlayRecorder(&overlay);
    ASSERT_EQ(findText(overlay, "2nd place"), nullptr);
    runFrame();
    EXPECT_EQ(findText(overlay, "2nd place"), nullptr) << "shown during play";

    game.score = 4000;
    game.lifes = 0;
    overlay.clear();
    const std::vector<DrawCall> canvas = record([&] { runFrame(); });
    ASSERT_NE(findText(overlay, "2nd place"), nullptr);
    EXPECT_NE(findText(overlay, "Medium - best scores"), nullptr);
    const char* const rows[][3] = {
        {"1.", "5000", "level 4"}, {"2.", "4000", "level 1"}, {"3.", "3000", "level 2"}};
    float last_y = 0.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[1]);
        const OverlayCall* place = findText(overlay, row[0]);
        const OverlayCall* score = findText(overlay, row[1]);
        const OverlayCall* level = findText(overlay, row[2]);
        ASSERT_TRUE(place && score && level);
        // One line per entry, best first, in the menu's pink; the new one in white.
        EXPECT_EQ(place->y, score->y);
        EXPECT_EQ(score->y, level->y);
        EXPECT_GT(score->y, last_y);
        last_y = score->y;
        const bool mine = std::string(row[1]) == "4000";
        EXPECT_EQ(score->style.color.g, mine ? 255 : 180);
        EXPECT_EQ(score->style.font, game.font);
        EXPECT_GT(score->style.glow_radius, 0.0f);
    }
    EXPECT_EQ(findText(overlay, "4."), nullptr);
    // Nothing of it went into the canvas.
    for (const DrawCall& c : canvas)
        if (c.kind == DrawCall::Text) EXPECT_EQ(c.text.find("place"), std::string::npos);

    // Recorded once, with the game's level, however long the screen stays.
    runFrames(3);
    const std::string text = fileText();
    EXPECT_NE(text.find("score = 4000"), std::string::npos) << text;
    std::size_t n = 0;
    for (std::size_t at = text.find("[[medium]]"); at != std::string::npos;
         at = text.find("[[medium]]", at + 1))
        ++n;
    EXPECT_EQ(n, 3u) << text;
}

TEST_F(KeepsakeScreens, AGameOverThatDoesNotPlaceShowsNoTable) {
    for (int i = 0; i < 8; ++i) {
        keep::ScoreEntry e{9000 + i, 3, "2026-01-05T00:00:00Z", "f" + std::to_string(i)};
        keepsakesNewGame();
        keepsakesGameOver(e.score, e.level, 1);  // eight more: Medium is full
    }
    startGame(1);
    game.score = 10;
    game.lifes = 0;
    std::vector<OverlayCall> overlay;
    SetOverlayRecorder(&overlay);
    keepsakesNewGame();
    runFrame();
    EXPECT_EQ(lastPlace(), 0);
    for (const OverlayCall& c : overlay) EXPECT_NE(c.kind, OverlayCall::Text) << c.text;
}

// P on the game-over screen: "Paused" and its hint keep clear of the table
// (or of the line saying the score was not kept), and of the canvas's own
// "Game Over" lines, so all of them read.
TEST_F(KeepsakeScreens, PausedOverTheGameOverTableLeavesEveryLineReadable) {
    const struct {
        const char* name;
        const char* file;
        const char* table_line;  // a line of what the game-over screen shows
    } cases[] = {
        {"placed", nullptr, "Medium - best scores"},
        {"not kept", "version = 2\n", "The score could not be kept"},
    };
    // The note's layer alone, for this test: the others stay out of later tests' pictures.
    const int layer = AddPresentLayer(paintPauseNote, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) {
            std::ofstream(dir_ + "/scores.toml") << c.file;
            testing::internal::CaptureStderr();
            keepScoresIn(dir_);
            testing::internal::GetCapturedStderr();
        }
        startGame(1);
        game.score = 4000;
        game.lifes = 0;
        runFrame();
        std::vector<DrawCall> canvas;
        const std::vector<OverlayCall> seen = overlayInPauseByP(&canvas);
        ASSERT_NE(findText(seen, c.table_line), nullptr);
        const OverlayCall* paused = findText(seen, "Paused");
        ASSERT_NE(paused, nullptr);
        auto overlaps = [](float y0, float h0, float y1, float h1) {
            return y0 < y1 + h1 && y1 < y0 + h0;
        };
        bool after_paused = false;
        for (const OverlayCall& note : seen) {
            after_paused = after_paused || &note == paused;
            if (!after_paused || note.kind != OverlayCall::Text) continue;
            EXPECT_GE(note.y, 44.0f) << note.text;  // below the ceiling's pipe
            for (const OverlayCall& other : seen)
                if (&other < paused && other.kind == OverlayCall::Text)
                    EXPECT_FALSE(overlaps(note.y, note.h, other.y, other.h))
                        << note.text << " / " << other.text;
            for (const DrawCall& d : canvas)
                if (d.kind == DrawCall::Text &&
                    (d.text == "Game Over" || d.text.rfind("mouse:", 0) == 0))
                    EXPECT_FALSE(overlaps(note.y, note.h, d.y, 20.0f))
                        << note.text << " / " << d.text;
        }
    }
    RemovePresentLayer(layer);
}

// A score that was not saved shows no place; one that scored nothing shows nothing.
TEST_F(KeepsakeScreens, AScoreNotSavedSaysSoAndAZeroShowsNothing) {
    const struct {
        const char* name;
        const char* file;  // written before the run, then expected unchanged
        long long score;
        const char* shown;  // null: no text at all
    } cases[] = {
        {"newer file",
         "version = 2\n[[medium]]\nscore = 10\nlevel = 1\ndate = 2026-01-01T00:00:00Z\n", 4000,
         "The score could not be kept"},
        {"scored nothing",
         "[[medium]]\nscore = 10\nlevel = 1\ndate = 2026-01-01T00:00:00Z\nid = \"a\"\n", 0,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir_ + "/scores.toml") << c.file;
        testing::internal::CaptureStderr();
        keepScoresIn(dir_);
        startGame(1);
        game.score = c.score;
        game.lifes = 0;
        std::vector<OverlayCall> overlay;
        SetOverlayRecorder(&overlay);
        const std::vector<DrawCall> canvas = record([&] { runFrames(2); });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(lastPlace(), 0);
        for (const OverlayCall& o : overlay)
            if (o.kind == OverlayCall::Text) {
                EXPECT_EQ(o.text.find("place"), std::string::npos) << o.text;
                EXPECT_EQ(o.text.find("New best"), std::string::npos) << o.text;
            }
        if (c.shown)
            EXPECT_NE(findText(overlay, c.shown), nullptr);
        else
            for (const OverlayCall& o : overlay) EXPECT_NE(o.kind, OverlayCall::Text) << o.text;
        for (const DrawCall& d : canvas)
            if (d.kind == DrawCall::Text) EXPECT_EQ(d.text.find("kept"), std::string::npos);
        EXPECT_EQ(fileText(), c.file);
        SetOverlayRecorder(nullptr);
    }
}

TEST_F(KeepsakeScreens, TheTitleShowsEachDifficultysBestBesideItsItem) {
    std::vector<OverlayCall> overlay;
    SetOverlayRecorder(&overlay);
    runTitle([](int) {}, 3);
    const OverlayCall* medium = findText(overlay, "5000");
    const OverlayCall* quab = findText(overlay, "777");
    ASSERT_TRUE(medium && quab);
    // Medium's best centred under it; quab mode's to its right, on its line.
    const MenuItem& m = menu_items[1];
    const MenuItem& q = menu_items[2];
    EXPECT_FLOAT_EQ(medium->x + medium->w / 2.0f, float(m.x) + float(m.w) / 2.0f);
    EXPECT_GT(medium->y, float(m.y));
    EXPECT_GT(quab->x, float(q.x + q.w));
    EXPECT_NEAR(quab->y, float(q.y), 4.0f);
    // The others have no score yet, so nothing else is written.
    int texts = 0;
    for (const OverlayCall& c : overlay) texts += c.kind == OverlayCall::Text;
    EXPECT_EQ(texts % 2, 0);
    for (const OverlayCall& c : overlay)
        if (c.kind == OverlayCall::Text) EXPECT_TRUE(c.text == "5000" || c.text == "777") << c.text;

    // In play the title's bests are gone (the Escape that left the title is used up first).
    KeyPresses(KEY_ESCAPE);
    overlay.clear();
    runFrame();
    EXPECT_EQ(findText(overlay, "5000"), nullptr);
}

}  // namespace
