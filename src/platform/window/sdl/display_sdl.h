#pragma once
// The SDL display as the window services reach it (LinkDisplay).
#include "window/display_link.h"

namespace platform {

DisplayLink& SdlDisplay();

}  // namespace platform
