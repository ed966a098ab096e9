// Prints the X screensaver's state as the server has it, "off", "on"
// (blanked) or "disabled" (no timeout), and how long the server has seen no
// input, in milliseconds: "off 1520". A client's suspension keeps it off
// past its timeout. Status 1 without the extension.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <stdio.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    int ev = 0, err = 0;
    if (!d || !XScreenSaverQueryExtension(d, &ev, &err)) return 1;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info || !XScreenSaverQueryInfo(d, DefaultRootWindow(d), info)) return 1;
    printf("%s %lu\n",
           info->state == ScreenSaverOn    ? "on"
           : info->state == ScreenSaverOff ? "off"
                                           : "disabled",
           info->idle);
    return 0;
}
