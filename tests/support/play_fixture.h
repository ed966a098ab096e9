#pragma once
// A game that runs real frames and title screens: the clean game of
// GameFixture plus the level table, the game window with its canvas and the
// 60 Hz timer on a freshly installed scripted platform (empty queue, no
// input, no exit requests), the canvas current with the game font.
#include <functional>
#include <vector>

#include "game_fixture.h"
#include "platform/present_overlay.h"
#include "playfield/level.h"
#include "playfield/level_table.h"
#include "shell/frame.h"
#include "shell/game_over.h"
#include "shell/hud.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "title/new_game.h"
#include "title/title.h"

class PlayFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        buildLevelTable();
        scripted::Install(false);
        bindSound();
        openGameWindow();
        SetGraphics(CanvasGraphics(game.canvas));
        UseFont(game.font);
    }
    void TearDown() override {
        scripted::SetIdleHook(nullptr);
        GameFixture::TearDown();
    }

    void runFrames(int n) {
        for (int i = 0; i < n; ++i) runFrame();
    }

    // Presses P and runs a frame: returns what was presented over the picture
    // while that frame waited in the pause (Space then plays on), and puts the
    // frame's own draw calls into canvas.
    std::vector<OverlayCall> overlayInPauseByP(std::vector<DrawCall>* canvas) {
        std::vector<OverlayCall> overlay, seen;
        SetOverlayRecorder(&overlay);
        scripted::TapKey(KEY_P);
        scripted::SetIdleHook([&] {
            seen = overlay;
            scripted::TapKey(KEY_SPACE);
        });
        *canvas = record([&] { runFrame(); });
        scripted::SetIdleHook(nullptr);
        SetOverlayRecorder(nullptr);
        return seen;
    }

    // Sets up a game the way the title does after a menu pick (item 0 Easy,
    // 1 Medium, 2 quab mode, 3 Hard, 4 Expert); level > 0 starts there instead.
    void startGame(int item, int level = 0) {
        newGameEntry();
        applyDifficulty(item);
        if (level > 0) game.level = game.start_level = level;
        newGameStart();
    }

    // Runs the title screen. Before each title frame each(n) may give input
    // (n = 0, 1, ...). A title that has not returned after max_frames frames
    // is ended by holding Escape, which starts a game with the settings as
    // they are. Returns the number of title frames that ran.
    int runTitle(const std::function<void(int)>& each, int max_frames = 10) {
        int frames = 0;
        scripted::SetIdleHook([&] {
            if (frames == max_frames)
                scripted::HoldKey(KEY_ESCAPE, true);
            else
                each(frames);
            ++frames;
        });
        titleScreen();
        scripted::SetIdleHook(nullptr);
        if (KeyHeld(KEY_ESCAPE)) scripted::HoldKey(KEY_ESCAPE, false);
        return frames;
    }

    // What runTitle(each, max_frames) draws from just after each(0) on.
    // Frames may run before that, so the recording starts in the hook.
    std::vector<DrawCall> recordTitle(const std::function<void(int)>& each, int max_frames = 10) {
        std::vector<DrawCall> calls;
        runTitle(
            [&](int n) {
                each(n);
                if (n == 0) SetDrawRecorder(&calls);
            },
            max_frames);
        SetDrawRecorder(nullptr);
        return calls;
    }
};
