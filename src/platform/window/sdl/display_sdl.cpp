#include "window/sdl/display_sdl.h"

#include "window/sdl/window_native.h"
#include "window/system_backend.h"
#include "window/window_link.h"

namespace platform {
namespace {

class SdlDisplayLink final : public DisplayLink {
public:
    std::unique_ptr<SystemBackend> MakeBackend() override { return MakeSdlBackend(); }
    bool EnsureGLContext() override { return platform::EnsureGLContext(); }
    const std::string& GLStartFailure() override { return platform::GLStartFailure(); }
    void* CreateNativeWindow(const std::string& title, int x, int y, int w, int h,
                             int style) override {
        return platform::CreateNativeWindow(title, x, y, w, h, style);
    }
    void DestroyNativeWindow(void* window) override { platform::DestroyNativeWindow(window); }
    void SetNativeClientSize(void* window, int w, int h) override {
        platform::SetNativeClientSize(window, w, h);
    }
    bool NativeDrawableSize(void* window, int* w, int* h) override {
        return platform::NativeDrawableSize(window, w, h);
    }
    void DiscardNativeEvents() override { platform::DiscardNativeEvents(); }
};

}  // namespace

DisplayLink& SdlDisplay() {
    static SdlDisplayLink display;
    return display;
}

}  // namespace platform
