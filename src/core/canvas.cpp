#include "core/canvas.h"

#include "core/game_state.h"
#include "platform/graphics.h"
#include "platform/system.h"

namespace {
CanvasOrigin origin{kCanvasMargin, kCanvasMargin};
void (*watcher)() = nullptr;
}  // namespace

void setFrameWatcher(void (*watch)()) { watcher = watch; }

CanvasOrigin centreCanvas() {
    if (watcher) watcher();
    SetGraphics(CanvasGraphics(game.canvas));
    UseFont(game.font);
    origin = {ClientWidth(game.window) / 2 - kCanvasWidth / 2,
              ClientHeight(game.window) / 2 - kCanvasHeight / 2};
    SetShape(game.canvas, origin.x, origin.y, kCanvasWidth, kCanvasHeight);
    return origin;
}

CanvasOrigin canvasOrigin() { return origin; }

void toggleFullscreen() {
    SetFullscreen(game.window, !IsFullscreen(game.window));
    // The frame goes on in the new client area, so its pointer arithmetic fits it.
    centreCanvas();
}

void drawOverlays() {
    // The half-size vignette stretched over the canvas, faintly.
    SetAlpha(0.15f);
    SetDrawScale(2.0f, 2.0f);
    DrawSprite(game.img_vignette, 320, 240, 0);
    SetDrawScale(1.0f, 1.0f);
    SetAlpha(1.0f);
    DrawSprite(game.img_crazycrap, 320, 240, 0);
}
