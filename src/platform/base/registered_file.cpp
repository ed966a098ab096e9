// Media read from a file at start-up instead of built in, such as a font that
// the distribution already ships.
#include <fstream>
#include <iterator>

#include "platform/media_registry.h"

bool RegisterFile(const std::string& name, const std::string& path, const AcceptFile& accept,
                  std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // Never freed: registered bytes must outlive the program.
    auto* bytes = new std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    std::string why;
    if (!accept(*bytes, why)) {
        error = path + " is not the expected file: " + why;
        delete bytes;
        return false;
    }
    RegisterEmbedded(name, bytes->data(), bytes->size());
    return true;
}
