#pragma once
// Media built into the executable, registered under their names.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The bytes (not copied; they must outlive the program) become loadable under the name.
void RegisterEmbedded(const std::string& name, const unsigned char* bytes, std::size_t size);
// The registered bytes of a name; false when nothing is registered under it.
bool FindEmbedded(const std::string& name, const unsigned char** bytes, std::size_t* size);
std::vector<std::string> EmbeddedNames();  // in registration order
// RegisterEmbedded with the bytes of a file read now, when accept takes them;
// otherwise false and why in error ("PATH is not the expected file: " and
// what accept said).
using AcceptFile = std::function<bool(const std::vector<unsigned char>& bytes, std::string& why)>;
bool RegisterFile(const std::string& name, const std::string& path, const AcceptFile& accept,
                  std::string& error);
