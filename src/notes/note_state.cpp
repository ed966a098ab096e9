#include "notes/note_state.h"

NoteState note_state;
