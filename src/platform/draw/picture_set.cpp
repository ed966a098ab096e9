// Which finer picture set stands for a picture at a canvas resolution.
#include "draw/draw_internal.h"

namespace {
PictureSetResolver resolver = nullptr;
int resolver_generation = 1;
}  // namespace

void SetPictureSetResolver(PictureSetResolver r) {
    resolver = r;
    ++resolver_generation;  // every image asks again on its next draw
}

namespace platform {

int PictureSetGeneration() { return resolver_generation; }

std::string PictureSetName(const std::string& name, int k) {
    return resolver && k > 1 && !name.empty() ? resolver(name, k) : std::string();
}

}  // namespace platform
