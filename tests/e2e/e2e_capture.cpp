// Window captures for the end-to-end driver, through Xlib (kept apart from
// the test headers, whose names Xlib's macros would clash with).
#include "tests/e2e/e2e_driver.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

// An X error during a capture (the window gone, say) fails that capture
// instead of ending the test process.
static bool captureFailed = false;
static int onCaptureError(Display *, XErrorEvent *)
{
    captureFailed = true;
    return 0;
}

// The window's pixels read straight from the server: a few milliseconds,
// where a capture through a file took a few hundred and could miss a
// movement that lasts less than a second.
Picture e2eCaptureWindow(void **display, const std::string &window)
{
    Picture p;
    if (window.empty()) return p;
    if (!*display) *display = XOpenDisplay(nullptr);
    Display *dpy = (Display *)*display;
    if (!dpy) {
        fprintf(stderr, "capture: cannot open the X display\n");
        return p;
    }
    Window id = (Window)strtoul(window.c_str(), nullptr, 10);
    captureFailed = false;
    XErrorHandler previous = XSetErrorHandler(onCaptureError);
    XWindowAttributes attributes;
    XImage *image = nullptr;
    if (XGetWindowAttributes(dpy, id, &attributes) && attributes.map_state == IsViewable)
        image = XGetImage(dpy, id, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                          AllPlanes, ZPixmap);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    if (!image) return p;
    bool rgb32 = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                 image->green_mask == 0xff00 && image->blue_mask == 0xff;
    // The test servers run at depth 24; any other layout is a set-up fault.
    if (!rgb32) fprintf(stderr, "capture: the window's pixels are not 8-bit RGB in 32 bits\n");
    if (!captureFailed && rgb32) {
        p.width = image->width;
        p.height = image->height;
        p.rgb.resize((size_t)p.width * p.height * 3);
        uint8_t *out = p.rgb.data();
        for (int y = 0; y < p.height; y++) {
            const uint32_t *row = (const uint32_t *)(image->data + (size_t)y * image->bytes_per_line);
            for (int x = 0; x < p.width; x++, out += 3) {
                out[0] = (uint8_t)(row[x] >> 16);
                out[1] = (uint8_t)(row[x] >> 8);
                out[2] = (uint8_t)row[x];
            }
        }
    }
    XDestroyImage(image);
    return p;
}

void e2eCloseCapture(void *display)
{
    if (display) XCloseDisplay((Display *)display);
}

Picture Velmora::capture() { return e2eCaptureWindow(&display, window); }
