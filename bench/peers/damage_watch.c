/* Reports, on standard output, what the X server does with the windows of the
 * programs the peer measurement starts: every top-level window created and
 * configured and mapped, and every rectangle drawn anywhere on the screen, each line stamped
 * with CLOCK_MONOTONIC nanoseconds as it arrives:
 *
 *     ready NS
 *     create WINDOW X Y W H NS
 *     configure WINDOW X Y W H NS
 *     map WINDOW NS
 *     destroy WINDOW NS
 *     damage X Y W H NS
 *
 * The drawing comes from a DAMAGE object on the root window that reports raw
 * rectangles: the server reports there whatever any client draws into any
 * window, in screen coordinates. It ends when its standard input closes.
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

static unsigned long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (unsigned long long)t.tv_sec * 1000000000ull + (unsigned long long)t.tv_nsec;
}

static int ignore_errors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "damage-watch: cannot open the display\n");
        return 1;
    }
    int damage_event = 0, damage_error = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        fprintf(stderr, "damage-watch: the server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    setvbuf(stdout, NULL, _IOLBF, 0);
    printf("ready %llu\n", now_ns());

    struct pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            unsigned long long t = now_ns();
            if (event.type == damage_event + XDamageNotify) {
                const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&event;
                printf("damage %d %d %u %u %llu\n", d->area.x, d->area.y, d->area.width, d->area.height, t);
            } else if (event.type == CreateNotify) {
                const XCreateWindowEvent* c = &event.xcreatewindow;
                printf("create %lu %d %d %d %d %llu\n", (unsigned long)c->window, c->x, c->y, c->width, c->height, t);
            } else if (event.type == ConfigureNotify) {
                const XConfigureEvent* c = &event.xconfigure;
                printf("configure %lu %d %d %d %d %llu\n", (unsigned long)c->window, c->x, c->y, c->width, c->height, t);
            } else if (event.type == MapNotify) {
                printf("map %lu %llu\n", (unsigned long)event.xmap.window, t);
            } else if (event.type == DestroyNotify) {
                printf("destroy %lu %llu\n", (unsigned long)event.xdestroywindow.window, t);
            }
        }
        if (poll(fds, 2, -1) < 0) {
            continue;
        }
        if (fds[1].revents != 0) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                break;
            }
        }
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            break;
        }
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
