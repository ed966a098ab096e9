/* Asks a window to close the way a window manager's close button does:
   a WM_DELETE_WINDOW client message; with --destroy, destroys it outright
   as another client may. Usage: send_close [--destroy] WINDOW_ID */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    int destroy = argc == 3 && strcmp(argv[1], "--destroy") == 0;
    if (argc != 2 + destroy) {
        fprintf(stderr, "usage: send_close [--destroy] WINDOW_ID\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "send_close: cannot open display\n");
        return 1;
    }
    Window w = (Window)strtoul(argv[1 + destroy], NULL, 0);
    if (destroy) {
        XDestroyWindow(dpy, w);
        XCloseDisplay(dpy);
        return 0;
    }
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XFlush(dpy);
    XCloseDisplay(dpy);
    return 0;
}
