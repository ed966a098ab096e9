#pragma once
// Real SDL windows sharing the one OpenGL context, used by both the SDL
// backend and the scripted backend when it draws into a real window.
#include <string>

namespace platform {

// The line StartPlatform prints when EnsureGLContext failed, without the
// program's name ("cannot open a display: ..." or "no usable OpenGL: ...").
const std::string& GLStartFailure();

// True once video runs on the Wayland driver (not XWayland).
bool OnWayland();

// An SDL window with the given client size, style bits and client position,
// made current with the shared context; nullptr when SDL video is not up.
void* CreateNativeWindow(const std::string& title, int x, int y, int w, int h, int style);
void DestroyNativeWindow(void* window);
void SetNativeClientSize(void* window, int w, int h);
void NativeClientSize(void* window, int* w, int* h);  // logical pixels
bool NativeDrawableSize(void* window, int* w, int* h);
void NativeDesktopSize(int* w, int* h);  // 1024 x 768 when unknown
// The usable bounds of the display under the pointer (or the first one).
void NativeUsableArea(int* x, int* y, int* w, int* h);
void SetNativePointerVisible(bool visible);
void DiscardNativeEvents();  // keeps a window that takes no input serviced
// Lets the renderer finish, releases the context and closes SDL video.
void ShutDownVideo();

}  // namespace platform
