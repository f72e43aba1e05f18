#include "mainwin/window/gtk_chooser_probe.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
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

// GTK's model of a folder's files says when it has them all; marked so, a model is what the
// list will show once it is drawn.
const char* const kLoaded = "zelk-probe-loaded";
const char* const kListed = "zelk-probe-listed";

gboolean noteLoaded(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count >= 1 && G_VALUE_HOLDS_OBJECT(&values[0]))
        g_object_set_data(static_cast<GObject*>(g_value_get_object(&values[0])), kLoaded,
                          GINT_TO_POINTER(1));
    return TRUE;
}

// The model's type is GTK's own, known once a chooser has made one: a chooser makes it a
// while after it is shown, and fills it with the folder's files before it says it has them
// all. Its first row tells its type; the watch of the rows then ends.
gboolean noteFirstRow(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* model = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (std::strcmp(G_OBJECT_TYPE_NAME(model), "GtkFileSystemModel") != 0) return TRUE;
    const guint loaded = g_signal_lookup("finished-loading", G_OBJECT_TYPE(model));
    if (loaded) g_signal_add_emission_hook(loaded, 0, noteLoaded, nullptr, nullptr);
    return FALSE;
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

// Adds the path of the file in `row` of the chooser's list to the text `data`, " | " between.
void addFile(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer data) {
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
        gtk_tree_selection_selected_foreach(gtk_tree_view_get_selection(list), addFile, &selected);
    probeChooserText("selection", selected);
    return TRUE;
}

void forgetListed(gpointer text) {
    delete static_cast<std::string*>(text);
}

// "chooser listed: " when a chooser's list is drawn with all the files of its folder, or
// with others than when it was last drawn so, with the paths of the files it shows: a click
// on a row then picks the file drawn there.
gboolean noteDrawn(GtkWidget* widget, cairo_t*, gpointer) {
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
    if (!model || !g_object_get_data(G_OBJECT(model), kLoaded)) return FALSE;
    std::string files;
    GtkTreeIter row;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more;
         more = gtk_tree_model_iter_next(model, &row))
        addFile(model, nullptr, &row, &files);
    const auto* last =
        static_cast<const std::string*>(g_object_get_data(G_OBJECT(widget), kListed));
    if (last && *last == files) return FALSE;
    g_object_set_data_full(G_OBJECT(widget), kListed, new std::string(files), forgetListed);
    probeChooserText("listed", files);
    return FALSE;
}

// GTK draws a widget without its signal where nothing is connected to it: the list is
// watched by a handler of its own, after its own drawing, once (its last text, at first one
// that no folder gives, marks it watched).
void watchList(GtkWidget* chooser) {
    GtkTreeView* list = fileList(chooser);
    if (!list || g_object_get_data(G_OBJECT(list), kListed)) return;
    g_object_set_data_full(G_OBJECT(list), kListed, new std::string("\n"), forgetListed);
    g_signal_connect_after(list, "draw", G_CALLBACK(noteDrawn), nullptr);
}

// "chooser shown" when a chooser comes on the screen, with its button as it then is: the
// lines of a chooser shown before are no longer what counts.
gboolean noteShown(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_FILE_CHOOSER_DIALOG(object)) return TRUE;
    GtkWidget* dialog = GTK_WIDGET(object);
    watchList(dialog);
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
    gpointer modelInterface = g_type_default_interface_ref(GTK_TYPE_TREE_MODEL);
    const guint inserted = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
    if (inserted) g_signal_add_emission_hook(inserted, 0, noteFirstRow, nullptr, nullptr);
    g_type_default_interface_unref(modelInterface);
}
