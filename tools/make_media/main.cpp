// Renders every picture of the game and writes them as PNG files.
// Usage: make_media OUTDIR [--icons ICONDIR] [--only NAME] [--scale K]
//   OUTDIR/*.png and OUTDIR/collide/tiles20..28.png; the same pictures drawn
//   at 2, 3 and 4 times the size in OUTDIR/hd2/, hd3/ and hd4/ (collision shapes
//   only at scale 1: the game collides at its own size); with --icons also
//   ICONDIR/<N>x<N>/kelvorin.png for the desktop.
// The output is the same, byte for byte, on every run.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "art.h"
#include "png_out.h"

using namespace mm;

namespace {

struct Picture {
    const char* name;
    Canvas (*make)(int k);
    Format format;
};

template <int Kind>
Canvas pipeCollide(int) {
    return makePipeCollide(Kind);
}

// Every picture of the game's media catalogue.
const Picture kPictures[] = {
#define MEDIA_IMAGE(file, slot, cell_w, cell_h, frames, colour, field, maker) \
    {file, maker, Format::colour},
#define MEDIA_FONT(file, slot, size, style, field)
#include "../../src/core/media_catalogue.def"
#undef MEDIA_IMAGE
#undef MEDIA_FONT
};

const int kScales[] = {1, 2, 3, 4};

// Collision shapes are never drawn.
bool drawn(const Picture& p) { return p.format != Format::PaletteTrns; }

std::string setDir(const std::string& out, int k) {
    return k == 1 ? out : out + "/hd" + std::to_string(k);
}

bool makeDir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

int usage() {
    std::fprintf(stderr, "usage: make_media OUTDIR [--icons ICONDIR] [--only NAME] [--scale K]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string out = argv[1], icons, only;
    int scale = 0;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--icons") && i + 1 < argc)
            icons = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else
            return usage();
    }
    if (!makeDir(out) || !makeDir(out + "/collide")) {
        std::fprintf(stderr, "make_media: cannot create %s\n", out.c_str());
        return 1;
    }
    for (int k : kScales) {
        if (scale && k != scale) continue;
        if (!makeDir(setDir(out, k))) {
            std::fprintf(stderr, "make_media: cannot create %s\n", setDir(out, k).c_str());
            return 1;
        }
        for (const Picture& p : kPictures) {
            if ((!only.empty() && only != p.name) || (k > 1 && !drawn(p))) continue;
            std::string path = setDir(out, k) + "/" + p.name;
            if (!writePng(path, p.make(k), p.format)) {
                std::fprintf(stderr, "make_media: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    if (!icons.empty()) {
        if (!makeDir(icons)) return 1;
        for (int n : {16, 32, 48, 64, 128, 256}) {
            std::string dir = icons + "/" + std::to_string(n) + "x" + std::to_string(n);
            if (!makeDir(dir) || !writePng(dir + "/kelvorin.png", makeIcon(n), Format::Rgba)) {
                std::fprintf(stderr, "make_media: cannot write icon %d\n", n);
                return 1;
            }
        }
    }
    return 0;
}
