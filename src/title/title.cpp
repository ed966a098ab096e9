#include "title/title.h"

#include <cmath>

#include "balls/spring.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "playfield/playfield.h"
#include "shell/degrees.h"
#include "shell/game_state.h"

const MenuItem menu_items[5] = {
    {"Easy", 190, 290, 32},
    {"Medium", 252, 290, 48},
    {"quab mode", 270, 260, 84},
    {"Hard", 335, 290, 32},
    {"Expert", 392, 290, 48},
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

bool pointerOver(const MenuItem& item) {
    int px = PointerX(), py = PointerY();
    return item.x < px && px < item.x + item.w && item.y - 10 < py && py < item.y + 20;
}

// One rope from its paddle node, pinned at (x, y), to its wall node, which
// then steps the whole rope. Returns the node after the wall node.
// left: the shade follows the link's slope the same way on both sides.
spring* drawTitleRope(spring* node, float x, float y, bool left) {
    if (!node) return nullptr;
    node->x = x;
    node->y = y;
    for (int i = 0; i < game.rope_len + 1; ++i) {
        int px = int(node->x), py = int(node->y);
        spring* next = game.springs.After(node);
        if (!next) return nullptr;
        node = next;
        SetAlpha(0.3f);
        SetColor(0, 0, 0);
        DrawLine(float(px + 4), float(py + 4), node->x + 4.0f, node->y + 4.0f);
        SetAlpha(0.5f);
        float slope = left ? (float(py) - node->y) : (node->y - float(py));
        float f = 1.0f - std::fabs(slope / 12.0f + 0.3f);
        SetColor(int(100.0f * f), int(90.0f * f), int(80.0f * f));
        DrawLine(float(px), float(py), node->x, node->y);
    }
    node->Update();
    return game.springs.After(node);
}

// Returns true when a difficulty was picked and the new game is set up.
bool titleFrame() {
    SetGraphics(CanvasGraphics(game.canvas));
    UseFont(game.font);
    SetShape(game.canvas, ClientWidth(game.window) / 2 - 320, ClientHeight(game.window) / 2 - 240,
             640, 480);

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
    DrawSprite(game.img_title, float(290.0f - 2.0f * sind(game.ticks / 4) + 0.1f * float(PointerX())),
               float(200.0f + 2.0f * sind(game.ticks / 5) + 0.1f * float(PointerY())), 0);
    SetDrawScale(1.0f, 1.0f);

    for (int i = 0; i < 5; ++i) {
        const MenuItem& item = menu_items[i];
        if (pointerOver(item)) {
            drawLabel(item.text, item.x, item.y, 1.0f, 255, 255, 255);
            // Held, not clicked: pressing anywhere and sliding onto an item picks it.
            // A touchpad tap between two frames counts as the press.
            if (ButtonHeld(MOUSE_LEFT) || ButtonTapped(MOUSE_LEFT)) {
                applyDifficulty(i);
                newGameStart();
                return true;
            }
        } else {
            SetAlpha(0.25f);
            RenderText(item.text, float(item.x), float(item.y));
        }
    }

    SetColor(200, 180, 190);
    SetAlpha(1.0f);
    for (const HelpLine& line : help_lines) drawLabel(line.text, 200, line.y, 0.25f, 200, 180, 190);

    game.ticks += 5;
    if (KeyPresses(KEY_F) != 0) SetFullscreen(game.window, !IsFullscreen(game.window));
    if (KeyPresses(KEY_R) != 0) game.raytrace = game.raytrace == 1 ? 0 : 1;

    SetAlpha(0.15f);
    SetDrawScale(2.0f, 2.0f);
    DrawSprite(game.img_vignette, 320, 240, 0);
    SetDrawScale(1.0f, 1.0f);
    SetAlpha(1.0f);
    DrawSprite(game.img_crazycrap, 320, 240, 0);

    const float px = float(PointerX()), py = float(PointerY());
    spring* right = drawTitleRope(game.springs.First(), px - 32.0f * game.paddle_scale, py, true);
    drawTitleRope(right, px + 32.0f * game.paddle_scale, py, false);

    game.paddle_x = float(PointerX());
    game.paddle_y = float(PointerY());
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
    newGameEntry();
    SetMouseVisible(false);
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
            RequestRepaint(game.canvas);
            break;
        case EVENT_GADGETPAINT:
            if (titleFrame()) return;
            break;
        default:
            break;
        }
    }
}
