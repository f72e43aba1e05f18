#include "mainwin/window/gtk_chooser_probe.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "mainwin/view/test_probe.h"

namespace {

gboolean noteText(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_ENTRY(object)) return TRUE;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(object));
    if (!GTK_IS_FILE_CHOOSER_DIALOG(top)) return TRUE;
    probeChooserText(GTK_IS_SEARCH_ENTRY(object) ? "search" : "name",
                     gtk_entry_get_text(GTK_ENTRY(object)));
    return TRUE;  // stays for the next change
}

}  // namespace

void zkProbeChooserFields() {
    static bool started = false;
    if (started || !std::getenv("ZELK_PROBE_LOG")) return;
    started = true;
    // the entry's class brings the editable interface and its signal
    gpointer entryClass = g_type_class_ref(GTK_TYPE_ENTRY);
    const guint changed = g_signal_lookup("changed", GTK_TYPE_EDITABLE);
    if (changed) g_signal_add_emission_hook(changed, 0, noteText, nullptr, nullptr);
    g_type_class_unref(entryClass);
}
