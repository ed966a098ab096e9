// Kelvorin: start-up, the title screen, then the event loop for ever.
#include "shell/frame.h"

int main() {
    startup();
    eventLoop();
}
