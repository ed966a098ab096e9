#include "title/title.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "balls/spring.h"
#include "core/canvas.h"
#include "core/game_state.h"
#include "core/still_screen.h"
#include "notes/help_sheet.h"
#include "platform/degrees.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "playfield/playfield.h"
#include "playfield/tile_kinds.h"
#include "sound/sound.h"
#include "title/glass.h"
#include "title/new_game.h"

const MenuItem menu_items[kDifficulties] = {
    {190, 290, 32}, {252, 290, 48}, {270, 260, 84}, {335, 290, 32}, {392, 290, 48},
};

namespace {

struct HelpLine {
    const char* text;
    int y;
};

const HelpLine help_lines[] = {
    {"left click: magnet", 330}, {"right click: brake", 350},   {"p: pause", 370},
    {"escape: quit", 410},       {"f: toogle fullscreen", 430}, {"r: toogle raytrace", 450},
};

bool tappedOn(const MenuItem& item) {
    int dx = 0, dy = 0, ux = 0, uy = 0;
    return TapPlace(MOUSE_LEFT, &dx, &dy, &ux, &uy) && overMenuItem(item, dx, dy) &&
           overMenuItem(item, ux, uy) && ButtonTapped(MOUSE_LEFT);
}

// The choice of the keyboard or the pad (game.chosen): the arrows move it
// along the row (Easy, Medium, Hard, Expert), Up to "quab mode" above it and
// Down back; the pointer glides to it, so the lens and the ropes follow as
// they follow the mouse.
constexpr int kRow[4] = {0, 1, 3, 4};
constexpr int kQuab = 2;

int firstChoice() {
    const int p = pickedDifficulty();
    return p >= 0 ? p : 1;
}

int moveChoice(int from, int key) {
    if (from == kQuab) {
        if (key == KEY_LEFT) return 1;
        if (key == KEY_RIGHT) return 3;
        return key == KEY_DOWN ? game.below_quab : kQuab;
    }
    if (key == KEY_UP) {
        game.below_quab = from;
        return kQuab;
    }
    int i = 0;
    while (i < 3 && kRow[i] != from) ++i;
    if (key == KEY_LEFT && i > 0) --i;
    if (key == KEY_RIGHT && i < 3) ++i;
    return kRow[i];
}

int itemUnderPointer() {
    for (int i = 0; i < kDifficulties; ++i)
        if (overMenuItem(menu_items[i], PointerX(), PointerY())) return i;
    return -1;
}

// Arrow presses (counted, so a quick tap between two frames still moves it).
void steerChoice() {
    static const int keys[4] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
    // The mouse moved or clicked since: its hover rules again.
    if (DeviceInUse() == InputDevice::Mouse) game.chosen = -1;
    for (int key : keys)
        for (int n = KeyPresses(key); n > 0; --n) {
            if (game.chosen < 0) {
                // The first press shows where the choice is; from an item
                // under the pointer it moves on at once.
                game.chosen = itemUnderPointer();
                if (game.chosen < 0) {
                    game.chosen = firstChoice();
                    continue;
                }
            }
            game.chosen = moveChoice(game.chosen, key);
        }
}

// The pointer's way to the chosen item: half the distance each frame.
void glideToChoice() {
    if (game.chosen < 0) return;
    const MenuItem& item = menu_items[game.chosen];
    const int tx = item.x + item.w / 2, ty = item.y + 5;
    const int px = PointerX(), py = PointerY();
    if (px == tx && py == ty) return;
    auto step = [](int d) { return d / 2 != 0 ? d / 2 : d; };
    MoveMouse(px + step(tx - px) + canvasOrigin().x, py + step(ty - py) + canvasOrigin().y);
}

// Returns true when a difficulty was picked and the new game is set up.
bool titleFrame() {
    centreCanvas();
    // Before drawing, so the sheet goes over the whole last picture.
    if (KeyPresses(KEY_H) + KeyPresses(KEY_F1) != 0) showHelpSheet();

    // The under-layer uses whatever colour and alpha the last frame left.
    SetBlend(ALPHABLEND);
    TileFill(game.backs[1], 0, float(game.ticks / 30), 0);
    DrawSprite(game.img_logo, 320, 240, 0);
    SetBlend(ALPHABLEND);
    SetAlpha(float(0.5f + 0.15f * cosd(game.ticks / 20)));
    TileFill(game.backs[0], 0, float(game.ticks / 15), 0);
    SetAlpha(1.0f);
    drawPipeFrame(16, 16.0f, 0.0f, 0.0f);
    SetAlpha(1.0f);

    SetDrawScale(float(0.8f + 0.05f * sind(game.ticks / 4)), 1.0f);
    SetColor(200, 180, 190);
    DrawSprite(game.img_title,
               float(290.0f - 2.0f * sind(game.ticks / 4) + 0.1f * float(PointerX())),
               float(200.0f + 2.0f * sind(game.ticks / 5) + 0.1f * float(PointerY())), 0);
    SetDrawScale(1.0f, 1.0f);

    steerChoice();
    // Enter or Space starts the choice (or the item under the pointer).
    if (KeyPresses(KEY_ENTER) + KeyPresses(KEY_SPACE) != 0) {
        int item = game.chosen >= 0 ? game.chosen : itemUnderPointer();
        if (item < 0) item = firstChoice();
        EmitSound(Sound::MenuChoice, float(menu_items[item].x + menu_items[item].w / 2), 1.0f);
        game.sounded_item = -1;
        game.chosen = -1;
        applyDifficulty(item);
        newGameStart();
        return true;
    }

    int over = -1;
    for (int i = 0; i < kDifficulties; ++i) {
        const MenuItem& item = menu_items[i];
        const bool lit =
            game.chosen >= 0 ? i == game.chosen : overMenuItem(item, PointerX(), PointerY());
        if (lit) {
            over = i;
            if (game.sounded_item != i)
                EmitSound(Sound::MenuHover, float(item.x + item.w / 2), 1.0f);
            game.sounded_item = i;
            drawLabel(difficulties[i].name, item.x, item.y, 1.0f, 255, 255, 255);
            // Held, not clicked: pressing anywhere and sliding onto an item picks it.
            // A touchpad tap between two frames counts as the press when it
            // began and ended on this item.
            if (overMenuItem(item, PointerX(), PointerY()) &&
                (ButtonHeld(MOUSE_LEFT) || tappedOn(item))) {
                EmitSound(Sound::MenuChoice, float(item.x + item.w / 2), 1.0f);
                game.sounded_item = -1;
                applyDifficulty(i);
                newGameStart();
                return true;
            }
        } else {
            SetAlpha(0.25f);
            RenderText(difficulties[i].name, float(item.x), float(item.y));
        }
    }

    if (over < 0) game.sounded_item = -1;

    SetColor(200, 180, 190);
    SetAlpha(1.0f);
    for (const HelpLine& line : help_lines) drawLabel(line.text, 200, line.y, 0.25f, 200, 180, 190);

    game.ticks += 5;
    if (KeyPresses(KEY_F) != 0) toggleFullscreen();
    if (KeyPresses(KEY_R) != 0) game.raytrace = game.raytrace == 1 ? 0 : 1;

    drawOverlays();

    // The ropes hang from the pointer, where the lens shows the paddle.
    const float px = float(PointerX()), py = float(PointerY());
    spring* left_wall = drawRope(game.springs.First(), px - 32.0f * game.paddle_scale, py, true);
    if (left_wall)
        drawRope(game.springs.After(left_wall), px + 32.0f * game.paddle_scale, py, false);

    game.paddle_x = float(PointerX());
    game.paddle_y = float(PointerY());
    glideToChoice();
    if (game.raytrace == 0) {
        SetColor(255, 255, 255);
        SetAlpha(1.0f);
        SetDrawScale(float(0.9f + 0.1f * sind(1.02f * float(game.ticks))),
                     float(0.9f + 0.1f * cosd(game.ticks)));
        DrawSprite(game.img_glass_alter, game.paddle_x, game.paddle_y, 0);
        SetColor(200, 180, 190);
        SetDrawScale(1.0f, 1.0f);
        SetAlpha(0.2f);
        Flip(1);
    } else {
        drawGlass();
    }
    return false;
}

}  // namespace

void handDownHelpPieces() {
    static const char* const kWords[] = {"no",   "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
    const std::size_t curses = curseKinds().size();
    const std::string count = curses < std::size(kWords) ? kWords[curses] : std::to_string(curses);
    std::vector<HelpPiece> pieces;
    for (const TileKind& k : tileKinds()) {
        if (!k.name) continue;
        std::string does = k.help;
        if (const std::size_t at = does.find("{curses}"); at != std::string::npos)
            does.replace(at, 8, count);
        pieces.push_back({&(game.*k.picture),
                          k.help_in_place ? k.in_place : k.loose,
                          {k.tint.r, k.tint.g, k.tint.b, 1.0f},
                          k.light ? &(game.*k.light) : nullptr,
                          k.name,
                          does});
    }
    setHelpPieces(std::move(pieces));
}

bool overMenuItem(const MenuItem& item, int x, int y) {
    return item.x < x && x < item.x + item.w && item.y - 10 < y && y < item.y + 20;
}

void drawLabel(const char* text, int x, int y, float alpha, int r, int g, int b) {
    SetColor(0, 0, 0);
    SetDrawScale(1.05f, 1.05f);
    SetAlpha(0.1f);
    RenderText(text, float(x + 1), float(y + 1));
    RenderText(text, float(x + 2), float(y + 1));
    RenderText(text, float(x + 1), float(y + 2));
    RenderText(text, float(x + 2), float(y + 2));
    SetAlpha(alpha);
    SetColor(r, g, b);
    SetDrawScale(1.0f, 1.0f);
    RenderText(text, float(x - 1), float(y - 1));
    SetColor(200, 180, 190);
}

void titleScreen() {
    // Also cleared when a quit request ends the title by throwing (tests).
    struct OnTitle {
        OnTitle() { setOnTitleScreen(true); }
        ~OnTitle() { setOnTitleScreen(false); }
    } on;
    newGameEntry();
    SetMouseVisible(false);
    // Presses from before the title are not choices made on it.
    for (int key : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_SPACE}) KeyPresses(key);
    game.chosen = -1;
    wakeStillScreen();
    for (;;) {
        // Tested before every event: holding Escape starts a game as last set up.
        if (KeyHeld(KEY_ESCAPE)) {
            newGameStart();
            return;
        }
        AwaitEvent();
        switch (CurrentEventId()) {
        case EVENT_WINDOWCLOSE:
            ExitProgram();
            break;
        case EVENT_TIMERTICK:
            // Nobody looks at a title in a window without the focus.
            if (WindowUnfocused()) {
                RestWhileUnfocused();
                wakeStillScreen();
            } else if (stillScreenDrawsOnTick()) {
                RequestRepaint(game.canvas);
            }
            break;
        case EVENT_GADGETPAINT:
            if (titleFrame()) return;
            break;
        default:
            // A title nobody touches rests until input comes.
            noteStillScreenEvent(CurrentEventId());
            break;
        }
    }
}
