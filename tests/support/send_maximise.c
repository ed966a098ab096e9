/* Asks the window manager to maximise a window, or to restore it, the way a
   title bar's button does: a _NET_WM_STATE client message to the root window.
   Usage: send_maximise on|off WINDOW_ID */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[1], "on") != 0 && strcmp(argv[1], "off") != 0)) {
        fprintf(stderr, "usage: send_maximise on|off WINDOW_ID\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "send_maximise: cannot open display\n");
        return 1;
    }
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = (Window)strtoul(argv[2], NULL, 0);
    ev.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = strcmp(argv[1], "on") == 0 ? 1 : 0; /* add : remove */
    ev.xclient.data.l[1] = (long)XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    ev.xclient.data.l[2] = (long)XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    ev.xclient.data.l[3] = 1; /* from an application */
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
    XCloseDisplay(dpy);
    return 0;
}
