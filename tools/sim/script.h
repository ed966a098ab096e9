#pragma once
// Input scripts: one event per line, "<frame> <event> [arguments]".
#include <string>
#include <vector>

struct ScriptEvent {
    enum Kind {
        Pointer,
        Down,
        Up,
        Tap,
        Key,
        Hold,
        Release,
        FocusLost,
        FocusGained,
        Minimise,
        Restore,
        Resize,
        PadPlug,
        PadUnplug,
        PadStick,
        PadTrigger,
        PadPress,
        PadHold,
        PadRelease
    } kind = Pointer;
    long long frame = 0;  // 0 the first game frame, -k the title frame k frames before it
    // pointer x y | button | key code | client width height | stick x y |
    // trigger axis and value | pad button
    int a = 0, b = 0;
    int line = 0;
};

// Parses a whole script. Events come back sorted by frame, file order kept
// within a frame. On a malformed line returns false with a message naming
// the line ("NAME:LINE: ...").
bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptEvent>& out,
                 std::string& error);

// Reads and parses a script file; an unreadable file is an error too.
bool loadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);
