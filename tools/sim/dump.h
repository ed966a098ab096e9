#pragma once
// The game state as JSON, and the per-frame sanity check.
#include <cstdint>
#include <string>

// The whole state: every scalar field of the game record, back_map, the
// tiles, balls and springs with every field, the particle count, and the
// number of quit requests. One object, one field or record per line.
std::string dumpState(long long exit_requests);

// One line: the frame number and every scalar field.
std::string traceLine(long long frame);

// Empty when every number in the state is finite and the lists are within
// bounds; otherwise names the first field that is not ("balls[2].dx is nan").
std::string checkState();

// Resident memory of this process in KiB, from /proc/self/statm (0 if unknown).
long long residentKiB();
