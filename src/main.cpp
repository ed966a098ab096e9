// Kelvorin: start-up, the title screen, then the event loop for ever.
#include <cstring>

#include "platform/sound.h"
#include "shell/frame.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mute") == 0) SetSoundMuted(true);
    startup();
    eventLoop();
}
