/*
 * Gives bounds-checked access to pixels; a write that lands inside the picture, or a clear, also
 * calls DropDetail.
 */
#include <algorithm>

#include "platform/graphics.h"

uint32_t Pixmap::ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    std::size_t i = std::size_t(y) * width + x;
    // The buffer may be shorter than width * height, so its real size decides.
    return i < pixels.size() ? pixels[i] : 0;
}

void Pixmap::WritePixel(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::size_t i = std::size_t(y) * width + x;
    if (i < pixels.size()) pixels[i] = argb;
    DropDetail();
}

void Pixmap::ClearPixels(uint32_t argb) {
    std::fill(pixels.begin(), pixels.end(), argb);
    DropDetail();
}
