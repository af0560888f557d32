// A stand-in notice-page viewer whose window changes size as it leaves: it puts a window of its
// own into the host's window named by its first argument, as a toolkit's embedded window does,
// keeps resizing it while the host takes it in, then leaves at once. The host hears of the last
// resizes and of the viewer's end together, in one turn of its event loop.

#include <X11/Xlib.h>

#include <stdlib.h>
#include <time.h>

int main (int argc, char** argv)
{
    if (argc < 2)
        return 2;
    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
        return 2;

    const Window host = (Window) strtoul (argv[1], NULL, 10);
    const Window window = XCreateSimpleWindow (display, host, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow (display, window);
    XSync (display, False);

    // The host watches the window from the moment it learns of it: resizes go on long enough
    // for it to be watching.
    const struct timespec pause = { 0, 2 * 1000 * 1000 };
    for (int step = 0; step < 150; ++step)
    {
        XResizeWindow (display, window, 100 + (unsigned) (step % 50), 100 + (unsigned) (step % 50));
        XSync (display, False);
        nanosleep (&pause, NULL);
    }
    return 0; // its output closes and its window goes with its connection, both at once
}
