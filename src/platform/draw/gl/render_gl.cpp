// The OpenGL renderer (fixed function, GL 2.1 compatibility). Every target
// is an offscreen framebuffer that is never cleared after it is made; Flip
// copies it into the window. Quads that share target, texture, blend mode and
// sampling are collected and drawn together from one vertex array.
#include <GL/gl.h>
#include <GL/glext.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "draw/draw_internal.h"
#include "draw/gl/render_gl.h"
#include "draw/present_overlay_link.h"
#include "window/window_link.h"

namespace platform {
namespace {

PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
PFNGLCREATESHADERPROC createShader = nullptr;
PFNGLSHADERSOURCEPROC shaderSource = nullptr;
PFNGLCOMPILESHADERPROC compileShader = nullptr;
PFNGLGETSHADERIVPROC getShaderiv = nullptr;
PFNGLCREATEPROGRAMPROC createProgram = nullptr;
PFNGLATTACHSHADERPROC attachShader = nullptr;
PFNGLLINKPROGRAMPROC linkProgram = nullptr;
PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
PFNGLUSEPROGRAMPROC useProgram = nullptr;
PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
PFNGLUNIFORM2FPROC uniform2f = nullptr;
PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;  // optional

// Looks up the core name first and the EXT name second, since framebuffer objects are an extension
// in GL 2.1. False means neither was found.
template <class F>
bool load(F& fn, const char* name, const char* ext_name) {
    fn = reinterpret_cast<F>(GLProcAddress(name));
    if (!fn) fn = reinterpret_cast<F>(GLProcAddress(ext_name));
    return fn != nullptr;
}

// Cleared at exit, before the game's images are destroyed with the context
// already gone.
bool context_alive = true;

// One pixel is enough for linear filtering without mipmaps: a sample taken on a frame's edge
// reaches half a texel beyond it. Each cell is therefore 2 pixels wider and higher than its frame.
constexpr int border = 1;  // pixels around each frame in its texture

bool keep_still_pictures = true;
bool sharp_present = true;  // off: enlarged by a fraction, bilinear alone

// The software renderer builds and frees megabytes of scene memory every
// frame; handing those pages back to the system and faulting them in again
// cost more than drawing. Keep the heap instead.
void keepHeap() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Free memory at the top of the heap goes back to the system when it exceeds 256 MiB, and each
    // growth of the heap asks for 16 MiB extra, so repeated frames settle into memory already
    // mapped.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
}

class GLRenderer final : public Renderer {
public:
    bool Start() {
        if (!(load(genFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT") &&
              load(deleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT") &&
              load(bindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT") &&
              load(framebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT") &&
              load(checkFramebufferStatus, "glCheckFramebufferStatus",
                   "glCheckFramebufferStatusEXT")))
            return false;
        load(blitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
        std::atexit([] { context_alive = false; });
        keepHeap();
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_);
        if (max_texture_ <= 0) max_texture_ = 2048;
        resetState();
        const uint32_t white = 0xffffffffu;
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        setTextureParams(false);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     &white);
        glGenTextures(1, &scratch_);
        bound_texture_ = 0;
        return true;
    }

    bool Draws() const override { return true; }

    // Makes the colour texture and framebuffer at g.k pixels per canvas unit, clears them to
    // opaque black and leaves the target bound. If the framebuffer is incomplete, g.fbo ends as 0,
    // which the other methods take as a target that cannot be drawn to.
    void InitTarget(Graphics& g) override {
        // Collected quads belong to the framebuffer bound until now and must reach it before
        // another is bound.
        flush();
        glGenTextures(1, &g.color_tex);
        glBindTexture(GL_TEXTURE_2D, g.color_tex);
        bound_texture_ = g.color_tex;
        setTextureParams(false);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width * g.k, g.height * g.k, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        genFramebuffers(1, &g.fbo);
        bindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color_tex, 0);
        if (checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            bindFramebuffer(GL_FRAMEBUFFER, 0);
            deleteFramebuffers(1, &g.fbo);
            glDeleteTextures(1, &g.color_tex);
            g.fbo = g.color_tex = 0;
            bound_ = nullptr;
            return;
        }
        glViewport(0, 0, g.width * g.k, g.height * g.k);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Clearing needs no projection, but drawing does. With bound_ null, bindTarget cannot
        // return early and sets it.
        bound_ = nullptr;  // projection still to be set
        bindTarget(g);
    }

    // Changes the pixels per canvas unit and keeps the picture, by building new GL objects and
    // drawing the old texture into them. A target without a framebuffer just records k.
    void Resize(Graphics& g, int k) override {
        flush();
        if (!g.fbo) {
            g.k = k;
            return;
        }
        // InitTarget overwrites both names in g, so the old ones are held here until the picture
        // has been copied.
        GLuint old_fbo = g.fbo, old_tex = g.color_tex;
        const int old_k = g.k;
        g.k = k;
        InitTarget(g);
        if (!g.fbo) {
            deleteFramebuffers(1, &old_fbo);
            glDeleteTextures(1, &old_tex);
            return;
        }
        // The old picture, scaled into the new one (both hold the canvas
        // bottom-up): pixel blocks when it grows by a whole factor, smoothed
        // otherwise.
        bindTexture(old_tex);
        // From 1 to 2 the remainder is 0 and each pixel becomes a sharp 2 x 2 block. From 2 to 3
        // it is 1, and from 4 to 2 it is 2, so both of those are smoothed.
        const GLint f = k % old_k == 0 ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        drawNow(old_tex, SOLIDBLEND, 0.0f, 0.0f, float(g.width), float(g.height), 0.0f, 1.0f, 1.0f,
                0.0f);
        // GL unbinds a texture when it is deleted and may hand out its name again. A stale cache
        // entry would then make bindTexture skip a bind that is needed.
        if (bound_texture_ == old_tex) bound_texture_ = 0;
        deleteFramebuffers(1, &old_fbo);
        glDeleteTextures(1, &old_tex);
    }

    void Quads(Graphics& g, Image* image, int frame, int blend, bool aligned, const Vertex* v,
               int quads) override {
        if (!g.fbo || quads <= 0) return;
        GLuint tex = white_;
        // Texels landing exactly on pixels look the same either way, and
        // nearest sampling costs a software rasteriser far less.
        GLint filter = image && (image->flags & FILTEREDIMAGE) && !aligned ? GL_LINEAR : GL_NEAREST;
        Cell c;
        if (!cellOf(image, frame, c)) return;
        float su = c.su, sv = c.sv, ou = c.ou, ov = c.ov, d = c.d;
        if (image) tex = image->texture;
        noteDrawing();
        bindTarget(g);
        if (filter == GL_LINEAR && image && drawBaked(g, *image, frame, blend, v, quads)) return;
        if (tex != batch_texture_ || blend != batch_blend_ || filter != batch_filter_) {
            flush();
            batch_texture_ = tex;
            batch_image_ = image;
            batch_blend_ = blend;
            batch_filter_ = filter;
        }
        std::size_t at = batch_.size();
        for (int q = 0; q < quads; ++q)
            if (!leavesTargetAsItIs(blend, v + 4 * q))
                batch_.insert(batch_.end(), v + 4 * q, v + 4 * q + 4);
        for (std::size_t i = at; i < batch_.size(); ++i) {
            Vertex& q = batch_[i];
            if (image) {
                q.u = (q.u * d + ou) * su;
                q.v = (q.v * d + ov) * sv;
            } else {
                q.u = q.v = 0.5f;
            }
        }
    }

    // Copies a canvas rectangle into out, clipped to the target. The parts of out.pixels outside
    // the canvas keep what the caller put there. Above one pixel per unit, out also receives the
    // full-resolution pixels in out.fine.
    void Grab(Graphics& g, int x, int y, Pixmap& out) override {
        if (!g.fbo) return;
        int x0 = std::max(x, 0), y0 = std::max(y, 0);
        int x1 = std::min(x + out.width, g.width), y1 = std::min(y + out.height, g.height);
        if (x0 >= x1 || y0 >= y1) return;
        bindTarget(g);
        // bindTarget does not flush when g is bound already, so quads still waiting for this
        // target are drawn here before the read.
        flush();
        noteDrawing();
        const int k = g.k;
        int w = (x1 - x0) * k, h = (y1 - y0) * k;
        readback_.resize(std::size_t(w) * h);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // GL counts rows from the bottom. With a height of 100, k of 1 and canvas rows 10 to 29,
        // the read starts at GL row 70, and its last row, 89, is canvas row 10.
        glReadPixels(x0 * k, (g.height - y1) * k, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     readback_.data());
        // GL rows run bottom-up; the canvas is opaque whatever alpha was written.
        if (k == 1) {
            for (int r = 0; r < h; ++r) {
                const uint32_t* src = &readback_[std::size_t(h - 1 - r) * w];
                uint32_t* dst = &out.pixels[std::size_t(y0 - y + r) * out.width + (x0 - x)];
                for (int c = 0; c < w; ++c) dst[c] = src[c] | 0xff000000u;
            }
            return;
        }
        // Finer canvas: keep its pixels, and give each unit the mean of its block.
        const int fw = out.width * k;
        out.detail = k;
        // Areas outside the canvas are not written below and stay opaque black.
        out.fine.assign(std::size_t(fw) * out.height * k, 0xff000000u);
        for (int r = 0; r < h; ++r) {
            const uint32_t* src = &readback_[std::size_t(h - 1 - r) * w];
            uint32_t* dst = &out.fine[std::size_t((y0 - y) * k + r) * fw + (x0 - x) * k];
            for (int c = 0; c < w; ++c) dst[c] = src[c] | 0xff000000u;
        }
        // Adding half of n rounds the mean to nearest. For k = 2, reds of 10, 10, 11 and 11 sum to
        // 42, and (42 + 2) / 4 gives 11, where plain division would give 10.
        const uint32_t n = uint32_t(k * k), half = n / 2;
        for (int uy = y0 - y; uy < y1 - y; ++uy)
            for (int ux = x0 - x; ux < x1 - x; ++ux) {
                uint32_t sr = 0, sg = 0, sb = 0;
                for (int j = 0; j < k; ++j) {
                    const uint32_t* row = &out.fine[std::size_t(uy * k + j) * fw + ux * k];
                    for (int i = 0; i < k; ++i) {
                        sr += row[i] >> 16 & 255;
                        sg += row[i] >> 8 & 255;
                        sb += row[i] & 255;
                    }
                }
                out.pixels[std::size_t(uy) * out.width + ux] =
                    0xff000000u | (sr + half) / n << 16 | (sg + half) / n << 8 | (sb + half) / n;
            }
    }

    // Copies a pixmap over the target without blending, by way of the scratch texture. x and y are
    // canvas units, and so is the size drawn, whichever set of pixels is uploaded.
    void Blit(Graphics& g, const Pixmap& p, int x, int y) override {
        if (!g.fbo) return;
        bindTarget(g);
        flush();
        noteDrawing();
        // Fine pixels made at this resolution go back as they were; anything
        // else covers k x k pixels per unit.
        const bool fine = g.k > 1 && p.detail == g.k && p.HasDetail();
        const int w = fine ? p.width * g.k : p.width, h = fine ? p.height * g.k : p.height;
        const uint32_t* px = fine ? p.fine.data() : p.pixels.data();
        bindTexture(scratch_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The scratch texture keeps its storage between calls. Pixmaps of the same size as the
        // last one just replace its contents, and another size allocates it anew.
        if (w != scratch_w_ || h != scratch_h_) {
            if (w > max_texture_ || h > max_texture_) return;
            setTextureParams(false);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         px);
            scratch_w_ = w;
            scratch_h_ = h;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px);
        }
        float X0 = float(x), Y0 = float(y), X1 = X0 + p.width, Y1 = Y0 + p.height;
        drawNow(scratch_, SOLIDBLEND, X0, Y0, X1, Y1, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    void Present(Graphics& g, int sync) override {
        flush();
        if (!g.fbo) return;
        MakeContextCurrent();
        PresentRect pr = CanvasPresentRect();
        if (!pr.has_window) {
            PaintPresentLayers(g.width, g.height, nullptr, nullptr);
            return;
        }
        int interval = sync == 1 ? 1 : 0;
        if (interval != swap_interval_) {
            SetSwapInterval(interval);
            swap_interval_ = interval;
        }
        bindFramebuffer(GL_FRAMEBUFFER, 0);
        bound_ = nullptr;
        glViewport(0, 0, pr.drawable_w, pr.drawable_h);
        setProjection(pr.drawable_w, pr.drawable_h);
        glClearColor(float(pr.backdrop_r) / 255.0f, float(pr.backdrop_g) / 255.0f,
                     float(pr.backdrop_b) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const int pw = g.width * g.k, ph = g.height * g.k;
        if (blitFramebuffer && pr.w == pw && pr.h == ph) {
            // Pixel for pixel: a copy, which a software renderer makes without
            // running a fragment per pixel. Both hold the picture bottom-up.
            bindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
            const int y0 = pr.drawable_h - pr.y - pr.h;
            blitFramebuffer(0, 0, pw, ph, pr.x, y0, pr.x + pw, y0 + ph, GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
            bindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            // Sharp at whole multiples of the canvas size. Enlarged by a fraction,
            // each shown pixel takes the canvas pixels it covers by their share of
            // it: edges stay within one shown pixel and every canvas pixel keeps
            // its width (bilinear alone blurs each edge, pixel blocks alone come
            // out unevenly wide and shimmer as things move). A finer canvas shown
            // smaller is smoothed.
            const bool whole = pr.w % pw == 0 && pr.h % ph == 0 && pr.w / pw == pr.h / ph;
            const bool area = !whole && sharp_present && (pr.w > pw || pr.h > ph) && areaFilter();
            bindTexture(g.color_tex);
            const GLint f = whole ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            if (area) {
                useProgram(area_.program);
                uniform2f(area_.texels, float(pw), float(ph));
                uniform2f(area_.scale, float(pr.w) / float(pw), float(pr.h) / float(ph));
            }
            // The framebuffer texture holds the canvas bottom-up.
            drawNow(g.color_tex, SOLIDBLEND, float(pr.x), float(pr.y), float(pr.x + pr.w),
                    float(pr.y + pr.h), 0.0f, 1.0f, 1.0f, 0.0f);
            if (area) useProgram(0);
        }
        overlay_.r = this;
        PaintPresentLayers(g.width, g.height, &pr, &overlay_);
        SwapWindow();
        if (frame_open_) {
            frame_open_ = false;
            const double t = seconds();
            if (frame_time) frame_time(t, (t - frame_start_) * 1000.0);
        }
    }

    // The area filter for enlarging by a fraction, as one fragment program
    // (the vertices stay fixed function). Sampling linearly between the two
    // texel centres nearest the pixel, at the share of the pixel that lies
    // past the texel edge between them, gives each texel its area.
    bool areaFilter() {
        if (area_.tried) return area_.program != 0;
        area_.tried = true;
        if (!(load(createShader, "glCreateShader", "glCreateShaderObjectARB") &&
              load(shaderSource, "glShaderSource", "glShaderSourceARB") &&
              load(compileShader, "glCompileShader", "glCompileShaderARB") &&
              load(getShaderiv, "glGetShaderiv", "glGetObjectParameterivARB") &&
              load(createProgram, "glCreateProgram", "glCreateProgramObjectARB") &&
              load(attachShader, "glAttachShader", "glAttachObjectARB") &&
              load(linkProgram, "glLinkProgram", "glLinkProgramARB") &&
              load(getProgramiv, "glGetProgramiv", "glGetObjectParameterivARB") &&
              load(useProgram, "glUseProgram", "glUseProgramObjectARB") &&
              load(getUniformLocation, "glGetUniformLocation", "glGetUniformLocationARB") &&
              load(uniform2f, "glUniform2f", "glUniform2fARB")))
            return false;
        static const char* const source =
            "uniform sampler2D canvas;\n"
            "uniform vec2 texels;\n"  // the texture's size in texels
            "uniform vec2 scale;\n"   // shown pixels per texel
            "void main() {\n"
            "    vec2 t = gl_TexCoord[0].st * texels;\n"
            "    vec2 edge = floor(t + 0.5);\n"
            "    vec2 past = clamp((t - edge) * scale + 0.5, 0.0, 1.0);\n"
            "    gl_FragColor = texture2D(canvas, (edge - 0.5 + past) / texels);\n"
            "}\n";
        const GLuint shader = createShader(GL_FRAGMENT_SHADER);
        GLint ok = 0;
        shaderSource(shader, 1, &source, nullptr);
        compileShader(shader);
        getShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) return false;
        const GLuint program = createProgram();
        attachShader(program, shader);
        linkProgram(program);
        getProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) return false;
        area_.texels = getUniformLocation(program, "texels");
        area_.scale = getUniformLocation(program, "scale");
        area_.program = program;
        return true;
    }

    bool FadeLayers(Graphics& g, const std::vector<LayerQuad>& under,
                    const std::vector<LayerQuad>& over, float a0, float a1) override {
        if (!g.fbo || !keep_still_pictures) return false;
        const bool still_under = stillLayer(g, under_, under),
                   still_over = stillLayer(g, over_, over);
        // Drawn as two passes while either moves: composing every frame would cost more.
        if (!still_under || !still_over) return false;
        if (!under_.ready && !compose(g, under_)) return false;
        if (!over_.ready && !compose(g, over_)) return false;
        // a1 over + (1 - a1) (a0 under + (1 - a0) dst) = alpha (c over + (1 - c) under) + (1 -
        // alpha) dst
        const float alpha = a1 + (1.0f - a1) * a0;
        if (!(alpha > 0.0f)) return true;  // nothing to add
        const float c = a1 / alpha;
        flush();
        bindTarget(g);
        noteDrawing();
        applyBlend(ALPHABLEND);
        bindTexture(over_.tex);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, under_.tex);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        const float constant[4] = {0.0f, 0.0f, 0.0f, c};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        // Both layers hold the canvas bottom-up, as the canvas does.
        const float W = float(g.width), H = float(g.height);
        const Vertex q[4] = {{0, 0, 0, 1, 1, 1, 1, alpha},
                             {W, 0, 1, 1, 1, 1, 1, alpha},
                             {W, H, 1, 0, 1, 1, 1, alpha},
                             {0, H, 0, 0, 1, 1, 1, alpha}};
        const GLsizei stride = sizeof(Vertex);
        glClientActiveTexture(GL_TEXTURE1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, &q[0].u);
        glClientActiveTexture(GL_TEXTURE0);
        glVertexPointer(2, GL_FLOAT, stride, &q[0].x);
        glTexCoordPointer(2, GL_FLOAT, stride, &q[0].u);
        glColorPointer(4, GL_FLOAT, stride, &q[0].r);
        glDrawArrays(GL_QUADS, 0, 4);
        glClientActiveTexture(GL_TEXTURE1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glClientActiveTexture(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return true;
    }

    double FillCost(int width, int height, int k) override {
        const int w = width * k, h = height * k;
        if (w <= 0 || h <= 0 || w > max_texture_ || h > max_texture_) return 0.0;
        GLuint tex = 0, fbo = 0;
        double ms = 0.0;
        if (openTarget(width, height, k, tex, fbo, 0.0f)) {
            // Canvas-wide blended passes, as the background layers are; one
            // first, untimed, so the renderer has its code for them.
            drawNow(white_, ALPHABLEND, 0.0f, 0.0f, float(width), float(height), 0.0f, 0.0f, 1.0f,
                    1.0f);
            glFinish();
            const double t0 = seconds();
            for (int i = 0; i < 4; ++i)
                drawNow(white_, ALPHABLEND, 0.0f, 0.0f, float(width), float(height), 0.0f, 0.0f,
                        1.0f, 1.0f);
            glFinish();
            ms = (seconds() - t0) * 1000.0;
        }
        bindFramebuffer(GL_FRAMEBUFFER, 0);
        deleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        bound_ = nullptr;
        bound_texture_ = 0;
        return ms;
    }

    // The present layers' quads, in drawable pixels of the window's
    // framebuffer, which Present has bound.
    void OverlayQuads(Image* image, int frame, int blend, bool smooth, const Vertex* v, int quads) {
        flush();
        GLuint tex = white_;
        Cell c;
        if (!cellOf(image, frame, c)) return;
        float su = c.su, sv = c.sv, ou = c.ou, ov = c.ov, d = c.d;
        if (image) tex = image->texture;
        batch_texture_ = tex;
        batch_image_ = image;
        batch_blend_ = blend;
        batch_filter_ = smooth ? GL_LINEAR : GL_NEAREST;
        // Replaces the batch instead of adding to it, which the flush above makes possible. Each
        // overlay call is its own draw.
        batch_.assign(v, v + 4 * quads);
        for (Vertex& q : batch_) {
            if (image) {
                q.u = (q.u * d + ou) * su;
                q.v = (q.v * d + ov) * sv;
            } else {
                q.u = q.v = 0.5f;
            }
        }
        // Drawn at once, because the batch must not carry window quads over to a later target.
        flush();
    }

    // Someone else drew with the context: nothing cached holds any more.
    void Forget() {
        // Comes before the caches are dropped, since the waiting quads belong to the state they
        // describe.
        flush();
        bound_ = nullptr;
        bound_texture_ = 0;
        resetState();
        MakeContextCurrent();
    }

    void Release(Image& image) {
        for (Baked& b : baked_)
            if (b.image == &image) {
                if (context_alive) dropBaked(b);
                b.image = nullptr;
                b.key.clear();
            }
        if (!context_alive || !image.texture) return;
        if (batch_texture_ == image.texture) flush();
        if (batch_image_ == &image) batch_image_ = nullptr;
        if (bound_texture_ == image.texture) bound_texture_ = 0;
        glDeleteTextures(1, &image.texture);
        image.texture = 0;
    }

private:
    // A large picture drawn filtered in the same place twice running (the
    // vignette stretched over the canvas) is kept as the canvas pixels it
    // gives, and drawn from those with nearest sampling: the same fragments
    // with the same colours, without filtering every one of them every frame.
    struct Baked {
        const Image* image = nullptr;
        int frame = 0, k = 0, width = 0, height = 0;
        std::vector<Vertex> key;  // the quads as drawn, colour taken out
        int seen = 0;             // times drawn with this key
        GLuint tex = 0, fbo = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // target pixels it covers
    };
    static constexpr int kBakedMinArea = 256 * 256;

    bool drawBaked(Graphics& g, Image& image, int frame, int blend, const Vertex* v, int quads) {
        // The bake covers a rectangle: only where its clear texels leave the
        // target as it is.
        if (blend != ALPHABLEND && blend != LIGHTBLEND && blend != MASKBLEND) return false;
        if (!keep_still_pictures || image.width * image.height < kBakedMinArea || !g.fbo)
            return false;
        // One colour for the whole picture: the bake is drawn tinted by it.
        for (int i = 1; i < 4 * quads; ++i)
            if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a)
                return false;
        Baked* b = nullptr;
        for (Baked& c : baked_)
            if (c.image == &image && c.frame == frame) b = &c;
        if (!b) {
            baked_.emplace_back();
            b = &baked_.back();
            b->image = &image;
            b->frame = frame;
        }
        bool same = b->k == g.k && b->width == g.width && b->height == g.height &&
                    b->key.size() == std::size_t(4 * quads);
        for (int i = 0; same && i < 4 * quads; ++i)
            same = b->key[i].x == v[i].x && b->key[i].y == v[i].y && b->key[i].u == v[i].u &&
                   b->key[i].v == v[i].v;
        if (!same) {
            b->key.assign(v, v + 4 * quads);
            b->k = g.k;
            b->width = g.width;
            b->height = g.height;
            b->seen = 1;
            return false;  // drawn as it comes until it proves still
        }
        if (++b->seen == 2 && !bake(g, image, frame, *b)) return false;
        if (!b->tex) return false;
        flush();
        const float k = float(g.k), tw = float(g.width * g.k), th = float(g.height * g.k);
        const float X0 = float(b->x0) / k, X1 = float(b->x1) / k, Y0 = float(b->y0) / k,
                    Y1 = float(b->y1) / k;
        // The bake holds the canvas bottom-up, as the canvas does.
        const float s0 = float(b->x0) / tw, s1 = float(b->x1) / tw;
        const float t0 = 1.0f - float(b->y0) / th, t1 = 1.0f - float(b->y1) / th;
        batch_texture_ = b->tex;
        batch_image_ = nullptr;
        batch_blend_ = blend;
        batch_filter_ = GL_NEAREST;
        const Vertex& c = v[0];
        batch_.push_back({X0, Y0, s0, t0, c.r, c.g, c.b, c.a});
        batch_.push_back({X1, Y0, s1, t0, c.r, c.g, c.b, c.a});
        batch_.push_back({X1, Y1, s1, t1, c.r, c.g, c.b, c.a});
        batch_.push_back({X0, Y1, s0, t1, c.r, c.g, c.b, c.a});
        flush();
        return true;
    }

    // Binds a target the size of the canvas (its texture and framebuffer
    // made on first use), cleared to black of the given alpha and drawn in
    // canvas units; false when the driver cannot draw into it.
    bool openCanvasTarget(Graphics& g, GLuint& tex, GLuint& fbo, float alpha) {
        return openTarget(g.width, g.height, g.k, tex, fbo, alpha);
    }
    // The same for a canvas of width x height units at resolution k.
    bool openTarget(int width, int height, int k, GLuint& tex, GLuint& fbo, float alpha) {
        flush();
        const int w = width * k, h = height * k;
        if (!tex) {
            glGenTextures(1, &tex);
            genFramebuffers(1, &fbo);
        }
        bindTexture(tex);
        setTextureParams(false);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     nullptr);
        bindFramebuffer(GL_FRAMEBUFFER, fbo);
        framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        bound_ = nullptr;
        if (checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        glViewport(0, 0, w, h);
        setProjection(width, height);
        glClearColor(0.0f, 0.0f, 0.0f, alpha);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }

    // Draws the picture's quads, untinted and unblended, into a clear
    // target the size of the canvas: what each covered pixel samples.
    bool bake(Graphics& g, Image& image, int frame, Baked& b) {
        if (!openCanvasTarget(g, b.tex, b.fbo, 0.0f)) {
            dropBaked(b);
            bindTarget(g);
            return false;
        }
        Cell c;
        cellOf(&image, frame, c);
        float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
        batch_texture_ = image.texture;
        batch_image_ = &image;
        batch_blend_ = SOLIDBLEND;
        batch_filter_ = GL_LINEAR;
        for (Vertex q : b.key) {
            minx = std::min(minx, q.x);
            maxx = std::max(maxx, q.x);
            miny = std::min(miny, q.y);
            maxy = std::max(maxy, q.y);
            q.u = (q.u * c.d + c.ou) * c.su;
            q.v = (q.v * c.d + c.ov) * c.sv;
            q.r = q.g = q.b = q.a = 1.0f;
            batch_.push_back(q);
        }
        flush();
        const float k = float(g.k);
        const int w = g.width * g.k, h = g.height * g.k;
        b.x0 = std::clamp(int(std::floor(minx * k)), 0, w);
        b.x1 = std::clamp(int(std::ceil(maxx * k)), 0, w);
        b.y0 = std::clamp(int(std::floor(miny * k)), 0, h);
        b.y1 = std::clamp(int(std::ceil(maxy * k)), 0, h);
        bindTarget(g);
        return b.x1 > b.x0 && b.y1 > b.y0;
    }

    void dropBaked(Baked& b) {
        if (b.fbo) deleteFramebuffers(1, &b.fbo);
        if (b.tex) glDeleteTextures(1, &b.tex);
        if (bound_texture_ == b.tex) bound_texture_ = 0;
        b.fbo = b.tex = 0;
    }

    // A canvas-wide layer kept as the canvas pixels it gives, while it stands still.
    struct Layer {
        std::vector<LayerQuad> key;
        int k = 0, width = 0, height = 0;
        bool ready = false;
        GLuint tex = 0, fbo = 0;
    };
    Layer under_, over_;

    // True when the layer is drawn as the last time; else remembers it.
    static bool stillLayer(const Graphics& g, Layer& l, const std::vector<LayerQuad>& quads) {
        bool same = l.k == g.k && l.width == g.width && l.height == g.height &&
                    l.key.size() == quads.size();
        for (std::size_t i = 0; same && i < quads.size(); ++i) {
            same = quads[i].image == l.key[i].image;
            for (int j = 0; same && j < 4; ++j)
                same = quads[i].v[j].x == l.key[i].v[j].x && quads[i].v[j].y == l.key[i].v[j].y;
        }
        if (same) return true;
        l.key = quads;
        l.k = g.k;
        l.width = g.width;
        l.height = g.height;
        l.ready = false;
        return false;
    }

    // Draws the layer's pictures, unblended, into a texture the size of the canvas.
    bool compose(Graphics& g, Layer& l) {
        const bool ok = openCanvasTarget(g, l.tex, l.fbo, 1.0f);
        if (ok) {
            for (const LayerQuad& q : l.key) {
                Cell c;
                if (!cellOf(q.image, 0, c)) continue;
                if (q.image->texture != batch_texture_) flush();
                batch_texture_ = q.image->texture;
                batch_image_ = q.image;
                batch_blend_ = SOLIDBLEND;
                // Unscaled on whole pixels of the finer canvas when the picture has its texels.
                const bool on_pixels = q.image->tex_detail == g.k &&
                                       std::floor(q.v[0].x * g.k) == q.v[0].x * g.k &&
                                       std::floor(q.v[0].y * g.k) == q.v[0].y * g.k;
                batch_filter_ = on_pixels ? GL_NEAREST : GL_LINEAR;
                for (Vertex v : q.v) {
                    v.u = (v.u * c.d + c.ou) * c.su;
                    v.v = (v.v * c.d + c.ov) * c.sv;
                    v.r = v.g = v.b = v.a = 1.0f;
                    batch_.push_back(v);
                }
            }
            flush();
        }
        bindTarget(g);
        l.ready = ok;
        return ok;
    }

    // A quad whose every corner is clear (alpha blending, light, masked) or
    // black (light) adds exactly nothing to any pixel: the software renderer
    // would still spend its fill on it.
    static bool leavesTargetAsItIs(int blend, const Vertex* q) {
        if (blend != ALPHABLEND && blend != LIGHTBLEND && blend != MASKBLEND) return false;
        bool clear = true, black = true;
        for (int i = 0; i < 4; ++i) {
            clear = clear && q[i].a == 0.0f;
            black = black && q[i].r == 0.0f && q[i].g == 0.0f && q[i].b == 0.0f;
        }
        return clear || (blend == LIGHTBLEND && black);
    }

    // Sets the state that flush relies on but does not set itself: texture times colour, an
    // identity model matrix and the three vertex arrays.
    void resetState() {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // Under MASKBLEND a pixel is written when its alpha is at least one half and dropped
        // otherwise.
        glAlphaFunc(GL_GEQUAL, 0.5f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // Makes applyBlend issue its calls whatever GL had before. This relies on no blend mode
        // having the value 0.
        applied_blend_ = 0;
        applyBlend(MASKBLEND);
    }

    static void setTextureParams(bool filtered) {
        GLint f = filtered ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Puts the origin at the top left with y growing downwards. Canvas row 0 thus lands in the
    // highest GL row, which is why target textures are drawn and read back upside down.
    static void setProjection(int w, int h) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
    }

    // Binds for drawing or for texture calls that follow. Code that binds or deletes textures
    // directly must keep bound_texture_ in step.
    void bindTexture(GLuint tex) {
        if (tex != bound_texture_) {
            glBindTexture(GL_TEXTURE_2D, tex);
            bound_texture_ = tex;
        }
    }

    // Directs drawing to g. The flush must come before the new framebuffer is bound, or the
    // previous target's quads would land in g.
    void bindTarget(Graphics& g) {
        if (bound_ == &g) return;
        flush();
        bindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glViewport(0, 0, g.width * g.k, g.height * g.k);
        setProjection(g.width, g.height);  // canvas units whatever the resolution
        bound_ = &g;
    }

    static double seconds() {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    // A frame's drawing time runs from its first call to its picture shown.
    void noteDrawing() {
        // Later calls in the same frame keep the first start time.
        if (frame_open_) return;
        frame_open_ = true;
        frame_start_ = seconds();
    }

    // Sets blending and the alpha test together, so each mode fully replaces the one before it.
    void applyBlend(int mode) {
        if (mode == applied_blend_) return;
        switch (mode) {
        case MASKBLEND:
            glDisable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            break;
        case SOLIDBLEND:
            glDisable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
            break;
        case ALPHABLEND:
            glEnable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case LIGHTBLEND:
            glEnable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
            // Adds the source, weighted by its alpha, to what is there, so the target can only get
            // brighter.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        default:  // SHADEBLEND
            glEnable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
            // Multiplies the target by the source colour: 0.5 drawn over 0.8 leaves 0.4, and white
            // changes nothing. Source alpha plays no part in the colour.
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        }
        applied_blend_ = mode;
    }

    // Draws the batch into the bound framebuffer with the state held in the batch fields, then
    // empties it. An empty batch costs nothing and changes no state.
    void flush() {
        if (batch_.empty()) return;
        applyBlend(batch_blend_);
        bindTexture(batch_texture_);
        // Filtering is stored in the texture, so tex_filter remembers what it was last given.
        // Without an image, the filter already set on the texture is used.
        if (batch_image_ && batch_image_->tex_filter != batch_filter_) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, batch_filter_);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, batch_filter_);
            batch_image_->tex_filter = batch_filter_;
        }
        const GLsizei stride = sizeof(Vertex);
        // The arrays point into batch_, whose storage can move as it grows, so they are set for
        // each draw. GL has read them when glDrawArrays returns, and clearing is then allowed.
        glVertexPointer(2, GL_FLOAT, stride, &batch_[0].x);
        glTexCoordPointer(2, GL_FLOAT, stride, &batch_[0].u);
        glColorPointer(4, GL_FLOAT, stride, &batch_[0].r);
        glDrawArrays(GL_QUADS, 0, GLsizei(batch_.size()));
        batch_.clear();
    }

    // One opaque white quad, drawn at once, outside the batch.
    void drawNow(GLuint tex, int blend, float x0, float y0, float x1, float y1, float s0, float t0,
                 float s1, float t1) {
        // The batch must be empty on entry, since these fields would otherwise redirect quads
        // already waiting. Callers flush beforehand.
        batch_texture_ = tex;
        batch_image_ = nullptr;
        batch_blend_ = blend;
        batch_.push_back({x0, y0, s0, t0, 1, 1, 1, 1});
        batch_.push_back({x1, y0, s1, t0, 1, 1, 1, 1});
        batch_.push_back({x1, y1, s1, t1, 1, 1, 1, 1});
        batch_.push_back({x0, y1, s0, t1, 1, 1, 1, 1});
        flush();
    }

    // Where a frame of an image sits in its texture: su, sv turn texels into
    // texture coordinates, ou, ov is the cell's first texel and d the texels
    // per unit. No image: the white texel. False when the texture cannot be made.
    struct Cell {
        float su = 0, sv = 0, ou = 0, ov = 0, d = 1.0f;
    };
    // Frames fill a column downwards before the next begins. With 100 frames of 30 x 20 at detail
    // 1 and a limit of 2048, cells are 32 x 22, a column holds 93 and the texture is 64 x 2046.
    // Frame 95 is in column 1, row 2, so ou is 33 and ov is 45, and a u of 30 becomes (30 + 33) /
    // 64.
    bool cellOf(Image* image, int frame, Cell& c) {
        if (!image) return true;
        if (!prepareTexture(*image)) return false;
        c.d = float(image->tex_detail);
        c.su = 1.0f / float(image->tex_w);
        c.sv = 1.0f / float(image->tex_h);
        int col = frame / image->per_column, row = frame % image->per_column;
        c.ou = float(col * (image->width * image->tex_detail + 2 * border) + border);
        c.ov = float(row * (image->height * image->tex_detail + 2 * border) + border);
        return true;
    }

    // Makes the image's texture and uploads frames rewritten since.
    bool prepareTexture(Image& im) {
        const int d = DetailOf(im);
        // The cell size depends on the detail, so a change of detail needs a texture of another
        // size. Release zeroes the name and the block below makes it.
        if (im.texture && d != im.tex_detail) Release(im);
        int cell_w = im.width * d + 2 * border, cell_h = im.height * d + 2 * border;
        if (!im.texture) {
            im.tex_detail = d;
            if (cell_w > max_texture_ || cell_h > max_texture_) return false;
            // As many cells as fit in the texture height, but no more than there are frames and at
            // least one, which also keeps the divisions by per_column valid.
            im.per_column = std::max(1, std::min(im.frames, max_texture_ / cell_h));
            int columns = (im.frames + im.per_column - 1) / im.per_column;
            if (columns * cell_w > max_texture_) return false;
            im.tex_w = columns * cell_w;
            im.tex_h = im.per_column * cell_h;
            glGenTextures(1, &im.texture);
            bindTexture(im.texture);
            setTextureParams(false);
            im.tex_filter = GL_NEAREST;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, im.tex_w, im.tex_h, 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
            // The new texture has no contents yet, so all frames must be uploaded, including those
            // sent to an earlier texture.
            std::fill(im.stale.begin(), im.stale.end(), 1);
        }
        // One flush is enough for all the frames, as nothing joins the batch inside this loop.
        bool flushed = false;
        for (int f = 0; f < im.frames; ++f) {
            if (!im.stale[f]) continue;
            // Quads already collected must still see the old pixels.
            if (!flushed && batch_texture_ == im.texture) flush();
            flushed = true;
            uploadFrame(im, f, cell_w, cell_h);
            im.stale[f] = 0;
        }
        return true;
    }

    // The frame with its edge pixels repeated into the border, so filtering
    // at a frame's edge never reaches the neighbouring frame.
    void uploadFrame(Image& im, int f, int cell_w, int cell_h) {
        // New pixels: a bake of the old ones must prove still again.
        for (Baked& b : baked_)
            if (b.image == &im && b.frame == f) b.key.clear();
        staging_.resize(std::size_t(cell_w) * cell_h);
        const Pixmap& p = im.pixmaps[f];
        const int d = im.tex_detail, fw = im.width * d, fh = im.height * d;
        const uint32_t* src = d > 1 ? p.fine.data() : p.pixels.data();
        for (int y = 0; y < cell_h; ++y) {
            int sy = std::clamp(y - border, 0, fh - 1);
            for (int x = 0; x < cell_w; ++x) {
                int sx = std::clamp(x - border, 0, fw - 1);
                staging_[std::size_t(y) * cell_w + x] = src[std::size_t(sy) * fw + sx];
            }
        }
        bindTexture(im.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        int col = f / im.per_column, row = f % im.per_column;
        glTexSubImage2D(GL_TEXTURE_2D, 0, col * cell_w, row * cell_h, cell_w, cell_h, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, staging_.data());
    }

    GLint max_texture_ = 0;
    GLuint white_ = 0, scratch_ = 0;
    int scratch_w_ = 0, scratch_h_ = 0;
    GLuint bound_texture_ = 0;
    Graphics* bound_ = nullptr;
    int applied_blend_ = 0;
    int swap_interval_ = -2;
    std::vector<Vertex> batch_;
    GLuint batch_texture_ = 0;
    Image* batch_image_ = nullptr;
    int batch_blend_ = 0;
    GLint batch_filter_ = GL_NEAREST;
    std::vector<uint32_t> staging_, readback_;
    std::vector<Baked> baked_;
    struct AreaFilter {
        bool tried = false;
        GLuint program = 0;  // 0: not available, bilinear alone
        GLint texels = -1, scale = -1;
    } area_;
    bool frame_open_ = false;
    double frame_start_ = 0.0;
    // Passes the present layers' quads to the renderer. Present sets r before handing this out.
    struct Overlay final : OverlaySink {
        GLRenderer* r = nullptr;
        void Quads(Image* image, int frame, int blend, bool smooth, const Vertex* v,
                   int quads) override {
            r->OverlayQuads(image, frame, blend, smooth, v, quads);
        }
    } overlay_;
};

GLRenderer* instance = nullptr;

}  // namespace

bool GLSoftwareRenderer() {
    static int known = -1;
    if (known < 0) {
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string n = name ? name : "";
        known = n.find("llvmpipe") != std::string::npos ||
                n.find("softpipe") != std::string::npos || n.find("swrast") != std::string::npos;
    }
    return known == 1;
}

Renderer* GLRendererInstance() {
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (EnsureGLContext()) {
            MakeContextCurrent();
            auto* r = new GLRenderer;
            if (r->Start()) {
                instance = r;
                release_texture = ReleaseTexture;
            } else
                delete r;
        }
    }
    return instance;
}

void SetStillPicturesKept(bool on) { keep_still_pictures = on; }
void SetSharpPresent(bool on) { sharp_present = on; }

void ReleaseTexture(Image& image) {
    if (instance) instance->Release(image);
}

// To be called after other code has drawn with this context, before more drawing through the
// renderer.
void ForgetGLState() {
    if (instance) instance->Forget();
}

}  // namespace platform
