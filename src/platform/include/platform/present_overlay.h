#pragma once
// Layers shown over the presented picture: notes, sheets and tables that are
// not part of the game. Every time the canvas is presented (each Flip, and
// each repaint while the game waits in a pause) the layers paint over the
// picture in the window, never into the canvas, so no grab, dump or replay
// sees them. Positions and sizes are canvas units (those of the game's canvas);
// a layer is scaled and centred with the picture, its text and pictures drawn
// at the size they are shown.
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"

// A layer paints with the Overlay* calls below and only with them (the canvas
// calls, SetColor, DrawSprite and the rest, would draw into the canvas). It
// may read game state but must not change it: it runs at presentation, as
// often as the window needs its picture. Layers paint in ascending order,
// equal orders in the order they were added. Returns an id for removal.
using PresentLayer = std::function<void()>;
int AddPresentLayer(PresentLayer paint, int order = 0);
void RemovePresentLayer(int id);  // unknown ids are ignored

// The presented picture can be seen: the game window is open, mapped and not
// minimised.
bool PresentationVisible();

struct OverlayColor {
    int r = 255, g = 255, b = 255;
    float alpha = 1.0f;
};

enum class OverlayAlign { Left, Centre, Right };

struct OverlayTextStyle {
    FontPtr font;                             // the game's font; without one nothing is drawn
    float scale = 1.0f;                       // times the font's own size, in canvas units
    OverlayColor color;                       // alpha-blended over the picture
    OverlayAlign align = OverlayAlign::Left;  // x is the line's left end, middle or right end
    // A glow behind the letters: copies spread glow_radius units around the
    // line, moved by (glow_dx, glow_dy), in glow's colour (radius 0: none).
    float glow_radius = 0.0f;
    float glow_dx = 0.0f, glow_dy = 0.0f;
    OverlayColor glow{0, 0, 0, 0.1f};
};

// Alpha-blended colour over the whole canvas.
void OverlayShade(const OverlayColor& c);
void OverlayRect(float x, float y, float w, float h, const OverlayColor& c);
// One line; y is its top, as with RenderText.
void OverlayText(const std::string& text, float x, float y, const OverlayTextStyle& style);
float OverlayTextWidth(const std::string& text, const OverlayTextStyle& style);
float OverlayLineHeight(const OverlayTextStyle& style);
// A frame of one of the game's pictures with its handle at (x, y), scaled
// about the handle, in a blend mode of graphics.h (ALPHABLEND or LIGHTBLEND),
// its colours multiplied by tint as SetColor does.
void OverlayImage(const ImagePtr& image, int frame, float x, float y, float scale = 1.0f,
                  float alpha = 1.0f, int blend = ALPHABLEND,
                  const OverlayColor& tint = OverlayColor{});

// What the layers painted, for tests and tools, recorded by every backend
// (the headless one included) while a recorder is installed. Each
// presentation starts with a Present entry.
struct OverlayCall {
    enum Kind { Present, Shade, Rect, Text, Image } kind = Present;
    float x = 0, y = 0, w = 0, h = 0;  // Text: w is the line's width; Image: the scale
    OverlayColor color;                // Image: the tint, with the alpha
    std::string text;
    OverlayTextStyle style;  // Text
    const ::Image* image = nullptr;
    int frame = 0, blend = 0;
};
void SetOverlayRecorder(std::vector<OverlayCall>* recorder);
