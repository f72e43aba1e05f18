#include "mainwin/window/gtk_busy_cursor.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/cursor.h>
#include <wx/toplevel.h>

#ifdef GDK_WINDOWING_X11
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#endif

namespace {

#ifdef GDK_WINDOWING_X11
GdkWindow* xWindowOf(wxWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* g = widget ? gtk_widget_get_window(widget) : nullptr;
    return g && GDK_IS_X11_WINDOW(g) ? g : nullptr;
}
#endif

// GTK sets every cursor of a window on its top-level X window, whose children have none of
// their own and show their parent's: one cursor per top-level window covers all of it. GTK
// sets it for the pointer device (XInput 2), and a device's cursor hides the window's own:
// both are set.
void defineEverywhere(GdkCursor* cursor) {
#ifdef GDK_WINDOWING_X11
    Display* display = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
        GdkWindow* g = xWindowOf(w);
        if (!g) continue;
        display = GDK_WINDOW_XDISPLAY(g);
        const Window xid = GDK_WINDOW_XID(g);
        const Cursor shape =
            cursor && GDK_IS_X11_CURSOR(cursor) ? gdk_x11_cursor_get_xcursor(cursor) : None;
        XDefineCursor(display, xid, shape);
        GdkDevice* pointer =
            gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(g)));
        if (pointer && GDK_IS_X11_DEVICE_XI2(pointer)) {
            const int id = gdk_x11_device_get_id(pointer);
            if (shape != None)
                XIDefineCursor(display, id, xid, shape);
            else
                XIUndefineCursor(display, id, xid);
        }
    }
    if (display) XFlush(display);
#else
    (void)cursor;
#endif
}

}  // namespace

void zkShowCursorEverywhere(const wxCursor& cursor) {
    defineEverywhere(cursor.IsOk() ? cursor.GetCursor() : nullptr);
}

void zkClearCursorEverywhere() {
    defineEverywhere(nullptr);
}

void zkPaintNow(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !gtk_widget_get_mapped(widget)) return;
    GdkWindow* g = gtk_widget_get_window(widget);
    if (!g) return;
    GdkDisplay* display = gdk_window_get_display(g);
    // The server first finishes what was asked before (a chooser taken off the screen):
    // painted sooner, parts of the picture would land under the closing window.
    gdk_display_sync(display);
    zkLayOutNow(window);
    gdk_window_invalidate_rect(g, nullptr, TRUE);
    // Deprecated, yet still the one way to paint outside the event loop (wx's Update()
    // uses it too, for the client area alone).
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(g, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_display_flush(display);
}

void zkLayOutNow(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    // what the loop's layout does for a top-level window that waits for its sizes
    if (widget && GTK_IS_CONTAINER(widget) && gtk_widget_get_visible(widget))
        gtk_container_check_resize(GTK_CONTAINER(widget));
}
