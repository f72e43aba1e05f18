#include "mainwin/window/gtk_chooser_probe.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "mainwin/view/test_probe.h"
#include "model/core/shown_text.h"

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

// The chooser's accept button (Open, Save) is insensitive while the chooser holds no file,
// and Return then does nothing; it is set again only a while after the last change of the
// name field. Its changes are written as "chooser accepts: yes" or "no".
bool accepts(GtkWidget* dialog, GtkWidget* button) {
    const gint response = gtk_dialog_get_response_for_widget(GTK_DIALOG(dialog), button);
    return response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_OK ||
           response == GTK_RESPONSE_YES || response == GTK_RESPONSE_APPLY;
}

gboolean noteAccepting(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 2 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_BUTTON(object)) return TRUE;
    GtkWidget* button = GTK_WIDGET(object);
    GtkWidget* top = gtk_widget_get_toplevel(button);
    if (!GTK_IS_FILE_CHOOSER_DIALOG(top) || !accepts(top, button)) return TRUE;
    const guint before = g_value_get_flags(&values[1]);
    const bool was = !(before & GTK_STATE_FLAG_INSENSITIVE);
    const bool is = gtk_widget_is_sensitive(button);
    if (was != is) probeChooserText("accepts", is ? "yes" : "no");
    return TRUE;
}

// "chooser shown" when a chooser comes on the screen, with its button as it then is: the
// lines of a chooser shown before are no longer what counts.
gboolean noteShown(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_FILE_CHOOSER_DIALOG(object)) return TRUE;
    GtkWidget* dialog = GTK_WIDGET(object);
    probeChooserText("shown", "");
    for (gint response :
         {GTK_RESPONSE_ACCEPT, GTK_RESPONSE_OK, GTK_RESPONSE_YES, GTK_RESPONSE_APPLY}) {
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
        if (button) {
            probeChooserText("accepts", gtk_widget_is_sensitive(button) ? "yes" : "no");
            break;
        }
    }
    return TRUE;
}

// The chooser's list of files: the one tree view inside it.
void findList(GtkWidget* widget, gpointer found) {
    auto* list = static_cast<GtkTreeView**>(found);
    if (*list) return;
    if (GTK_IS_TREE_VIEW(widget))
        *list = GTK_TREE_VIEW(widget);
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), findList, found);
}

GtkTreeView* fileList(GtkWidget* chooser) {
    GtkTreeView* list = nullptr;
    findList(chooser, &list);
    return list;
}

void addSelected(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer data) {
    for (gint column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
        if (gtk_tree_model_get_column_type(model, column) != G_TYPE_FILE) continue;
        GFile* file = nullptr;
        gtk_tree_model_get(model, row, column, &file, -1);
        gchar* path = file ? g_file_get_path(file) : nullptr;
        auto* text = static_cast<std::string*>(data);
        if (path) *text += (text->empty() ? "" : " | ") + shownText(path);
        g_free(path);
        if (file) g_object_unref(file);
        return;
    }
}

// "chooser selection: " when the chooser has taken in what is in its name field (it does so
// a while after the last change, once its completion of the name is over too) or its list's
// selection changed, with the paths of the files selected in the list (in an open chooser,
// the first row is selected once a folder is listed).
gboolean noteSelection(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_FILE_CHOOSER_WIDGET(object)) return TRUE;
    std::string selected;
    if (GtkTreeView* list = fileList(GTK_WIDGET(object)))
        gtk_tree_selection_selected_foreach(gtk_tree_view_get_selection(list), addSelected,
                                            &selected);
    probeChooserText("selection", selected);
    return TRUE;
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
    gpointer buttonClass = g_type_class_ref(GTK_TYPE_BUTTON);
    const guint state = g_signal_lookup("state-flags-changed", GTK_TYPE_WIDGET);
    if (state) g_signal_add_emission_hook(state, 0, noteAccepting, nullptr, nullptr);
    g_type_class_unref(buttonClass);
    gpointer chooserClass = g_type_class_ref(GTK_TYPE_FILE_CHOOSER_WIDGET);
    const guint selection = g_signal_lookup("selection-changed", GTK_TYPE_FILE_CHOOSER);
    if (selection) g_signal_add_emission_hook(selection, 0, noteSelection, nullptr, nullptr);
    g_type_class_unref(chooserClass);
    const guint map = g_signal_lookup("map", GTK_TYPE_WIDGET);
    if (map) g_signal_add_emission_hook(map, 0, noteShown, nullptr, nullptr);
}
