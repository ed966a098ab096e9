#include "window/display_link.h"

#include "window/system_backend.h"

namespace platform {
namespace {

DisplayLink* linked = nullptr;

}  // namespace

void LinkDisplay(DisplayLink* display) { linked = display; }

DisplayLink* LinkedDisplay() { return linked; }

std::unique_ptr<SystemBackend> MakeDisplayBackend() {
    return linked ? linked->MakeBackend() : nullptr;
}

}  // namespace platform
