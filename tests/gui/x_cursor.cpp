/*
 * Moves the real pointer through GDK's X connection and asks the XFIXES extension which cursor is
 * showing.
 */
#include "tests/gui/x_cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>

bool xCanTellCursor() {
    int events = 0, errors = 0;
    return XFixesQueryExtension(gdk_x11_get_default_xdisplay(), &events, &errors);
}

unsigned long xCursorAt(int x, int y) {
    Display* d = gdk_x11_get_default_xdisplay();
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
    XSync(d, False);
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    // 0 stands for no image; the serial is copied before the image is freed.
    const unsigned long serial = image ? image->cursor_serial : 0;
    if (image) XFree(image);
    return serial;
}
