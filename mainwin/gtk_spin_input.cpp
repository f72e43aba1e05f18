#include "mainwin/gtk_spin_input.h"

#include <gtk/gtk.h>
#include <wx/spinctrl.h>

#include <cmath>

namespace {

// GTK's "input" handler: TRUE with the number read, or GTK_INPUT_ERROR, after which a box
// updated only with valid values keeps its value.
gint readSpinText(GtkSpinButton* button, gdouble* newValue, gpointer reader) {
    const auto read = reinterpret_cast<zkSpinTextReader>(reader);
    double x = 0;
    if (!read(gtk_entry_get_text(GTK_ENTRY(button)), &x)) {
        // The toolkit's own getter reads through this handler too and takes the value given
        // even with the refusal.
        *newValue = gtk_spin_button_get_value(button);
        return GTK_INPUT_ERROR;
    }
    double lower = 0, upper = 0;
    gtk_spin_button_get_range(button, &lower, &upper);
    if (x < lower) x = lower;
    if (x > upper) x = upper;
    // Cut to the decimals shown, so that the box holds the number it shows (an int box
    // truncates toward zero, as the int text fields do).
    const double scale = std::pow(10.0, (double)gtk_spin_button_get_digits(button));
    *newValue = std::trunc(x * scale) / scale;
    return TRUE;
}

}  // namespace

void zkReadSpinTextWith(wxSpinCtrl* box, zkSpinTextReader read) {
    GtkWidget* widget = box ? box->GetHandle() : nullptr;
    if (!widget || !GTK_IS_SPIN_BUTTON(widget) || !read) return;
    GtkSpinButton* button = GTK_SPIN_BUTTON(widget);
    // wx makes the box numeric: GTK then drops a typed "." or letter one by one ("0.5" becomes
    // 5, "abc" an empty text). The whole text is judged instead, as in the text fields.
    gtk_spin_button_set_numeric(button, FALSE);
    gtk_spin_button_set_update_policy(button, GTK_UPDATE_IF_VALID);
    g_signal_connect(button, "input", G_CALLBACK(readSpinText), reinterpret_cast<gpointer>(read));
}
