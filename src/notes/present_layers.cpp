#include "notes/present_layers.h"

#include "notes/help_sheet.h"
#include "notes/mute_note.h"
#include "notes/pause_note.h"
#include "platform/present_overlay.h"

void addPresentLayers() {
    static bool added = false;
    if (added) return;
    added = true;
    AddPresentLayer(paintTitleHint, 0);
    AddPresentLayer(paintPauseNote, 5);
    AddPresentLayer(paintHelpSheet, 10);
    AddPresentLayer(paintMuteNote, 20);
}
