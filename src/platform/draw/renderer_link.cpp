// The renderers a program has: headless always, OpenGL once it links a
// display and says so (LinkOpenGL).
#include "draw/draw_internal.h"

namespace platform {
namespace {

const OpenGLLink* linked = nullptr;

}  // namespace

void LinkOpenGL(const OpenGLLink* link) { linked = link; }

Renderer* OpenGLRenderer() { return linked ? linked->renderer() : nullptr; }

bool SoftwareRenderer() { return linked && linked->software(); }

}  // namespace platform
