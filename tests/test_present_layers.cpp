// The layers shown over the presented picture: the pause note, drawn at
// presentation and never into the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "notes/help_sheet.h"
#include "notes/mute_note.h"
#include "notes/present_layers.h"
#include "platform/present_overlay.h"
#include "playfield/tile.h"
#include "playfield/tile_kinds.h"
#include "sound/sound.h"
#include "support/play_fixture.h"

namespace {

// Keeps only the words, in the order they were painted. Shades, rectangles and the Present marks
// are dropped, so comparing the result says nothing about those.
std::vector<std::string> texts(const std::vector<OverlayCall>& calls) {
    std::vector<std::string> out;
    for (const OverlayCall& c : calls)
        if (c.kind == OverlayCall::Text) out.push_back(c.text);
    return out;
}

int count(const std::vector<OverlayCall>& calls, OverlayCall::Kind kind) {
    return int(std::count_if(calls.begin(), calls.end(),
                             [&](const OverlayCall& c) { return c.kind == kind; }));
}

class PresentLayers : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        addPresentLayers();  // and the sheet's pieces, as start-up does
        handDownHelpPieces();
    }
    void TearDown() override {
        SetOverlayRecorder(nullptr);
        PlayFixture::TearDown();
    }
};

}  // namespace

TEST_F(PresentLayers, ThePauseNoteIsPaintedAtPresentationOnlyWhilePaused) {
    struct Case {
        const char* what;
        std::function<void()> pause;   // before the frame
        std::function<void()> resume;  // in the wait
        const char* hint;
    };
    const Case cases[] = {
        {"P", [] { scripted::TapKey(KEY_P); }, [] { scripted::TapKey(KEY_SPACE); },
         "press a key to play on (M only mutes)"},
        {"focus", [] { scripted::LoseFocus(); },
         [] {
             scripted::GainFocus();
             scripted::Tap(MOUSE_LEFT);
         },
         "click or press a key to play on"},
        {"the pad's Start",
         [] {
             scripted::PlugPad();
             scripted::PadButton(PAD_START, true);
             scripted::PadButton(PAD_START, false);
         },
         [] { scripted::TapKey(KEY_SPACE); }, "press Start or A to play on"},
        {"focus with a pad in use",
         [] {
             scripted::PlugPad();
             scripted::LoseFocus();
         },
         [] {
             scripted::GainFocus();
             scripted::PadButton(PAD_A, true);
             scripted::PadButton(PAD_A, false);
         },
         "press A or Start to play on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case's pad, pulled out in play, would pause: a key brings the player back.
        scripted::UnplugPad();
        scripted::TapKey(KEY_SPACE);
        startGame(1);
        scripted::SetPointer(300, 350);
        std::vector<OverlayCall> overlay;
        SetOverlayRecorder(&overlay);
        runFrame();
        // Playing: every Flip presents, and the note keeps away.
        EXPECT_EQ(count(overlay, OverlayCall::Present), 1);
        EXPECT_TRUE(texts(overlay).empty());

        overlay.clear();
        std::vector<OverlayCall> seen_in_wait;
        c.pause();
        scripted::SetIdleHook([&] {
            seen_in_wait = overlay;
            c.resume();
        });
        const std::vector<DrawCall> canvas = record([&] { runFrame(); });
        scripted::SetIdleHook(nullptr);
        ASSERT_GE(count(seen_in_wait, OverlayCall::Present), 1);
        EXPECT_EQ(texts(seen_in_wait), (std::vector<std::string>{"Paused", c.hint}));
        ASSERT_EQ(seen_in_wait[1].kind, OverlayCall::Shade);
        EXPECT_FLOAT_EQ(seen_in_wait[1].color.alpha, 0.55f);
        // Centred on the canvas, the word larger than the hint.
        for (const OverlayCall& t : seen_in_wait)
            if (t.kind == OverlayCall::Text) {
                EXPECT_NEAR(t.x + t.w / 2, 320.0f, 0.01f);
                EXPECT_EQ(t.style.font, game.font);
            }
        EXPECT_GT(seen_in_wait[2].h, seen_in_wait[3].h);
        // The canvas never holds the note.
        for (const DrawCall& d : canvas) EXPECT_NE(d.text, "Paused");
        // The frame after the pause presents without it.
        EXPECT_EQ(texts(overlay).size(), texts(seen_in_wait).size());
        EXPECT_EQ(overlay.back().kind, OverlayCall::Present);
    }
}

// A lower order number paints first, and equal numbers keep the order in which they were added. So
// -10 comes before both 10s although it was added second, and "late" stays ahead of "also late".
TEST_F(PresentLayers, LayersPaintInOrderAndOnlyAtPresentation) {
    std::vector<std::string> painted;
    const int late = AddPresentLayer([&] { painted.push_back("late"); }, 10);
    const int early = AddPresentLayer([&] { painted.push_back("early"); }, -10);
    const int also_late = AddPresentLayer(
        [&] {
            painted.push_back("also late");
            OverlayRect(10, 20, 30, 40, {1, 2, 3, 0.5f});
        },
        10);
    std::vector<OverlayCall> overlay;
    SetOverlayRecorder(&overlay);
    // Outside a presentation the calls do nothing.
    OverlayRect(0, 0, 640, 480, {});
    EXPECT_TRUE(overlay.empty());
    Flip(0);
    EXPECT_EQ(painted, (std::vector<std::string>{"early", "late", "also late"}));
    // One Present and one rectangle: the first two layers only note their names, and the game's
    // own layers have nothing to show here.
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_EQ(overlay[1].kind, OverlayCall::Rect);
    EXPECT_EQ(overlay[1].w, 30.0f);
    EXPECT_EQ(overlay[1].color.b, 3);
    // The layers refer to this test's local variables, so they must be gone before it returns. The
    // second Flip shows that none of them still runs.
    for (int id : {late, early, also_late}) RemovePresentLayer(id);
    painted.clear();
    Flip(0);
    EXPECT_TRUE(painted.empty());
}

TEST_F(PresentLayers, TextIsLaidOutInCanvasUnitsWithTheGamesFont) {
    OverlayTextStyle st;
    st.font = game.font;
    const std::string line = "magnet and brake";
    // TextWidth measures with the font currently in use, so the canvas font has to be chosen
    // before the two widths are compared.
    UseFont(game.font);
    // At the font's own size a line is as wide as the canvas would draw it.
    EXPECT_FLOAT_EQ(OverlayTextWidth(line, st), float(TextWidth(line)));
    OverlayTextStyle twice = st;
    twice.scale = 2.0f;
    EXPECT_NEAR(OverlayTextWidth(line, twice), 2.0f * TextWidth(line), 0.1f * TextWidth(line));
    std::vector<OverlayCall> overlay;
    const int id = AddPresentLayer([&] {
        OverlayTextStyle right = st;
        right.align = OverlayAlign::Right;
        OverlayText(line, 600, 100, right);
    });
    SetOverlayRecorder(&overlay);
    Flip(0);
    // Removed ahead of the ASSERT, which returns from the test on failure and would leave the
    // layer registered.
    RemovePresentLayer(id);
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_FLOAT_EQ(overlay[1].x + overlay[1].w, 600.0f);
}

TEST_F(PresentLayers, OnTheGameOverScreenTheNoteSitsBelowGameOverAndItsHint) {
    startGame(1);
    game.lifes = 0;
    runFrame();
    std::vector<DrawCall> canvas;
    const std::vector<OverlayCall> seen = overlayInPauseByP(&canvas);
    // The canvas's lowest game-over line: its top, plus a line.
    float lowest = 0.0f;
    for (const DrawCall& d : canvas)
        if (d.kind == DrawCall::Text && (d.text == "Game Over" || d.text.rfind("mouse:", 0) == 0))
            lowest = std::max(lowest, d.y + 20.0f);
    ASSERT_GT(lowest, 0.0f);
    const std::vector<std::string> words = texts(seen);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], "Paused");
    for (const OverlayCall& c : seen)
        if (c.kind == OverlayCall::Text) {
            EXPECT_GE(c.y, lowest) << c.text;
            EXPECT_LE(c.y + c.h, 460.0f) << c.text;  // above the frame's bottom pipe
        }
}

TEST_F(PresentLayers, MShowsABriefNoteAndAMarkWhileMuted) {
    startGame(1);
    scripted::SetPointer(300, 350);
    runFrame();
    std::vector<OverlayCall> overlay;
    SetOverlayRecorder(&overlay);
    // Works from either starting state. If sound was on, the note reads "sound off" and the
    // "muted" mark remains; if it was muted, the note reads "sound on" and nothing remains.
    const bool was = SoundMuted();
    SetSoundMuted(!was);
    runFrame();
    const std::vector<std::string> first = texts(overlay);
    // Only the first text is compared, as the mark may share the frame with the note.
    EXPECT_EQ(first.front(), was ? "sound on" : "sound off");
    for (int i = 0; i < kMuteNoteFrames; ++i) runFrame();
    // Earlier frames recorded the note too, so only the next frame is judged.
    overlay.clear();
    runFrame();
    // The note is gone; the mark stays exactly while muted.
    const std::vector<std::string> later = texts(overlay);
    EXPECT_EQ(later, was ? std::vector<std::string>{} : std::vector<std::string>{"muted"});
    SetSoundMuted(was);
}

TEST_F(PresentLayers, MuteItsMarkAndItsNoteOutlastANewGame) {
    startGame(1);
    scripted::SetPointer(300, 350);
    SetSoundMuted(false);
    runFrame();
    std::vector<OverlayCall> overlay;
    SetOverlayRecorder(&overlay);
    scripted::TapKey(KEY_M);
    runFrame();
    EXPECT_EQ(texts(overlay), (std::vector<std::string>{"sound off", "muted"}));
    // The title's pick sets up the next game; the player's M stands.
    startGame(3);
    overlay.clear();
    runFrame();
    EXPECT_TRUE(SoundMuted());
    EXPECT_EQ(texts(overlay), (std::vector<std::string>{"sound off", "muted"}));
    runFrames(kMuteNoteFrames);
    overlay.clear();
    runFrame();
    EXPECT_EQ(texts(overlay), std::vector<std::string>{"muted"});
    SetSoundMuted(false);
}

TEST_F(PresentLayers, TheHelpSheetNamesTheKeysAndButtonsOfTheDeviceInUse) {
    struct Case {
        const char* what;
        std::function<void()> open;  // before a play frame
        const char* keys;            // the sheet's line of keys
        const char* powers;          // the first line about the powers
    };
    const Case cases[] = {
        {"F1 after the mouse", [] { scripted::TapKey(KEY_F1); },
         "P pause   M sound on/off   F fullscreen   F1 help   Escape quit",
         "Hold the left button for the magnet (pulls balls and tokens), the"},
        {"F1 after the keyboard steered",
         [] {
             scripted::TapKey(KEY_LEFT);
             scripted::TapKey(KEY_F1);
         },
         "P pause   M sound on/off   F fullscreen   F1 help   Escape quit",
         "Steer with Left and Right or A and D; hold Up or W for the magnet"},
        {"the pad's Back",
         [] {
             scripted::PlugPad();
             scripted::PadButton(PAD_BACK, true);
             scripted::PadButton(PAD_BACK, false);
         },
         "Start pause   Back help   (keys: M sound, F fullscreen, Escape quit)",
         "Steer with the left stick or the d-pad; hold the left trigger or"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::UnplugPad();
        scripted::TapKey(KEY_SPACE);
        startGame(1);
        scripted::SetPointer(300, 350);
        runFrame();
        std::vector<OverlayCall> overlay;
        SetOverlayRecorder(&overlay);
        std::vector<std::string> shown;
        c.open();
        scripted::SetIdleHook([&] {
            shown = texts(overlay);
            scripted::TapKey(KEY_SPACE);
        });
        runFrame();
        scripted::SetIdleHook(nullptr);
        SetOverlayRecorder(nullptr);
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.keys), shown.end());
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.powers), shown.end());
        // H opens the sheet on the title only: play never offers it.
        EXPECT_EQ(std::find(shown.begin(), shown.end(),
                            "P pause   M sound on/off   F fullscreen   F1 or H help   Escape quit"),
                  shown.end());
    }
}

TEST_F(PresentLayers, TheTitleHintNamesTheWayToTheMenuForTheDeviceInUse) {
    struct Case {
        const char* what;
        std::function<void()> use;
        const char* hint;
    };
    const Case cases[] = {
        {"the mouse", [] { scripted::SetPointer(10, 10); }, "h, f1: help"},
        {"the keyboard", [] { scripted::TapKey(KEY_LEFT); }, "arrows, enter: play   h, f1: help"},
        {"a pad",
         [] {
             scripted::PlugPad();
             scripted::PadButton(PAD_DPAD_LEFT, true);
             scripted::PadButton(PAD_DPAD_LEFT, false);
         },
         "d-pad, a: play   back: help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::UnplugPad();
        std::vector<OverlayCall> overlay;
        std::vector<std::string> shown;
        runTitle(
            [&](int n) {
                if (n == 0) c.use();
                if (n == 1) SetOverlayRecorder(&overlay);
                if (n == 3) shown = texts(overlay);
            },
            4);
        SetOverlayRecorder(nullptr);
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.hint), shown.end());
    }
}

TEST_F(PresentLayers, TheHelpSheetShowsEveryPieceAsThePlayfieldDrawsItAndCountsTheCurses) {
    startGame(1);
    scripted::SetPointer(300, 350);
    runFrame();
    std::vector<OverlayCall> sheet;
    SetOverlayRecorder(&sheet);
    scripted::TapKey(KEY_F1);
    scripted::SetIdleHook([&] {
        SetOverlayRecorder(nullptr);
        scripted::TapKey(KEY_SPACE);
    });
    runFrame();
    scripted::SetIdleHook(nullptr);
    SetOverlayRecorder(nullptr);

    int curse_lines = 0;
    for (const std::string& t : texts(sheet)) curse_lines += t.rfind("curse: ", 0) == 0 ? 1 : 0;
    int on_sheet = 0;
    for (const TileKind& k : tileKinds()) {
        if (!k.name) continue;
        ++on_sheet;
        SCOPED_TRACE(k.name);
        // The piece as the playfield draws it, on its own.
        game.tiles = List<Tile>();
        Tile* t = game.tiles.AddLast(Tile::Create(200, 150, 0, k.typ));
        t->state = k.help_in_place ? 0 : 1;
        const std::vector<DrawCall> drawn = record([&] {
            if (t->state == 1) t->Draw(10, 10, 0);  // takes on its loose face
            t->Draw(10, 10, 0);
        });
        const DrawCall* face = nullptr;
        for (const DrawCall& d : drawn)
            if (d.kind == DrawCall::Sprite && d.image != game.img_tile_arc.get()) {
                face = &d;
                break;
            }
        ASSERT_NE(face, nullptr);
        // Its picture on the sheet: the first image on the line of its name.
        const auto name = std::find_if(sheet.begin(), sheet.end(), [&](const OverlayCall& c) {
            return c.kind == OverlayCall::Text && c.text == k.name;
        });
        ASSERT_NE(name, sheet.end());
        const auto picture = std::find_if(sheet.begin(), sheet.end(), [&](const OverlayCall& c) {
            return c.kind == OverlayCall::Image && c.y == name->y + 8.0f;
        });
        ASSERT_NE(picture, sheet.end());
        EXPECT_EQ(picture->image, face->image);
        EXPECT_EQ(picture->frame, face->frame);
        EXPECT_EQ(picture->color.r, face->state.r);
        EXPECT_EQ(picture->color.g, face->state.g);
        EXPECT_EQ(picture->color.b, face->state.b);
        if (k.typ == kTileSkull) {
            const char* words[] = {"no", "one", "two", "three", "four", "five", "six"};
            const std::string line =
                "drops one of " + std::string(words[curse_lines]) + " curses: dodge them";
            const std::vector<std::string> all = texts(sheet);
            EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
        }
    }
    EXPECT_EQ(curse_lines, int(curseKinds().size()));
    EXPECT_GE(on_sheet, 10);
}

TEST_F(PresentLayers, MorePiecesOnTheHelpSheetStayAboveItsRules) {
    for (int n : {10, 11, 14}) {
        SCOPED_TRACE(n);
        std::vector<HelpPiece> pieces;
        for (int i = 0; i < n; ++i)
            pieces.push_back(
                {&game.img_tiles, 15, {}, nullptr, "piece " + std::to_string(i), "does"});
        setHelpPieces(pieces);
        std::vector<OverlayCall> sheet;
        SetOverlayRecorder(&sheet);
        scripted::TapKey(KEY_F1);
        scripted::SetIdleHook([&] {
            SetOverlayRecorder(nullptr);
            scripted::TapKey(KEY_SPACE);
        });
        startGame(1);
        runFrame();
        scripted::SetIdleHook(nullptr);
        SetOverlayRecorder(nullptr);
        float lowest = 0.0f, rules = 480.0f;
        int names = 0;
        for (const OverlayCall& c : sheet) {
            if (c.kind != OverlayCall::Text) continue;
            if (c.text.rfind("piece ", 0) == 0) {
                lowest = std::max(lowest, c.y + c.h);
                ++names;
            }
            if (c.text.rfind("Ropes hang", 0) == 0) rules = c.y;
        }
        EXPECT_EQ(names, n);
        EXPECT_LE(lowest, rules);
    }
    handDownHelpPieces();
}
