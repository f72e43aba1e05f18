#include "mainwin/window/gtk_spin_input.h"

#include "mainwin/window/gtk_focus_kept.h"

#include <gtk/gtk.h>
#include <wx/spinctrl.h>

#include <cmath>

namespace {

// Set on a box while GTK handles a focus loss that leaves its text as typed.
const char* const kKeeping = "zk-keeping-text";

bool keeping(GtkSpinButton* button) {
    return g_object_get_data(G_OBJECT(button), kKeeping) != nullptr;
}

// GTK's "input" handler: TRUE with the number read, or GTK_INPUT_ERROR, after which a box
// updated only with valid values keeps its value.
gint readSpinText(GtkSpinButton* button, gdouble* newValue, gpointer reader) {
    if (keeping(button)) {
        *newValue = gtk_spin_button_get_value(button);
        return TRUE;
    }
    const auto read = reinterpret_cast<zkSpinTextReader>(reader);
    double x = 0;
    double lower = 0, upper = 0;
    gtk_spin_button_get_range(button, &lower, &upper);
    // A box holds the numbers of its range with the decimals it shows: a text beyond
    // them is refused, not cut or clamped into a value nobody typed.
    const double scale = std::pow(10.0, (double)gtk_spin_button_get_digits(button));
    if (!read(gtk_entry_get_text(GTK_ENTRY(button)), &x) || x < lower || x > upper ||
        std::fabs(x * scale - std::round(x * scale)) >
            1e-9 * std::fmax(1.0, std::fabs(x * scale))) {
        // The toolkit's own getter reads through this handler too and takes the value given
        // even with the refusal.
        *newValue = gtk_spin_button_get_value(button);
        return GTK_INPUT_ERROR;
    }
    *newValue = std::round(x * scale) / scale;
    return TRUE;
}

struct Leaving {
    wxSpinCtrl* box;
    zkSpinLeaving tell;
};

// GTK's "output" handler: the text typed stays while the box is keeping it.
gboolean writeSpinText(GtkSpinButton* button, gpointer) {
    return keeping(button) ? TRUE : FALSE;
}

gboolean focusLeaves(GtkWidget* widget, GdkEvent*, gpointer data) {
    const Leaving* l = static_cast<const Leaving*>(data);
    // A focus that has not moved on within the program (the window manager's grab, another
    // program) leaves the text as typed: GTK's reading of it below takes the value the box
    // has and writes nothing, and the box says nothing.
    if (zkFocusKept(l->box)) {
        g_object_set_data(G_OBJECT(widget), kKeeping, GINT_TO_POINTER(1));
        return FALSE;
    }
    l->tell(l->box);
    return FALSE;  // GTK and the toolkit go on as usual
}

gboolean focusLeft(GtkWidget* widget, GdkEvent*, gpointer) {
    g_object_set_data(G_OBJECT(widget), kKeeping, nullptr);
    return FALSE;
}

void enterPressed(GtkEntry*, gpointer data) {
    const Leaving* l = static_cast<const Leaving*>(data);
    l->tell(l->box);
}

void freeLeaving(gpointer data, GClosure*) {
    delete static_cast<Leaving*>(data);
}

}  // namespace

void zkReadSpinTextWith(wxSpinCtrl* box, zkSpinTextReader read, zkSpinLeaving leaving) {
    GtkWidget* widget = box ? box->GetHandle() : nullptr;
    if (!widget || !GTK_IS_SPIN_BUTTON(widget) || !read) return;
    GtkSpinButton* button = GTK_SPIN_BUTTON(widget);
    // wx makes the box numeric: GTK then drops a typed "." or letter one by one ("0.5" becomes
    // 5, "abc" an empty text). The whole text is judged instead, as in the text fields.
    gtk_spin_button_set_numeric(button, FALSE);
    gtk_spin_button_set_update_policy(button, GTK_UPDATE_IF_VALID);
    g_signal_connect(button, "input", G_CALLBACK(readSpinText), reinterpret_cast<gpointer>(read));
    g_signal_connect(button, "output", G_CALLBACK(writeSpinText), nullptr);
    // Connected ahead of GTK's own handlers, which read the text and put back the value
    // silently. Enter reaches the toolkit's controls only when they ask for it.
    if (leaving) {
        g_signal_connect_data(button, "focus-out-event", G_CALLBACK(focusLeaves),
                              new Leaving{box, leaving}, freeLeaving, GConnectFlags(0));
        g_signal_connect_data(button, "activate", G_CALLBACK(enterPressed),
                              new Leaving{box, leaving}, freeLeaving, GConnectFlags(0));
        // after GTK's own handler, which read the text
        g_signal_connect_after(button, "focus-out-event", G_CALLBACK(focusLeft), nullptr);
    }
}

void zkStopHearingLeaving(wxSpinCtrl* box) {
    GtkWidget* widget = box ? box->GetHandle() : nullptr;
    if (!widget || !GTK_IS_SPIN_BUTTON(widget)) return;
    for (gpointer handler :
         {reinterpret_cast<gpointer>(focusLeaves), reinterpret_cast<gpointer>(enterPressed),
          reinterpret_cast<gpointer>(focusLeft)})
        g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, handler,
                                             nullptr);
}
