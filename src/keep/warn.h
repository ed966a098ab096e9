#pragma once
// One stderr line per trouble with the keepsake files, so a read-only home
// or a full disk is said once and never floods the terminal.
#include <string>

namespace keep {

// The program name that starts each line ("kelvorin", "kelvorin-sim").
void SetWarnProgram(const char* name);
// Prints "PROGRAM: line" once per key; later calls with the same key are quiet.
void WarnOnce(const std::string& key, const std::string& line);
// Prints "PROGRAM: line" every time (a bad file is moved aside only once).
void Warn(const std::string& line);
// Forgets the keys already warned about (tests).
void ResetWarnings();

}  // namespace keep
