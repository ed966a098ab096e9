#pragma once
// Where the keepsakes live: $XDG_DATA_HOME/kelvorin for the scores,
// $XDG_CONFIG_HOME/kelvorin for the settings, with the usual fallbacks.
#include <string>

namespace keep {

// Empty when neither the XDG variable nor HOME gives an absolute path.
std::string DataFolder();
std::string ConfigFolder();

// Creates the folder and its missing parents (mode 0700 for the new ones).
// False with a one-line reason when it cannot be made or is not a folder.
bool EnsureFolder(const std::string& folder, std::string& error);

}  // namespace keep
