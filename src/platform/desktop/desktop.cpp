#include "platform/desktop.h"

#include "audio/sdl/device_sdl.h"
#include "draw/draw_internal.h"
#include "draw/gl/render_gl.h"
#include "window/sdl/display_sdl.h"

void UseDesktop() {
    static const platform::OpenGLLink gl{platform::GLRendererInstance,
                                         platform::GLSoftwareRenderer};
    platform::LinkDisplay(&platform::SdlDisplay());
    platform::LinkOpenGL(&gl);
    audio::LinkDevice(&audio::SdlDevice());
}
