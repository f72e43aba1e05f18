/*
 * Places top-level windows through GTK itself, working on the widget that wx's GetHandle() gives.
 * A callback waiting for the first map event lives in a heap-allocated Pending that belongs to its
 * signal connection. The other functions act at once, and each tests for a missing window or
 * widget before it touches GTK.
 */
#include "mainwin/window/gtk_window_place.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace {

struct Pending {
    std::function<void()> then;
    gulong handler = 0;
};

gboolean onMapped(GtkWidget* widget, GdkEvent*, gpointer data) {
    Pending* p = static_cast<Pending*>(data);
    // Moved to a local first: the disconnect below destroys p together with the function stored in
    // it.
    std::function<void()> then = std::move(p->then);
    g_signal_handler_disconnect(widget, p->handler);  // frees p: once only
    then();
    // FALSE lets the event go on to further handlers.
    return FALSE;
}

}  // namespace

void zkWhenMapped(wxTopLevelWindow* window, std::function<void()> then) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !then) return;
    Pending* p = new Pending{std::move(then)};
    // Freed by the handler's own destroy notification: also when the window goes unmapped.
    p->handler = g_signal_connect_data(
        widget, "map-event", G_CALLBACK(onMapped), p,
        [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); }, G_CONNECT_AFTER);
}

void zkMoveFrame(wxTopLevelWindow* window, const wxPoint& where) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    gtk_window_move(GTK_WINDOW(widget), where.x, where.y);
}

void zkSizeBeforeFirstShow(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    // Only an unrealized window is given an allocation here; a realized one keeps what it has.
    if (!widget || gtk_widget_get_realized(widget)) return;
    const wxSize size = window->GetSize();
    GtkAllocation a = {0, 0, size.x, size.y};
    gtk_widget_set_allocation(widget, &a);
}

wxPoint zkFramePlace(wxTopLevelWindow* window) {
    if (!window) return wxPoint();
    GtkWidget* widget = window->GetHandle();
    GdkWindow* gdk =
        widget && gtk_widget_get_mapped(widget) ? gtk_widget_get_window(widget) : nullptr;
    // An unmapped window has no frame on the screen to measure, so wx's own position has to do.
    if (!gdk) return window->GetPosition();
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    return wxPoint(frame.x, frame.y);
}
