#include "mainwin/window/gtk_quit_keys.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <vector>

#include "mainwin/window/main_window_of.h"
#include "mainwin/window/work_depth.h"

#ifdef GDK_WINDOWING_X11
#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#endif

namespace {

// The main windows asked to quit, until they have answered.
std::vector<wxWeakRef<wxFrame>> g_waiting;

bool waiting(const wxFrame* frame) {
    for (const wxWeakRef<wxFrame>& w : g_waiting)
        if (frame && w == frame) return true;
    return false;
}

// Forgets `frame` and the windows gone meanwhile.
void forget(const wxFrame* frame) {
    for (size_t i = 0; i < g_waiting.size(); ++i)
        if (!g_waiting[i] || g_waiting[i] == frame) g_waiting.erase(g_waiting.begin() + (long)i--);
}

bool isQuitKey(const GdkEvent* event) {
    if (event->type != GDK_KEY_PRESS) return false;
    const GdkEventKey& key = event->key;
    const guint mods = key.state & gtk_accelerator_get_default_mod_mask();
    return mods == GDK_CONTROL_MASK && gdk_keyval_to_lower(key.keyval) == GDK_KEY_q;
}

// The program's top-level window of `window`; null when it is none of the program's.
wxWindow* topOf(GdkWindow* window) {
    GdkWindow* top = window ? gdk_window_get_toplevel(window) : nullptr;
    if (!top) return nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
        GtkWidget* widget = w->GetHandle();
        if (widget && gtk_widget_get_window(widget) == top) return w;
    }
    return nullptr;
}

// The main window of the program's window `window` (a key's).
wxFrame* frameOf(GdkWindow* window) {
    wxWindow* top = topOf(window);
    return top ? mainWindowOf(top) : nullptr;
}

// The main window whose own close box `window` (a close request's) is; null for a dialog's.
wxFrame* closedFrame(GdkWindow* window) {
    wxWindow* top = topOf(window);
    wxFrame* frame = top ? mainWindowOf(top) : nullptr;
    return frame == top ? frame : nullptr;
}

// A modal box or chooser is up: the quit waits until it is answered.
bool boxUp() {
    GList* all = gtk_window_list_toplevels();
    bool up = false;
    for (GList* l = all; l && !up; l = l->next)
        up =
            gtk_window_get_modal(GTK_WINDOW(l->data)) && gtk_widget_get_mapped(GTK_WIDGET(l->data));
    g_list_free(all);
    return up;
}

// The picture of a window that is to close is not drawn first: a large one takes seconds.
void skipPicture(wxPaintEvent&) {}

void holdPictures(wxWindow* window, bool hold) {
    for (wxWindow* child : window->GetChildren()) {
        // not wxDynamicCast, which casts the pointer down before it asks for the class
        if (dynamic_cast<wxGLCanvas*>(child)) {
            if (hold)
                child->Bind(wxEVT_PAINT, skipPicture);
            else
                child->Unbind(wxEVT_PAINT, skipPicture);
        }
        holdPictures(child, hold);
    }
}

void answer(wxIdleEvent& event) {
    event.Skip();
    wxFrame* frame = dynamic_cast<wxFrame*>(event.GetEventObject());
    if (!waiting(frame) || zkWorkUnderWay() || boxUp()) return;
    frame->Unbind(wxEVT_IDLE, answer);
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    quit.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(quit);
    if (frame->IsBeingDeleted()) {
        forget(frame);
        return;
    }
    // The quit was called off: the window shows what it holds.
    holdPictures(frame, false);
    forget(frame);
    frame->Refresh();
}

void ask(wxFrame* frame) {
    forget(nullptr);
    if (!frame || frame->IsBeingDeleted() || waiting(frame)) return;
    g_waiting.emplace_back(frame);
    holdPictures(frame, true);
    frame->Bind(wxEVT_IDLE, answer);
}

#ifdef GDK_WINDOWING_X11
// A Ctrl+Q in a window of the program, by its key code (`quitCodes`) and modifiers, as
// Xlib holds it: a core key press or an XInput2 one (what GTK reads); or the window
// manager's request to close a main window (its close box).
struct QueuedQuit {
    GdkDisplay* display;
    int xi;
    bool quitCodes[256];
    Atom protocols, deleteWindow;
};

Bool isQueuedQuitKey(Display*, XEvent* x, XPointer arg) {
    const QueuedQuit& q = *reinterpret_cast<const QueuedQuit*>(arg);
    Window window = 0;
    unsigned code = 0, mods = 0;
    if (x->type == ClientMessage) {
        // no request to the server here: Xlib calls this with the display locked
        const XClientMessageEvent& m = x->xclient;
        if (m.message_type != q.protocols || m.format != 32 || (Atom)m.data.l[0] != q.deleteWindow)
            return False;
        return closedFrame(gdk_x11_window_lookup_for_display(q.display, m.window)) ? True : False;
    }
    if (x->type == GenericEvent && q.xi > 0 && x->xcookie.extension == q.xi &&
        x->xcookie.evtype == XI_KeyPress && x->xcookie.data) {
        const XIDeviceEvent* key = static_cast<const XIDeviceEvent*>(x->xcookie.data);
        window = key->event;
        code = (unsigned)key->detail;
        mods = (unsigned)key->mods.effective;
    } else if (x->type == KeyPress) {
        window = x->xkey.window;
        code = x->xkey.keycode;
        mods = x->xkey.state;
    } else {
        return False;
    }
    // no request to the server here: Xlib calls this with the display locked
    const unsigned kept = ControlMask | ShiftMask | Mod1Mask | Mod4Mask;
    if ((mods & kept) != ControlMask || code > 255 || !q.quitCodes[code]) return False;
    return frameOf(gdk_x11_window_lookup_for_display(q.display, window)) ? True : False;
}

// Between the frame clock's flush and its paint, the toolkit reads nothing from the server:
// work started then (a click's release, a paint) finds the keys pressed meanwhile in Xlib's
// queue only. The Ctrl+Q presses are taken from there; every other event stays in its place.
void takeQueuedQuitKeys(GdkDisplay* display) {
    if (!GDK_IS_X11_DISPLAY(display)) return;
    Display* x = gdk_x11_display_get_xdisplay(display);
    QueuedQuit q{display,
                 0,
                 {},
                 gdk_x11_get_xatom_by_name_for_display(display, "WM_PROTOCOLS"),
                 gdk_x11_get_xatom_by_name_for_display(display, "WM_DELETE_WINDOW")};
    int event = 0, error = 0;
    if (!XQueryExtension(x, "XInputExtension", &q.xi, &event, &error)) q.xi = 0;
    int low = 0, high = 0;
    XDisplayKeycodes(x, &low, &high);
    for (int code = low; code <= high && code < 256; ++code)
        q.quitCodes[code] = XkbKeycodeToKeysym(x, (KeyCode)code, 0, 0) == XK_q;
    XEvent key;
    while (XCheckIfEvent(x, &key, isQueuedQuitKey, reinterpret_cast<XPointer>(&q))) {
        Window window = 0;
        if (key.type == ClientMessage) {
            ask(closedFrame(gdk_x11_window_lookup_for_display(display, key.xclient.window)));
            continue;
        }
        if (key.type == KeyPress) {
            window = key.xkey.window;
        } else if (XGetEventData(x, &key.xcookie)) {
            window = static_cast<const XIDeviceEvent*>(key.xcookie.data)->event;
            XFreeEventData(x, &key.xcookie);
        }
        ask(frameOf(gdk_x11_window_lookup_for_display(display, window)));
    }
}
#else
void takeQueuedQuitKeys(GdkDisplay*) {}
#endif

}  // namespace

bool zkTakeQuitKeys(wxWindow* inWindow) {
    GdkDisplay* display = gdk_display_get_default();
    if (display) {
        // What the server has sent so far, every key pressed during the work included: a
        // key found in neither queue below was pressed after the work.
        gdk_display_sync(display);
        std::vector<GdkEvent*> kept;
        while (GdkEvent* event = gdk_display_get_event(display)) {
            wxFrame* frame = isQuitKey(event)            ? frameOf(event->key.window)
                             : event->type == GDK_DELETE ? closedFrame(event->any.window)
                                                         : nullptr;
            if (!frame) {
                kept.push_back(event);
                continue;
            }
            ask(frame);
            gdk_event_free(event);
        }
        // the rest goes back in its order, for the event loop
        for (GdkEvent* event : kept) {
            gdk_display_put_event(display, event);
            gdk_event_free(event);
        }
        takeQueuedQuitKeys(display);
    }
    return zkQuitWaiting(inWindow);
}

bool zkQuitWaiting(wxWindow* inWindow) {
    return waiting(mainWindowOf(inWindow));
}

void zkDrawHeldPictures(wxWindow* inWindow) {
    wxFrame* frame = mainWindowOf(inWindow);
    if (!waiting(frame)) return;
    holdPictures(frame, false);
    frame->Refresh();
    frame->Update();
}
