#pragma once
// The OpenGL renderer's entry points, which the desktop hands the drawing
// layer (LinkOpenGL); nothing else reaches them by name.
namespace platform {
class Renderer;

// The renderer on the display's context, made the first time; null when no
// context can be had.
Renderer* GLRendererInstance();
// True on a software rasteriser (Mesa llvmpipe, softpipe, swrast).
bool GLSoftwareRenderer();

}  // namespace platform
