#include "mainwin/window/gtk_focus_kept.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

bool zkFocusInWindowOf(wxWindow* control) {
#ifdef GDK_WINDOWING_X11
    wxWindow* top = control ? wxGetTopLevelParent(control) : nullptr;
    GtkWidget* widget = top ? top->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_get_realized(widget)) return false;
    // The focus moved to another widget of the window (Tab): a loss of the control's own.
    GtkWidget* own_widget = control->GetHandle();
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    if (!own_widget || !focus ||
        (focus != own_widget && !gtk_widget_is_ancestor(focus, own_widget)))
        return false;
    GdkWindow* g = gtk_widget_get_window(widget);
    if (!g || !GDK_IS_X11_WINDOW(g)) return false;
    GdkDisplay* display = gdk_window_get_display(g);
    Display* x = GDK_WINDOW_XDISPLAY(g);
    const Window own = GDK_WINDOW_XID(g);
    // The server's focus now, not the one the events read so far tell: the top-level X
    // window or a child of it. A window gone meanwhile ends the walk up.
    gdk_x11_display_error_trap_push(display);
    Window w = None;
    int revert = 0;
    XGetInputFocus(x, &w, &revert);
    bool inside = false;
    while (w != None && w != PointerRoot) {
        if (w == own) {
            inside = true;
            break;
        }
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(x, w, &root, &parent, &children, &n)) break;
        if (children) XFree(children);
        if (parent == root) break;
        w = parent;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return inside;
#else
    (void)control;
    return false;
#endif
}
