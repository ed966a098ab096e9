#pragma once
// Media built into the executable, registered under their names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes (not copied; they must outlive the program) become loadable under the name.
void RegisterEmbedded(const std::string& name, const unsigned char* bytes, std::size_t size);
// The registered bytes of a name; false when nothing is registered under it.
bool FindEmbedded(const std::string& name, const unsigned char** bytes, std::size_t* size);
std::vector<std::string> EmbeddedNames();  // in registration order
// RegisterEmbedded with the bytes of a file read now, when it has exactly this
// size and CRC-32; otherwise false and why in error.
bool RegisterFile(const std::string& name, const std::string& path, std::size_t size, uint32_t crc,
                  std::string& error);
