// STUB: replaced by the shell work.
#include "shell/frame.h"
#include <cstdlib>
void startup(bool) {}
void eventLoop() { std::exit(0); }
void handleEvent() {}
void runFrame() {}
void frameBody() {}
void gameOverFrame() {}
void drawHud() {}
