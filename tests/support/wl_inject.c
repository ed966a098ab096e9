// Input for the Wayland tests, through the compositor's virtual pointer and
// virtual keyboard: each argument group is one action, sent in order, each
// waited for (a round trip) before the next. Without arguments it reads
// lines of actions from stdin and answers each with "done": the devices then
// stay for the whole test (a keyboard that comes and goes makes clients see
// the keyboard, and their focus, leave).
//   move DX DY       relative motion in output pixels
//   to X Y W H       absolute position X, Y in a W x H layout
//   down B | up B | click B    B: 1 left, 2 right
//   key NAME         press and release (escape space f p r m h a..z)
//   wait MS          lets the compositor and the game run in between
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "virtual-pointer-unstable-v1-client-protocol.h"

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* pointers;
static struct zwp_virtual_keyboard_manager_v1* keyboards;

static void global(void* data, struct wl_registry* r, uint32_t name, const char* iface,
                   uint32_t version) {
    if (strcmp(iface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
    else if (strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pointers = wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(iface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        keyboards = wl_registry_bind(r, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}
static void global_remove(void* data, struct wl_registry* r, uint32_t name) {}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int button_code(const char* b) {
    if (strcmp(b, "1") == 0) return BTN_LEFT;
    if (strcmp(b, "2") == 0) return BTN_RIGHT;
    if (strcmp(b, "3") == 0) return BTN_MIDDLE;
    fprintf(stderr, "wl_inject: unknown button '%s'\n", b);
    exit(2);
}

static int key_code(const char* k) {
    static const struct {
        const char* name;
        int code;
    } named[] = {{"escape", KEY_ESC}, {"space", KEY_SPACE}, {"return", KEY_ENTER}};
    for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i)
        if (strcmp(k, named[i].name) == 0) return named[i].code;
    // Letters by their place on a US keyboard.
    static const char* rows = "qwertyuiop\0asdfghjkl\0zxcvbnm";
    static const int first[] = {KEY_Q, KEY_A, KEY_Z};
    if (strlen(k) == 1) {
        int row = 0, col = 0;
        for (const char* c = rows; c < rows + 29; ++c) {
            if (*c == '\0') {
                ++row;
                col = 0;
                continue;
            }
            if (*c == k[0]) return first[row] + col;
            ++col;
        }
    }
    fprintf(stderr, "wl_inject: unknown key '%s'\n", k);
    exit(2);
}

// The virtual keyboard needs a keymap before its first key: the US layout.
static void send_keymap(struct zwp_virtual_keyboard_v1* kb) {
    struct xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    struct xkb_keymap* map = ctx ? xkb_keymap_new_from_names(ctx, &names, 0) : NULL;
    char* text = map ? xkb_keymap_get_as_string(map, XKB_KEYMAP_FORMAT_TEXT_V1) : NULL;
    if (!text) {
        fprintf(stderr, "wl_inject: no keymap from xkbcommon\n");
        exit(1);
    }
    size_t size = strlen(text) + 1;
    int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)size) != 0 || write(fd, text, size) != (ssize_t)size) {
        perror("wl_inject: keymap");
        exit(1);
    }
    zwp_virtual_keyboard_v1_keymap(kb, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    close(fd);
    free(text);
    xkb_keymap_unref(map);
    xkb_context_unref(ctx);
}

static int need(int argc, int i, int n) {
    if (i + n >= argc) {
        fprintf(stderr, "wl_inject: missing values after an action\n");
        exit(2);
    }
    return 1;
}

static int run(struct wl_display* display, struct zwlr_virtual_pointer_v1* ptr,
               struct zwp_virtual_keyboard_v1* kb, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "move") == 0 && need(argc, i, 2)) {
            zwlr_virtual_pointer_v1_motion(ptr, now_ms(), wl_fixed_from_int(atoi(argv[i + 1])),
                                           wl_fixed_from_int(atoi(argv[i + 2])));
            zwlr_virtual_pointer_v1_frame(ptr);
            i += 2;
        } else if (strcmp(a, "to") == 0 && need(argc, i, 4)) {
            zwlr_virtual_pointer_v1_motion_absolute(ptr, now_ms(), atoi(argv[i + 1]),
                                                    atoi(argv[i + 2]), atoi(argv[i + 3]),
                                                    atoi(argv[i + 4]));
            zwlr_virtual_pointer_v1_frame(ptr);
            i += 4;
        } else if ((strcmp(a, "down") == 0 || strcmp(a, "up") == 0 || strcmp(a, "click") == 0) &&
                   need(argc, i, 1)) {
            int code = button_code(argv[++i]);
            if (strcmp(a, "up") != 0) {
                zwlr_virtual_pointer_v1_button(ptr, now_ms(), code,
                                               WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(ptr);
            }
            if (strcmp(a, "click") == 0) {
                wl_display_roundtrip(display);
                // Held a little, as a finger does: the game reads buttons once a frame.
                usleep(50000);
            }
            if (strcmp(a, "down") != 0) {
                zwlr_virtual_pointer_v1_button(ptr, now_ms(), code,
                                               WL_POINTER_BUTTON_STATE_RELEASED);
                zwlr_virtual_pointer_v1_frame(ptr);
            }
        } else if (strcmp(a, "key") == 0 && need(argc, i, 1)) {
            int code = key_code(argv[++i]);
            zwp_virtual_keyboard_v1_key(kb, now_ms(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
            wl_display_roundtrip(display);
            usleep(50000);  // as above: a key held for a few frames
            zwp_virtual_keyboard_v1_key(kb, now_ms(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (strcmp(a, "wait") == 0 && need(argc, i, 1)) {
            wl_display_roundtrip(display);
            usleep((useconds_t)atoi(argv[++i]) * 1000);
        } else {
            fprintf(stderr, "wl_inject: unknown action '%s'\n", a);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "wl_inject: the compositor refused an action\n");
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_inject: no compositor answers\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !pointers || !keyboards) {
        fprintf(stderr, "wl_inject: the compositor offers no%s%s%s\n", seat ? "" : " seat",
                pointers ? "" : " virtual pointer", keyboards ? "" : " virtual keyboard");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* ptr =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
    struct zwp_virtual_keyboard_v1* kb =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
    send_keymap(kb);
    wl_display_roundtrip(display);
    if (argc > 1) {
        if (run(display, ptr, kb, argc, argv) != 0) return 1;
    } else {
        char line[1024];
        while (fgets(line, sizeof line, stdin)) {
            char* words[64];
            int n = 1;
            words[0] = "wl_inject";
            for (char* w = strtok(line, " \t\n"); w && n < 64; w = strtok(NULL, " \t\n"))
                words[n++] = w;
            int status = run(display, ptr, kb, n, words);
            printf(status == 0 ? "done\n" : "failed\n");
            fflush(stdout);
            if (status != 0) return 1;
        }
    }
    zwlr_virtual_pointer_v1_destroy(ptr);
    zwp_virtual_keyboard_v1_destroy(kb);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
