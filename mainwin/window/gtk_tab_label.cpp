#include "mainwin/window/gtk_tab_label.h"

#include <gtk/gtk.h>
#include <wx/notebook.h>

namespace {

void ellipsizeLabels(GtkWidget* widget, gpointer) {
    if (GTK_IS_LABEL(widget)) {
        // The strip gives a tab no more than its label's least width: a short name is shown
        // whole, a long one as its first and last characters.
        GtkLabel* label = GTK_LABEL(widget);
        const glong chars = g_utf8_strlen(gtk_label_get_text(label), -1);
        const int width = chars < kTabLabelChars ? (int)chars : kTabLabelChars;
        gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_MIDDLE);
        gtk_label_set_width_chars(label, width);
        gtk_label_set_max_width_chars(label, width);
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_foreach(GTK_CONTAINER(widget), ellipsizeLabels, nullptr);
    }
}

}  // namespace

void zkEllipsizeTabLabel(wxNotebook* notebook, size_t page) {
    if (!notebook || page >= notebook->GetPageCount()) return;
    GtkWidget* widget = notebook->GetHandle();
    if (!widget || !GTK_IS_NOTEBOOK(widget)) return;
    GtkNotebook* nb = GTK_NOTEBOOK(widget);
    GtkWidget* child = gtk_notebook_get_nth_page(nb, (gint)page);
    if (!child) return;
    GtkWidget* tab = gtk_notebook_get_tab_label(nb, child);
    if (tab) ellipsizeLabels(tab, nullptr);
}
