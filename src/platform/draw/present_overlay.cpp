// The present layers: the game's painters, run at each presentation, their
// calls mapped from canvas units to the window's drawable pixels and handed
// to the renderer presenting (or only recorded, headless).
#include "platform/present_overlay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "draw/present_overlay_link.h"
#include "window/system_backend.h"

using platform::Vertex;

namespace {

struct Layer {
    int id, order;
    PresentLayer paint;
};
std::vector<Layer> layers;
int next_id = 1;
std::vector<OverlayCall>* recorder = nullptr;

// The presentation being painted; the Overlay calls do nothing outside one.
struct Presenting {
    float canvas_w = 0, canvas_h = 0;
    float x0 = 0, y0 = 0, s = 1;  // drawable = x0 + canvas * s
    platform::OverlaySink* sink = nullptr;
};
const Presenting* now = nullptr;

void record(OverlayCall c) {
    if (recorder) recorder->push_back(std::move(c));
}

OverlayCall call(OverlayCall::Kind kind, float x, float y, float w, float h,
                 const OverlayColor& colour = {}) {
    OverlayCall c;
    c.kind = kind;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.color = colour;
    return c;
}

// The game's face at other pixel sizes: rasterised once per size (the size
// shown changes only with the window).
FontPtr faceAt(const FontPtr& font, int px) {
    if (!font || px == font->size) return font;
    static std::map<std::pair<std::string, int>, FontPtr> faces;
    auto key = std::make_pair(font->name, px);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    if (faces.size() >= 24) faces.clear();  // a window dragged through many sizes
    FontPtr f = ReadFont(font->name, px, 0);
    faces[key] = f;
    return f;
}

float sizeOf(const OverlayTextStyle& st) {
    return st.font ? std::max(st.scale, 0.0f) * float(st.font->size) : 0.0f;
}

// Layout comes from the face at the size in canvas units, so a line is as
// wide at every window size.
FontPtr layoutFace(const OverlayTextStyle& st) {
    return faceAt(st.font, std::clamp(int(std::lround(sizeOf(st))), 1, 512));
}

void setColour(Vertex* v, int n, const OverlayColor& c) {
    for (int i = 0; i < n; ++i) {
        v[i].r = float(std::clamp(c.r, 0, 255)) / 255.0f;
        v[i].g = float(std::clamp(c.g, 0, 255)) / 255.0f;
        v[i].b = float(std::clamp(c.b, 0, 255)) / 255.0f;
        v[i].a = std::clamp(c.alpha, 0.0f, 1.0f);
    }
}

// Canvas rectangle to one drawable quad.
void quad(Vertex* v, float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
    const Presenting& p = *now;
    const float l = p.x0 + x * p.s, t = p.y0 + y * p.s, r = l + w * p.s, b = t + h * p.s;
    v[0] = {l, t, u0, v0, 1, 1, 1, 1};
    v[1] = {r, t, u1, v0, 1, 1, 1, 1};
    v[2] = {r, b, u1, v1, 1, 1, 1, 1};
    v[3] = {l, b, u0, v1, 1, 1, 1, 1};
}

void fill(float x, float y, float w, float h, const OverlayColor& c) {
    if (!now->sink) return;
    Vertex v[4];
    quad(v, x, y, w, h, 0, 0, 0, 0);
    setColour(v, 4, c);
    now->sink->Quads(nullptr, 0, ALPHABLEND, false, v, 1);
}

// The glyphs of one line, their tops at y, drawn from the face at the size
// shown, on pen positions of the layout face.
void glyphs(const std::string& text, float x, float y, const OverlayTextStyle& st,
            const OverlayColor& c) {
    const Presenting& p = *now;
    const FontPtr layout = layoutFace(st);
    const float shown = sizeOf(st) * p.s;
    const FontPtr face = faceAt(st.font, std::clamp(int(std::lround(shown)), 1, 512));
    if (!layout || !face || !face->atlas) return;
    const float unit = sizeOf(st) / float(layout->size);  // canvas units per layout pixel
    const float q = shown / float(face->size);            // drawable pixels per glyph pixel
    std::vector<Vertex> v;
    v.reserve(text.size() * 4);
    // Whole drawable pixels for the line's corner keep the letters crisp.
    const float left = std::round(p.x0 + x * p.s), top = std::round(p.y0 + y * p.s);
    float pen = 0.0f;
    for (unsigned char ch : text) {
        const Glyph& gl = face->glyphs[ch];
        if (gl.present && gl.w > 0 && gl.h > 0) {
            const float l = std::round(left + pen * p.s) + float(gl.left) * q;
            const float t = top + float(gl.top) * q;
            const float r = l + float(gl.w) * q, b = t + float(gl.h) * q;
            const float u0 = float(gl.ax), v0 = float(gl.ay);
            const float u1 = u0 + float(gl.w), v1 = v0 + float(gl.h);
            v.push_back({l, t, u0, v0, 1, 1, 1, 1});
            v.push_back({r, t, u1, v0, 1, 1, 1, 1});
            v.push_back({r, b, u1, v1, 1, 1, 1, 1});
            v.push_back({l, b, u0, v1, 1, 1, 1, 1});
        }
        pen += float(layout->glyphs[ch].advance) * unit;
    }
    if (v.empty()) return;
    setColour(v.data(), int(v.size()), c);
    p.sink->Quads(face->atlas.get(), 0, ALPHABLEND, true, v.data(), int(v.size() / 4));
}

}  // namespace

int AddPresentLayer(PresentLayer paint, int order) {
    const int id = next_id++;
    auto at = std::upper_bound(layers.begin(), layers.end(), order,
                               [](int o, const Layer& x) { return o < x.order; });
    layers.insert(at, Layer{id, order, std::move(paint)});
    return id;
}

void RemovePresentLayer(int id) {
    layers.erase(
        std::remove_if(layers.begin(), layers.end(), [id](const Layer& l) { return l.id == id; }),
        layers.end());
}

bool PresentationVisible() {
    const platform::SystemState& s = platform::Sys();
    return s.main_window != nullptr && s.shown;
}

void OverlayShade(const OverlayColor& c) {
    if (!now) return;
    record(call(OverlayCall::Shade, 0, 0, now->canvas_w, now->canvas_h, c));
    fill(0, 0, now->canvas_w, now->canvas_h, c);
}

void OverlayRect(float x, float y, float w, float h, const OverlayColor& c) {
    if (!now) return;
    record(call(OverlayCall::Rect, x, y, w, h, c));
    fill(x, y, w, h, c);
}

float OverlayTextWidth(const std::string& text, const OverlayTextStyle& style) {
    const FontPtr f = layoutFace(style);
    if (!f) return 0.0f;
    int w = 0;
    for (unsigned char c : text) w += f->glyphs[c].advance;
    return float(w) * sizeOf(style) / float(f->size);
}

float OverlayLineHeight(const OverlayTextStyle& style) {
    const FontPtr f = layoutFace(style);
    return f ? float(f->line_height) * sizeOf(style) / float(f->size) : 0.0f;
}

void OverlayText(const std::string& text, float x, float y, const OverlayTextStyle& style) {
    if (!now || !style.font) return;
    const float w = OverlayTextWidth(text, style);
    if (style.align == OverlayAlign::Centre) x -= w * 0.5f;
    if (style.align == OverlayAlign::Right) x -= w;
    OverlayCall c = call(OverlayCall::Text, x, y, w, OverlayLineHeight(style), style.color);
    c.text = text;
    c.style = style;
    record(std::move(c));
    if (!now->sink) return;
    if (style.glow_radius > 0.0f) {
        // Eight copies on a ring, as soft as the game's own shadowed labels.
        const float r = style.glow_radius;
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159265358979 / 4.0;
            glyphs(text, x + style.glow_dx + r * float(std::cos(a)),
                   y + style.glow_dy + r * float(std::sin(a)), style, style.glow);
        }
    }
    glyphs(text, x, y, style, style.color);
}

void OverlayImage(const ImagePtr& image, int frame, float x, float y, float scale, float alpha,
                  int blend, const OverlayColor& tint) {
    if (!now) return;
    const OverlayColor colour{tint.r, tint.g, tint.b, tint.alpha * alpha};
    OverlayCall c = call(OverlayCall::Image, x, y, scale, scale, colour);
    c.image = image.get();
    c.frame = frame;
    c.blend = blend;
    record(std::move(c));
    if (!now->sink || !image || frame < 0 || frame >= image->frames) return;
    Image& im = *image;
    Vertex v[4];
    quad(v, x - im.handle_x * scale, y - im.handle_y * scale, float(im.width) * scale,
         float(im.height) * scale, 0, 0, float(im.width), float(im.height));
    setColour(v, 4, colour);
    // Pixel pictures shown a whole number of pixels per texel stay sharp.
    const float per_texel = scale * now->s / float(platform::DetailOf(im));
    const bool smooth =
        (im.flags & FILTEREDIMAGE) || std::fabs(per_texel - std::round(per_texel)) > 1e-3f;
    now->sink->Quads(&im, frame, blend == LIGHTBLEND ? LIGHTBLEND : ALPHABLEND, smooth, v, 1);
}

void SetOverlayRecorder(std::vector<OverlayCall>* r) { recorder = r; }

namespace platform {

void PaintPresentLayers(int canvas_w, int canvas_h, const PresentRect* rect, OverlaySink* sink) {
    if (now) return;  // a layer made the window present again: once is enough
    Presenting p;
    p.canvas_w = float(canvas_w);
    p.canvas_h = float(canvas_h);
    if (rect && rect->has_window && canvas_w > 0) {
        p.x0 = float(rect->x);
        p.y0 = float(rect->y);
        p.s = float(rect->w) / float(canvas_w);
        p.sink = sink;
    }
    record(call(OverlayCall::Present, 0, 0, p.canvas_w, p.canvas_h));
    now = &p;
    // A copy: a layer may add or remove layers.
    const std::vector<Layer> run = layers;
    for (const Layer& l : run)
        if (l.paint) l.paint();
    now = nullptr;
}

}  // namespace platform
