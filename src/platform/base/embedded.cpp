// The registry of media embedded in the executable: names to bytes, in the
// order they were registered.
#include <unordered_map>

#include "platform/media_registry.h"

namespace {

struct Blob {
    std::string name;
    const unsigned char* bytes;
    std::size_t size;
};

struct Registry {
    std::vector<Blob> blobs;
    std::unordered_map<std::string, std::size_t> index;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void RegisterEmbedded(const std::string& name, const unsigned char* bytes, std::size_t size) {
    Registry& r = registry();
    auto it = r.index.find(name);
    if (it != r.index.end()) {
        // Registering a name again replaces its bytes but keeps its place.
        r.blobs[it->second].bytes = bytes;
        r.blobs[it->second].size = size;
        return;
    }
    r.index.emplace(name, r.blobs.size());
    r.blobs.push_back({name, bytes, size});
}

bool FindEmbedded(const std::string& name, const unsigned char** bytes, std::size_t* size) {
    Registry& r = registry();
    auto it = r.index.find(name);
    if (it == r.index.end()) return false;
    if (bytes) *bytes = r.blobs[it->second].bytes;
    if (size) *size = r.blobs[it->second].size;
    return true;
}

std::vector<std::string> EmbeddedNames() {
    std::vector<std::string> names;
    for (const Blob& b : registry().blobs) names.push_back(b.name);
    return names;
}
