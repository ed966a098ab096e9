// The OpenGL renderer (being written; until then targets fall back to headless).
#include "platform/draw_internal.h"

namespace platform {

Renderer* OpenGLRenderer() { return nullptr; }
void ReleaseTexture(Image&) {}

}  // namespace platform
