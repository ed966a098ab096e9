#pragma once
// The 2D drawing layer: drawing targets with a persistent draw state,
// images with frames, sprites, lines, rectangles, text, tiling, pixmaps and
// 32 pixel-collision layers. Two backends sit behind this one API: OpenGL
// and headless (keeps draw state and image pixels, draws nothing).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A CPU-side picture, pixels 0xAARRGGBB, row-major, one per canvas unit.
//
// A pixmap may also carry the same picture in finer pixels: `detail` pixels
// per canvas unit each way in `fine` ((width*detail) x (height*detail)).
// Grabbed from a canvas drawn at resolution k > 1, `pixels` holds the mean of
// each k x k block and `fine` the canvas's own pixels, so DrawPixmap puts the
// sharp picture back; an image frame carrying them is drawn from them.
// WritePixel and ClearPixels drop the fine copy (it would no longer match);
// code writing `pixels` directly must call DropDetail itself.
struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    int detail = 1;
    std::vector<uint32_t> fine;

    uint32_t ReadPixel(int x, int y) const;        // 0 outside
    void WritePixel(int x, int y, uint32_t argb);  // ignored outside
    void ClearPixels(uint32_t argb);
    bool HasDetail() const {
        return detail > 1 && fine.size() == std::size_t(width) * height * detail * detail;
    }
    void DropDetail() {
        if (detail == 1 && fine.empty()) return;
        detail = 1;
        fine.clear();
    }
};

struct Image;     // frames, handle, flags, pixels, texture (backend data)
struct Font;      // a face at one size with its glyph atlas
struct Graphics;  // a drawing target with its draw state
using ImagePtr = std::shared_ptr<Image>;
using FontPtr = std::shared_ptr<Font>;

// Image flags.
constexpr int MASKEDIMAGE = 1;    // no alpha channel: pure black is transparent
constexpr int FILTEREDIMAGE = 2;  // linear filtering
constexpr int DYNAMICIMAGE = 8;   // pixels rewritten at run time

// Blend modes.
constexpr int MASKBLEND = 1;   // drawn where alpha >= 0.5, unblended
constexpr int SOLIDBLEND = 2;  // opaque
constexpr int ALPHABLEND = 3;  // src*a + dst*(1-a)
constexpr int LIGHTBLEND = 4;  // src*a + dst
constexpr int SHADEBLEND = 5;  // src*dst

enum class DrawDriver { OpenGL, Headless };
DrawDriver OpenGLDrawDriver();
DrawDriver HeadlessDrawDriver();
void SelectDrawDriver(DrawDriver driver, int flags);
// The simulator and tests pin a driver before start-up; SelectDrawDriver then keeps it.
void PinDrawDriver(DrawDriver driver);
DrawDriver CurrentDrawDriver();
// Brings the layer up. Every argument is accepted; the result may be ignored.
Graphics* OpenGraphics(int width, int height, int depth, int hertz, int flags);
void SetGraphics(Graphics* target);
Graphics* CurrentGraphics();
// Presents the canvas (sync 1 waits for vertical retrace, 0 and -1 do not).
void Flip(int sync);

// The canvas resolution k: OpenGL targets hold k times as many pixels each
// way as the canvas has units, while every call keeps taking canvas units. Changing it
// scales each target's picture into the new size, so nothing drawn is lost.
// Clamped to 1..4. Forcing a resolution stops FollowCanvasScale.
void SetCanvasResolution(int k);
// The current target's resolution (1 for headless targets).
int CanvasResolution();
// The resolution for a canvas shown at `shown_scale` screen pixels per canvas
// unit: the next whole number at or above it (minified, never magnified), 1..4.
int CanvasResolutionFor(double shown_scale);
// Lets the resolution follow the scale the canvas is shown at: it starts at
// CanvasResolutionFor(shown_scale) and steps down while the median OpenGL
// frame over a second of drawing takes longer than 12 ms. Call again when the
// scale changes; a step-down found too slow is not tried again.
void FollowCanvasScale(double shown_scale);
// Picture sets made for a resolution: given a picture's registered name and
// a resolution k > 1, the resolver names a registered picture holding the
// same picture with d = its width / the 1x width pixels per unit (d >= 1), or
// "" when there is none; the 1x picture is then drawn filtered. Pixels the
// game reads (Lock, collisions) always come from the 1x picture.
using PictureSetResolver = std::string (*)(const std::string& name, int k);
void SetPictureSetResolver(PictureSetResolver resolver);

void SetColor(int r, int g, int b);  // clamped to 0..255
void SetAlpha(float alpha);          // clamped to 0..1
void SetBlend(int mode);             // 1..5
void SetDrawScale(float sx, float sy);
void SetDrawAngle(float degrees);
void SetLineWidth(float width);
void UseFont(const FontPtr& font);
void SetAutoCentre(bool on);  // images loaded from now on get their handle at a frame's centre

// Draw state of the current target, for tests and tools.
struct DrawState {
    int r = 255, g = 255, b = 255;
    float alpha = 1.0f;
    int blend = MASKBLEND;
    float sx = 1.0f, sy = 1.0f;
    float angle = 0.0f;
    float line_width = 1.0f;
    FontPtr font;
};
const DrawState& CurrentDrawState();

void DrawSprite(const ImagePtr& image, float x, float y, int frame);
void TileFill(const ImagePtr& image, float x, float y, int frame);
// One picture of DrawFadeLayers' upper layer, frame 0 centred at (x, y).
struct LayerSprite {
    ImagePtr image;
    float x, y;
};
// The two canvas-wide layers a frame of play begins with: TileFill(under, 0,
// under_y, 0) in the current state, then SetBlend(ALPHABLEND),
// SetAlpha(over_alpha) and every picture of over drawn unscaled (over covers
// the whole canvas). On a finer canvas, with both layers opaque and standing
// still, the renderer may blend them in one pass, which differs from the two
// passes by rounding only. Leaves the state as the two passes would.
void DrawFadeLayers(const ImagePtr& under, float under_y, const std::vector<LayerSprite>& over,
                    float over_alpha);
void DrawRect(float x, float y, float w, float h);
void DrawLine(float x1, float y1, float x2, float y2);
// One link of a line drawn link by link (a rope). At the design's resolution
// it is exactly DrawLine(x1, y1, x2, y2). On a finer canvas, drawn
// unscaled and unturned with alpha or light blending, the link runs from
// link.x1, y1 to link.x2, y2 instead, and an end where it meets the link before
// (ending at x1, y1, from x0, y0) or after (from x2, y2 to x3, y3) is cut
// along the joint's bisector: links drawn one by one then neither overlap
// nor leave a notch at their joints.
struct LineLink {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    bool before = false, after = false;  // whether x0, y0 and x3, y3 are there
};
void DrawLinkedLine(float x1, float y1, float x2, float y2, const LineLink& link);
void RenderText(const std::string& text, float x, float y);
int TextWidth(const std::string& text);  // unscaled pixels in the current font

// Loading from names registered with RegisterEmbedded. nullptr when missing
// or undecodable; drawing or colliding a null image does nothing.
ImagePtr ReadImage(const std::string& name, int flags);
ImagePtr ReadFramedImage(const std::string& name, int cell_w, int cell_h, int first, int count,
                         int flags);
FontPtr ReadFont(const std::string& name, int size, int style);
// What decides how a TrueType face draws, whatever the file's layout: its
// family and style names and a CRC-32 over its metrics, hinting programs and
// the outlines, advances and hinting of the characters 32 to 255. false when
// FreeType cannot read the bytes as a face.
struct FaceIdentity {
    std::string family, style;
    uint32_t glyphs = 0;
};
bool IdentifyFace(const unsigned char* bytes, std::size_t size, FaceIdentity& out);

ImagePtr NewImage(int width, int height, int frames, int flags);
// The frame's pixmap. Locking for write marks the frame, so what is written
// before the image's next draw shows there (lock again for later changes).
Pixmap* Lock(const ImagePtr& image, int frame, bool read, bool write);
int ImageWidth(const ImagePtr& image);  // frame size
int ImageHeight(const ImagePtr& image);
int ImageFrames(const ImagePtr& image);
bool ImageHasAlpha(const ImagePtr& image);  // false for decoded palette/RGB pictures
float ImageHandleX(const ImagePtr& image);
float ImageHandleY(const ImagePtr& image);

// Copies a rectangle of the current target into a new pixmap (headless:
// black); at resolution k > 1 it also carries the k-times finer pixels.
std::unique_ptr<Pixmap> GrabPixmap(int x, int y, int w, int h);
// Opaque 1:1 copy of a pixmap onto the current target, in canvas units: its
// fine pixels when they match the target's resolution, else each pixel
// covering its k x k block.
void DrawPixmap(const Pixmap& pixmap, int x, int y);

// Tests the quad DrawSprite would cover (current scale and angle) against the
// test-mask layers, then stores it in the write-mask layers with the given id.
// Returns the ids of the stored shapes it overlaps.
std::vector<int> PixelCollide(const ImagePtr& image, float x, float y, int frame,
                              uint32_t test_mask, uint32_t write_mask, int id);
void ClearCollisionLayers(uint32_t mask);  // 0 clears every layer

// Every draw call made through this API, with the state it ran in, calls
// with a null image included. Recorded only while a recorder is installed
// (tests and tools); nullptr stops it.
struct DrawCall {
    enum Kind { Sprite, Tile, Rect, Line, Text, Pixmap, Flip } kind;
    const Image* image = nullptr;
    std::shared_ptr<const Image> keep;  // the image stays alive with the recording
    int frame = 0;
    float x = 0, y = 0, x2 = 0, y2 = 0;
    std::string text;
    DrawState state;
};
void SetDrawRecorder(std::vector<DrawCall>* recorder);
