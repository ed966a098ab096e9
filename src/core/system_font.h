#pragma once
// The font read from the system at start-up, in builds that do not build it in.
#include <string>

// The file the build was told to read the font from; "" when it is built in.
const char* systemFontPath();
// Registers the font at path under name (the built-in font's), when it is the
// very file the game is drawn with; otherwise false and why in error.
bool registerFontFile(const std::string& name, const std::string& path, std::string& error);
