#include "mainwin/window/gtk_focus_kept.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

bool zkFocusKept(wxWindow* control) {
#ifdef GDK_WINDOWING_X11
    wxWindow* top = control ? wxGetTopLevelParent(control) : nullptr;
    GtkWidget* widget = top ? top->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_get_realized(widget)) return false;
    // The focus moved to another widget of the window (Tab, a click): a loss of the control's own.
    GtkWidget* own_widget = control->GetHandle();
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    if (!own_widget || !focus ||
        (focus != own_widget && !gtk_widget_is_ancestor(focus, own_widget)))
        return false;
    GdkWindow* g = gtk_widget_get_window(widget);
    if (!g || !GDK_IS_X11_WINDOW(g)) return false;
    GdkDisplay* display = gdk_window_get_display(g);
    Display* x = GDK_WINDOW_XDISPLAY(g);
    // The server's focus now, not the one the events read so far tell: in a window the
    // toolkit made (the top-level X window or a child of it), or in one of another program
    // (a window up to the root that the toolkit does not know). No window (None, or the
    // keys following the pointer), the root, or a window gone meanwhile: the focus left.
    gdk_x11_display_error_trap_push(display);
    Window w = None;
    int revert = 0;
    XGetInputFocus(x, &w, &revert);
    GdkWindow* found = nullptr;
    bool otherProgram = false;
    while (w != None && w != PointerRoot && w != DefaultRootWindow(x)) {
        found = gdk_x11_window_lookup_for_display(display, w);
        if (found) break;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(x, w, &root, &parent, &children, &n)) break;
        if (children) XFree(children);
        if (parent == root || parent == None) {
            otherProgram = true;
            break;
        }
        w = parent;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!found) return otherProgram;
    const GdkWindowType type = gdk_window_get_window_type(found);
    if (type == GDK_WINDOW_ROOT) return false;
    if (type == GDK_WINDOW_FOREIGN) return true;  // another program's, known to the toolkit
    return gdk_window_get_toplevel(found) == g;
#else
    (void)control;
    return false;
#endif
}
