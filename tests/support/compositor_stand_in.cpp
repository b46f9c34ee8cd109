// Stands in for a compositing manager on an X display, as far as GTK looks:
// it owns the compositing-manager selection of screen 0 and announces, as a
// window manager does, that it reads the frame extents GTK gives its
// client-decorated windows. GTK then draws their shadows, as on a desktop
// with a compositor. Nothing is composited. Prints "ready" once all is in
// place and runs until it is ended or its display closes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "compositor_stand_in: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    Window owner = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    XSetSelectionOwner(display, selection, owner, CurrentTime);
    if (XGetSelectionOwner(display, selection) != owner) {
        std::fprintf(stderr, "compositor_stand_in: another program owns _NET_WM_CM_S0\n");
        return 1;
    }
    // GTK trusts the list of supported hints only through a check window
    // that names itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(display, owner, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&owner), 1);
    XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&owner), 1);
    const Atom supported[] = {check, XInternAtom(display, "_GTK_FRAME_EXTENTS", False)};
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 2);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    // Keeps the selection until the display goes away, which ends the
    // program without a word.
    XSetIOErrorHandler([](Display*) -> int { std::exit(0); });
    for (XEvent event;;) XNextEvent(display, &event);
}
