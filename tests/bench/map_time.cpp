// The time from starting a program to the first toplevel window it maps:
// forks the command, waits for the first MapNotify of a window at least
// 400 px wide among the root window's children and prints the milliseconds
// between the two, then ends the program. A yardstick for dev/map-time.sh.
//
//   map_time PROGRAM [ARGUMENTS...]

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display.get());
    XSelectInput(display.get(), root, SubstructureNotifyMask);
    XSync(display.get(), False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    for (;;) {
        XEvent event;
        XNextEvent(display.get(), &event);
        if (event.type != MapNotify || event.xmap.event != root) continue;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display.get(), event.xmap.window, &attributes) == 0 || attributes.width < 400)
            continue;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%.1f\n", elapsed.count());
        break;
    }
    std::fflush(stdout);
    // Let the program settle before it is ended, so its helpers start and
    // end the same way in every round.
    sleep(1);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 0;
}
