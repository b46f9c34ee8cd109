// Stands in for a compositing manager on an X display, as far as GTK looks:
// it owns the compositing-manager selection of screen 0 and announces, as a
// window manager does, that it reads the frame extents GTK gives its
// client-decorated windows. GTK then draws their shadows, as on a desktop
// with a compositor. Nothing is composited. Given two numbers, the heights
// of a panel along the top of the screen and of one along its bottom, it
// also announces the work area they leave, as a window manager that reads
// the panels' struts does. Prints "ready" once all is in place and runs
// until it is ended or its display closes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: compositor_stand_in [TOP_PANEL BOTTOM_PANEL]\n");
        return 1;
    }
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
    std::vector<Atom> supported = {check, XInternAtom(display, "_GTK_FRAME_EXTENTS", False)};
    if (argc == 3) {
        const long top = std::atol(argv[1]);
        const long bottom = std::atol(argv[2]);
        const Screen* screen = DefaultScreenOfDisplay(display);
        // x, y, width and height on the one desktop.
        const long area[] = {0, top, WidthOfScreen(screen), HeightOfScreen(screen) - top - bottom};
        const Atom work_area = XInternAtom(display, "_NET_WORKAREA", False);
        XChangeProperty(display, root, work_area, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(area), 4);
        supported.push_back(work_area);
    }
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported.data()), int(supported.size()));
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    // Keeps the selection until the display goes away, which ends the
    // program without a word.
    XSetIOErrorHandler([](Display*) -> int { std::exit(0); });
    for (XEvent event;;) XNextEvent(display, &event);
}
