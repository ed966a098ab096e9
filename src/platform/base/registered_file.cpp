// Media read from a file at start-up instead of built in, such as a font that
// the distribution already ships.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/media_registry.h"

bool RegisterFile(const std::string& name, const std::string& path, std::size_t size, uint32_t crc,
                  std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // Never freed: registered bytes must outlive the program.
    auto* bytes = new std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    const uint32_t got = uint32_t(::crc32(0L, bytes->data(), uInt(bytes->size())));
    if (bytes->size() != size || got != crc) {
        char why[160];
        std::snprintf(why, sizeof why, "%zu bytes with CRC-32 %08x, expected %zu bytes with %08x",
                      bytes->size(), got, size, crc);
        error = path + " is not the expected file: " + why;
        delete bytes;
        return false;
    }
    RegisterEmbedded(name, bytes->data(), bytes->size());
    return true;
}
