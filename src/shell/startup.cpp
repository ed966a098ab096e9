
#include "shell/startup.h"
#include <chrono>
#include "balls/ball.h"
#include "balls/pixies.h"
#include "balls/spring.h"
#include "core/canvas.h"
#include "core/game_state.h"
#include "core/media.h"
#include "core/still_screen.h"
#include "notes/present_layers.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/system.h"
#include "playfield/level_table.h"
#include "playfield/tile.h"
#include "shell/frame.h"
#include "shell/platform_config.h"
#include "shell/score_layers.h"
#include "sound/sound.h"
#include "title/title.h"

void bootGame(bool seed_from_clock) {
    registerMedia();
    SetProgramName("kelvorin", "Kelvorin");
    ConfigurePlatform(gamePlatformConfig());
    StartPlatform();
    startSound();
    if (seed_from_clock)
        SeedRandom(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    game.springs = List<spring>();
    SetAppTitle("Kelvorin");
    SelectDrawDriver(OpenGLDrawDriver(), 2);
    OpenGraphics(0, 0, 0, 60, 2);
    SetAutoCentre(true);
    buildLevelTable();
    for (auto& row : game.back_map) row.fill(0);
    loadMedia();
    addPresentLayers();
    handDownHelpPieces();
    addScoreLayers();
    game.tiles = List<Tile>();
    game.balls = List<Ball>();
    game.particles = List<pixies>();
    game.paddle_x = 0.0f;
    game.paddle_y = 0.0f;
    game.score = 0;
    SetMouseVisible(false);
    openGameWindow();
}

void openGameWindow() {
    Gadget* desktop = DesktopGadget();
    // Half the 640x480 picture is taken from the desktop's middle: a 1920x1080 desktop gives x =
    // 640, y = 300.
    int x = GadgetWidth(desktop) / 2 - 320;
    int y = GadgetHeight(desktop) / 2 - 240;
    // The version and its date come from the build, where the version is kept.
    game.window =
        OpenWindow("Kelvorin - alpha " KELVORIN_VERSION " (" KELVORIN_RELEASE_DATE ")", x, y,
                   kClientWidth, kClientHeight, nullptr,
                   WINDOW_TITLEBAR | WINDOW_RESIZABLE | WINDOW_CLIENTCOORDS | WINDOW_CENTER);
    SetWindowIcon(game.window, embedded_icon[0].bytes, embedded_icon[0].size);
    SetBackdropColor(game.window, 0, 0, 0);
    game.canvas =
        AddCanvas(kCanvasMargin, kCanvasMargin, kCanvasWidth, kCanvasHeight, game.window, 0);
    SetLayout(game.canvas, 1, 1, 1, 1);
    StartTimer(60.0);
}

void startup(bool seed_from_clock) {
    bootGame(seed_from_clock);
    titleScreen();
}

// There is no exit condition; the program ends inside handleEvent, through ExitProgram when the
// window is closed.
void eventLoop() {
    for (;;) {
        AwaitEvent();
        handleEvent();
    }
}

void handleEvent() {
    noteStillScreenEvent(CurrentEventId());
    switch (CurrentEventId()) {
    case EVENT_WINDOWCLOSE:
        ExitProgram();
        break;
    case EVENT_MOUSEMOVE:
        // Overwritten from the polled pointer before the next frame reads it.
        game.paddle_x = float(CurrentEvent().x);
        game.paddle_y = float(CurrentEvent().y);
        break;
    case EVENT_TIMERTICK:
        // The game-over screen nobody touches rests as the title does.
        if (game.lifes >= 1)
            wakeStillScreen();
        else if (!stillScreenDrawsOnTick())
            break;
        RequestRepaint(game.canvas);
        break;
    case EVENT_GADGETPAINT:
        runFrame();
        break;
    default:
        break;
    }
}
