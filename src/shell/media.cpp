// STUB: replaced by the shell work.
#include "shell/media.h"
void registerMedia() {}
void loadMedia() {}
