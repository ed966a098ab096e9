#include "reference/draw_reference.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include "window/window_link.h"

#include <map>
#include <set>

#include "draw/draw_internal.h"

namespace platform {
namespace {

// What the drawing layer hands its renderer, kept instead of drawn.
struct Op {
    // The kind decides which fields count: Quads uses image to v, Blit uses only the rectangle,
    // and Present uses neither.
    enum Kind { Quads, Blit, Present } kind = Quads;
    Image* image = nullptr;
    int frame = 0, blend = 0;
    bool aligned = false;
    std::vector<Vertex> v;
    int x = 0, y = 0, w = 0, h = 0;
};

class Capture final : public Renderer {
public:
    std::vector<Op> ops;
    bool Draws() const override { return true; }
    void InitTarget(Graphics&) override {}
    void Quads(Graphics&, Image* image, int frame, int blend, bool aligned, const Vertex* v,
               int quads) override {
        Op op{Op::Quads, image, frame, blend, aligned, std::vector<Vertex>(v, v + 4 * quads)};
        ops.push_back(std::move(op));
    }
    void Grab(Graphics&, int, int, Pixmap&) override {}
    void Blit(Graphics&, const Pixmap& p, int x, int y) override {
        Op op;
        op.kind = Op::Blit;
        op.x = x;
        op.y = y;
        op.w = p.width;
        op.h = p.height;
        ops.push_back(std::move(op));
    }
    void Present(Graphics&, int) override {
        Op op;
        op.kind = Op::Present;
        ops.push_back(std::move(op));
    }
    void Resize(Graphics&, int) override {}
};

// Framebuffer entry points, shared by every Lean and filled in by Make before the first
// framebuffer call.
PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;

template <class F>
bool load(F& fn, const char* name) {
    fn = reinterpret_cast<F>(platform::GLProcAddress(name));
    return fn != nullptr;
}

// One texture per image and frame. An id of 0 means not created yet, since GL never hands out 0 as
// a texture name; w and h are in texels, so they already include detail.
struct Tex {
    GLuint id = 0;
    int w = 0, h = 0;
    const Pixmap* source = nullptr;  // uploaded every frame when set
    int detail = 1;
};

// The chosen buffer must hold d times the image's width and height, as the uploads read that many
// texels from it.
const uint32_t* pixelsOf(const Pixmap& p, int d) { return d > 1 ? p.fine.data() : p.pixels.data(); }

class Lean final : public ReferenceFrame {
public:
    ~Lean() override {
        MakeContextCurrent();
        for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &white_);
        glDeleteTextures(1, &scratch_);
        glDeleteTextures(1, &color_);
        deleteFramebuffers(1, &fbo_);
        ForgetGLState();
    }

    bool Make(const std::vector<DrawCall>& calls, int k) {
        if (!(load(genFramebuffers, "glGenFramebuffers") &&
              load(deleteFramebuffers, "glDeleteFramebuffers") &&
              load(bindFramebuffer, "glBindFramebuffer") &&
              load(framebufferTexture2D, "glFramebufferTexture2D")))
            return false;
        keep_ = calls;  // the images stay alive with the recording
        Capture cap;
        capture(calls, k, cap);
        MakeContextCurrent();
        k_ = k;
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        params(GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 640 * k, 480 * k, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        genFramebuffers(1, &fbo_);
        bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const uint32_t white = 0xffffffffu;
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        params(GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     &white);
        glGenTextures(1, &scratch_);

        // Which images live only in the recording: made anew every frame.
        // (held by the caller's recording and this copy of it, nobody else).
        std::map<const Image*, long> refs;
        for (const DrawCall& c : keep_)
            if (c.keep) ++refs[c.keep.get()];
        for (const DrawCall& c : keep_)
            if (c.keep && c.keep.use_count() == 2 * refs[c.keep.get()]) fresh_.insert(c.keep.get());
        bool grabbed = false;
        std::vector<Step> reads;
        for (const Op& op : cap.ops)
            if (op.kind == Op::Blit) reads.push_back({Step::Read, 0, op.x, op.y, op.w, op.h});
        for (Op& op : cap.ops) {
            if (op.kind == Op::Present) {
                if (!grabbed) steps_.insert(steps_.end(), reads.begin(), reads.end());
                grabbed = true;
                steps_.push_back({Step::Present});
                continue;
            }
            if (op.kind == Op::Blit) {
                steps_.push_back({Step::Blit, 0, op.x, op.y, op.w, op.h});
                continue;
            }
            GLuint tex = white_;
            GLint filter = GL_NEAREST;
            if (op.image) {
                Tex& t = texture(*op.image, op.frame);
                const bool fresh = fresh_.count(op.image) > 0;
                if (fresh && !t.source) t.source = &op.image->pixmaps[op.frame];
                // The game grabs what lies under a fresh picture before drawing it.
                if (fresh && !grabbed) {
                    steps_.insert(steps_.end(), reads.begin(), reads.end());
                    grabbed = true;
                }
                tex = t.id;
                filter = (op.image->flags & FILTEREDIMAGE) && !op.aligned ? GL_LINEAR : GL_NEAREST;
                for (Vertex& q : op.v) {
                    q.u /= float(op.image->width);
                    q.v /= float(op.image->height);
                }
            } else {
                for (Vertex& q : op.v) q.u = q.v = 0.5f;
            }
            quads_ += int(op.v.size() / 4);
            const bool joins = !steps_.empty() && steps_.back().kind == Step::Draw &&
                               batches_[steps_.back().index].tex == tex &&
                               batches_[steps_.back().index].blend == op.blend &&
                               batches_[steps_.back().index].filter == filter &&
                               texSource(tex) == nullptr;
            if (!joins) {
                batches_.push_back({tex, op.blend, filter, int(verts_.size()), 0});
                steps_.push_back({Step::Draw, int(batches_.size() - 1)});
            }
            verts_.insert(verts_.end(), op.v.begin(), op.v.end());
            batches_.back().count += int(op.v.size());
        }
        return true;
    }

    void Draw() override {
        MakeContextCurrent();
        for (auto& [key, t] : textures_)
            if (t.source) {
                glBindTexture(GL_TEXTURE_2D, t.id);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.w, t.h, GL_BGRA,
                                GL_UNSIGNED_INT_8_8_8_8_REV, pixelsOf(*t.source, t.detail));
            }
        target();
        const GLsizei stride = sizeof(Vertex);
        glVertexPointer(2, GL_FLOAT, stride, &verts_[0].x);
        glTexCoordPointer(2, GL_FLOAT, stride, &verts_[0].u);
        glColorPointer(4, GL_FLOAT, stride, &verts_[0].r);
        int blend = -1;
        std::size_t read = 0;
        for (const Step& s : steps_) {
            switch (s.kind) {
            case Step::Draw: {
                const Batch& b = batches_[s.index];
                if (b.blend != blend) setBlend(blend = b.blend);
                glBindTexture(GL_TEXTURE_2D, b.tex);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, b.filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, b.filter);
                glDrawArrays(GL_QUADS, b.first, b.count);
                break;
            }
            case Step::Read: {
                if (reads_.size() <= read) reads_.emplace_back();
                std::vector<uint32_t>& px = reads_[read++];
                px.resize(std::size_t(s.w) * s.h * k_ * k_);
                glReadPixels(s.x * k_, (480 - s.y - s.h) * k_, s.w * k_, s.h * k_, GL_BGRA,
                             GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
                break;
            }
            case Step::Blit: {
                const std::vector<uint32_t>* px = nullptr;
                for (std::size_t i = 0; i < read; ++i)
                    if (reads_[i].size() == std::size_t(s.w) * s.h * k_ * k_) px = &reads_[i];
                std::vector<uint32_t> black;
                if (!px) {
                    black.assign(std::size_t(s.w) * s.h * k_ * k_, 0xff000000u);
                    px = &black;
                }
                glBindTexture(GL_TEXTURE_2D, scratch_);
                params(GL_NEAREST);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.w * k_, s.h * k_, 0, GL_BGRA,
                             GL_UNSIGNED_INT_8_8_8_8_REV, px->data());
                setBlend(blend = SOLIDBLEND);
                quad(float(s.x), float(s.y), float(s.x + s.w), float(s.y + s.h), 0, 1, 1, 0);
                glVertexPointer(2, GL_FLOAT, stride, &verts_[0].x);
                glTexCoordPointer(2, GL_FLOAT, stride, &verts_[0].u);
                glColorPointer(4, GL_FLOAT, stride, &verts_[0].r);
                break;
            }
            case Step::Present:
                present();
                target();
                glVertexPointer(2, GL_FLOAT, stride, &verts_[0].x);
                glTexCoordPointer(2, GL_FLOAT, stride, &verts_[0].u);
                glColorPointer(4, GL_FLOAT, stride, &verts_[0].r);
                blend = -1;
                break;
            }
        }
        uint32_t px = 0;
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &px);  // the frame is done
    }

    int Quads() const override { return quads_; }
    int Batches() const override { return int(batches_.size()); }

private:
    // A run of vertices drawn by one glDrawArrays; first and count are in vertices, not quads.
    struct Batch {
        GLuint tex;
        int blend;
        GLint filter;
        int first, count;
    };
    // The index is used by Draw steps only, the rectangle by Read and Blit, in canvas units before
    // scaling by k_.
    struct Step {
        enum Kind { Draw, Read, Blit, Present } kind;
        int index = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };

    static void capture(const std::vector<DrawCall>& calls, int k, Capture& cap) {
        Graphics g;
        g.width = 640;
        g.height = 480;
        g.k = k;
        g.renderer = &cap;
        Graphics* saved = CurrentGraphics();
        SetGraphics(&g);
        for (const DrawCall& c : calls) ReplayDrawCall(c);
        SetGraphics(saved);
    }

    // The white texture is not in the map and gives null, so plain coloured quads can still be
    // batched.
    const Pixmap* texSource(GLuint id) const {
        for (const auto& [key, t] : textures_)
            if (t.id == id) return t.source;
        return nullptr;
    }

    // Creates and uploads the texture on first use and returns the same entry afterwards.
    // References into a std::map survive later insertions, so the caller may go on to set source
    // through it.
    Tex& texture(const Image& im, int frame) {
        Tex& t = textures_[{&im, frame}];
        if (t.id) return t;
        const Pixmap& p = im.pixmaps[frame];
        t.detail = DetailOf(im);
        t.w = im.width * t.detail;
        t.h = im.height * t.detail;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        params(GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     pixelsOf(p, t.detail));
        return t;
    }

    // The minifying filter must be set even where Draw changes it later: GL's default expects
    // mipmaps, and a texture with only level 0 would be incomplete. Clamping keeps linear
    // filtering from mixing in texels of the opposite edge.
    static void params(GLint f) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Each mode starts from blending on and the alpha test off, so none depends on the one before.
    // MASKBLEND writes whole pixels whose alpha passes the 0.5 test set in target, LIGHTBLEND adds
    // to the canvas, and the default multiplies: 0.5 over 0.8 gives 0.4.
    static void setBlend(int mode) {
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        switch (mode) {
        case MASKBLEND:
            glDisable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            break;
        case SOLIDBLEND:
            glDisable(GL_BLEND);
            break;
        case ALPHABLEND:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case LIGHTBLEND:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        default:
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        }
    }

    static void ortho(double w, double h) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is h and top is 0, so y grows downwards as in the drawing layer.
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Sets up everything the batches rely on instead of assuming it, since other GL code runs
    // between replays. The projection stays 640 by 480 while the viewport is k_ times larger, so
    // vertices need no scaling.
    void target() {
        bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, 640 * k_, 480 * k_);
        ortho(640, 480);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glAlphaFunc(GL_GEQUAL, 0.5f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
    }

    // White vertices leave the texels unchanged under modulation. The local array is enough
    // because glDrawArrays reads client memory during the call.
    void quad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
        const Vertex q[4] = {{x0, y0, s0, t0, 1, 1, 1, 1},
                             {x1, y0, s1, t0, 1, 1, 1, 1},
                             {x1, y1, s1, t1, 1, 1, 1, 1},
                             {x0, y1, s0, t1, 1, 1, 1, 1}};
        const GLsizei stride = sizeof(Vertex);
        glVertexPointer(2, GL_FLOAT, stride, &q[0].x);
        glTexCoordPointer(2, GL_FLOAT, stride, &q[0].u);
        glColorPointer(4, GL_FLOAT, stride, &q[0].r);
        glDrawArrays(GL_QUADS, 0, 4);
    }

    void present() {
        PresentRect pr = CanvasPresentRect();
        if (!pr.has_window) return;
        bindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, pr.drawable_w, pr.drawable_h);
        ortho(pr.drawable_w, pr.drawable_h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        setBlend(SOLIDBLEND);
        glBindTexture(GL_TEXTURE_2D, color_);
        // Nearest sampling is used only for whole multiples in both directions. A 1280 by 960
        // canvas shown at 2560 by 1920 stays sharp, while 1920 by 1440 is smoothed.
        const bool whole = pr.w % (640 * k_) == 0 && pr.h % (480 * k_) == 0;
        params(whole ? GL_NEAREST : GL_LINEAR);
        quad(float(pr.x), float(pr.y), float(pr.x + pr.w), float(pr.y + pr.h), 0, 1, 1, 0);
        SwapWindow();
    }

    // Owns the recorded images that the keys and source pointers in textures_ refer to, so it must
    // live as long as they do.
    std::vector<DrawCall> keep_;
    std::set<const Image*> fresh_;
    int k_ = 1;
    GLuint fbo_ = 0, color_ = 0, white_ = 0, scratch_ = 0;
    std::map<std::pair<const Image*, int>, Tex> textures_;
    std::vector<Vertex> verts_;
    std::vector<Batch> batches_;
    std::vector<Step> steps_;
    std::vector<std::vector<uint32_t>> reads_;
    int quads_ = 0;
};

}  // namespace

// Gives null when there is no OpenGL renderer or a framebuffer function cannot be loaded, and
// callers have to check for it.
std::unique_ptr<ReferenceFrame> ReferenceFrame::Build(const std::vector<DrawCall>& calls, int k) {
    if (!OpenGLRenderer()) return nullptr;
    auto lean = std::make_unique<Lean>();
    if (!lean->Make(calls, k)) return nullptr;
    return lean;
}

void ReplayDrawCall(const DrawCall& c) {
    const DrawState& s = c.state;
    SetColor(s.r, s.g, s.b);
    SetAlpha(s.alpha);
    SetBlend(s.blend);
    SetDrawScale(s.sx, s.sy);
    SetDrawAngle(s.angle);
    SetLineWidth(s.line_width);
    UseFont(s.font);
    ImagePtr image = std::const_pointer_cast<Image>(c.keep);
    switch (c.kind) {
    case DrawCall::Sprite:
        DrawSprite(image, c.x, c.y, c.frame);
        break;
    case DrawCall::Tile:
        TileFill(image, c.x, c.y, c.frame);
        break;
    case DrawCall::Rect:
        DrawRect(c.x, c.y, c.x2, c.y2);
        break;
    case DrawCall::Line:
        DrawLine(c.x, c.y, c.x2, c.y2);
        break;
    case DrawCall::Text:
        RenderText(c.text, c.x, c.y);
        break;
    case DrawCall::Pixmap: {
        // The lens's copy back, with pixels of the right size.
        Pixmap p;
        p.width = int(c.x2);
        p.height = int(c.y2);
        p.pixels.assign(std::size_t(p.width) * p.height, 0xff000000u);
        DrawPixmap(p, int(c.x), int(c.y));
        break;
    }
    case DrawCall::Flip:
        Flip(0);
        break;
    }
}

}  // namespace platform
