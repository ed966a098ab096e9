#pragma once
// The real display, when the program links one (platform/desktop.h): SDL
// windows, input and the OpenGL context. Without it the window services run
// scripted only, as in the simulator and the unit tests, and the program
// needs no display library. Only src/platform includes this.
#include <memory>
#include <string>

namespace platform {
class SystemBackend;

class DisplayLink {
public:
    virtual ~DisplayLink() = default;
    // The backend of real windows, input and time.
    virtual std::unique_ptr<SystemBackend> MakeBackend() = 0;
    // What the scripted backend needs to show its game in a real window
    // while its input and time stay scripted.
    virtual bool EnsureGLContext() = 0;
    virtual const std::string& GLStartFailure() = 0;
    virtual void* CreateNativeWindow(const std::string& title, int x, int y, int w, int h,
                                     int style) = 0;
    virtual void DestroyNativeWindow(void* window) = 0;
    virtual void SetNativeClientSize(void* window, int w, int h) = 0;
    virtual bool NativeDrawableSize(void* window, int* w, int* h) = 0;
    virtual void DiscardNativeEvents() = 0;
};

void LinkDisplay(DisplayLink* display);
DisplayLink* LinkedDisplay();  // null when the program has no display
// The linked display's backend, or null (as a process starts) without one.
std::unique_ptr<SystemBackend> MakeDisplayBackend();

}  // namespace platform
