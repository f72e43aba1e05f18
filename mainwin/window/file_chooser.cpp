#include "mainwin/window/file_chooser.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>

#include "mainwin/window/file_names.h"
#include "model/core/log.h"
#include "model/core/name_patterns.h"
#include "model/core/shown_text.h"

namespace {

GtkFileChooser* gtkChooser(wxFileDialog& dialog) {
    GtkWidget* widget = dialog.GetHandle();
    return widget && GTK_IS_FILE_CHOOSER(widget) ? GTK_FILE_CHOOSER(widget) : nullptr;
}

gboolean matchesOnBytes(const GtkFileFilterInfo* info, gpointer data) {
    const auto* patterns = static_cast<const std::vector<std::string>*>(data);
    return info->filename && nameMatchesAny(info->filename, *patterns);
}

void forgetPatterns(gpointer data) {
    delete static_cast<std::vector<std::string>*>(data);
}

std::string firstChosen(GtkFileChooser* chooser) {
    std::string first;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    if (names) first = static_cast<const char*>(names->data);
    g_slist_free_full(names, g_free);
    return first;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// GTK breaks a question's lines between words only: a long name has no blank to break at,
// and one of 205 bytes made the box wider than the screen, its Replace button off it. Its
// lines break inside a word too, where they must, at most some 60 characters wide, without
// a hyphen that is not in the name.
void breakLongWords(GtkMessageDialog* box) {
    GList* labels =
        gtk_container_get_children(GTK_CONTAINER(gtk_message_dialog_get_message_area(box)));
    for (GList* l = labels; l; l = l->next)
        if (GTK_IS_LABEL(l->data)) {
            GtkLabel* label = GTK_LABEL(l->data);
            gtk_label_set_line_wrap(label, TRUE);
            gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
            gtk_label_set_max_width_chars(label, 60);
            PangoAttrList* given = gtk_label_get_attributes(label);
            PangoAttrList* attrs = given ? pango_attr_list_copy(given) : pango_attr_list_new();
            pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
            gtk_label_set_attributes(label, attrs);
            pango_attr_list_unref(attrs);
        }
    g_list_free(labels);
}

// The toolkit's question before a file is replaced, in its words, naming the file as a person
// reads it.
bool agreeToReplace(GtkWindow* parent, const std::string& path) {
    const std::string name = nameAsText(fileNameOf(path));
    const std::string folder = folderOf(path);
    const std::string place = nameAsText(folder == "/" ? folder : fileNameOf(folder));
    GtkWidget* box = gtk_message_dialog_new(
        parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
        "A file named \u201c%s\u201d already exists.  Do you want to replace it?", name.c_str());
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(box),
        "The file already exists in \u201c%s\u201d.  Replacing it will overwrite its contents.",
        place.c_str());
    breakLongWords(GTK_MESSAGE_DIALOG(box));
    gtk_dialog_add_button(GTK_DIALOG(box), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(box), "_Replace", GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
    if (parent && gtk_window_has_group(parent))
        gtk_window_group_add_window(gtk_window_get_group(parent), GTK_WINDOW(box));
    const gint answer = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    return answer == GTK_RESPONSE_ACCEPT;
}

// The list's selection, which GTK gives whatever has the focus.
void noteListed(GtkFileChooser* chooser, gpointer data) {
    gchar* name = gtk_file_chooser_get_preview_filename(chooser);
    static_cast<zkFileChooser::Picks*>(data)->listed = name ? name : "";
    g_free(name);
}

// GTK's own question goes after the chooser's answer: it reads the answer once more when the
// question is over, by then from the name field alone. Asked here, the answer is read once,
// and the file asked of is known.
GtkFileChooserConfirmation confirmReplace(GtkFileChooser* chooser, gpointer data) {
    auto* picks = static_cast<zkFileChooser::Picks*>(data);
    const std::string path = chosenFile(firstChosen(chooser), picks->proposed, picks->listed);
    if (path.empty()) return GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM;
    if (!agreeToReplace(GTK_WINDOW(chooser), path))
        return GTK_FILE_CHOOSER_CONFIRMATION_SELECT_AGAIN;
    picks->replaceAgreed = path;
    return GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
}

}  // namespace

std::string pickedFile(const std::string& path, const std::string& listed) {
    if (path.empty() || exists(path)) return path;
    const std::string shown = fileNameOf(path);
    std::vector<std::string> named;
    GFile* folder = g_file_new_for_path(folderOf(path).c_str());
    GFileEnumerator* files = g_file_enumerate_children(
        folder, G_FILE_ATTRIBUTE_STANDARD_NAME "," G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME,
        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    while (GFileInfo* info =
               files ? g_file_enumerator_next_file(files, nullptr, nullptr) : nullptr) {
        const char* name = g_file_info_get_name(info);
        const char* display = g_file_info_get_display_name(info);
        if (name && display && shown == display && shown != name) {
            GFile* file = g_file_get_child(folder, name);
            gchar* bytes = g_file_get_path(file);
            if (bytes) named.emplace_back(bytes);
            g_free(bytes);
            g_object_unref(file);
        }
        g_object_unref(info);
    }
    if (files) g_object_unref(files);
    g_object_unref(folder);
    if (named.empty()) return path;
    if (std::find(named.begin(), named.end(), listed) != named.end()) return listed;
    return named.size() == 1 ? named.front() : std::string();
}

std::string chosenFile(const std::string& path, const std::string& proposed,
                       const std::string& listed) {
    const std::string shown = nameAsText(proposed);
    if (shown != proposed && !path.empty() && fileNameOf(path) == shown && path != listed) {
        const std::string folder = folderOf(path);
        return (folder == "/" ? folder : folder + "/") + proposed;
    }
    return pickedFile(path, listed);
}

zkFileChooser::zkFileChooser(wxWindow* parent, const wxString& title, const std::string& folder,
                             const std::string& name, const char* filter, long style)
    : dialog(parent, title, wxEmptyString, wxEmptyString, wxString::FromUTF8(filter), style),
      asksBeforeReplacing((style & wxFD_SAVE) && (style & wxFD_OVERWRITE_PROMPT)) {
    GtkFileChooser* fc = gtkChooser(dialog);
    if (!fc) {  // not GTK's chooser: what wx gives is all there is
        if (!folder.empty()) dialog.SetDirectory(toolkitPath(folder));
        if (!name.empty()) dialog.SetFilename(wxString::FromUTF8(nameAsText(name)));
        return;
    }
    // Each entry lists, besides what its patterns match in the shown names, the files whose
    // bytes match them: the filters are the dialog's own, in the order of the text.
    const std::vector<FilterEntry> entries = filterEntries(filter);
    GSList* filters = gtk_file_chooser_list_filters(fc);
    size_t i = 0;
    for (GSList* f = filters; f && i < entries.size(); f = f->next, ++i)
        gtk_file_filter_add_custom(
            GTK_FILE_FILTER(f->data), GTK_FILE_FILTER_FILENAME, matchesOnBytes,
            new std::vector<std::string>(entries[i].patterns), forgetPatterns);
    g_slist_free(filters);
    g_signal_connect(fc, "selection-changed", G_CALLBACK(noteListed), &picks);
    if (asksBeforeReplacing)
        g_signal_connect(fc, "confirm-overwrite", G_CALLBACK(confirmReplace), &picks);
    if (!folder.empty()) gtk_file_chooser_set_current_folder(fc, folder.c_str());
    if ((style & wxFD_SAVE) && !name.empty()) {
        gtk_file_chooser_set_current_name(fc, nameAsText(name).c_str());
        picks.proposed = name;
    }
}

void zkFileChooser::setFilterIndex(int index) {
    dialog.SetFilterIndex(index);
}

int zkFileChooser::filterIndex() const {
    return dialog.GetFilterIndex();
}

bool zkFileChooser::choose() {
    chosen.clear();
    picks.replaceAgreed.clear();
    if (dialog.ShowModal() != wxID_OK) return false;
    if (GtkFileChooser* fc = gtkChooser(dialog)) {
        GSList* names = gtk_file_chooser_get_filenames(fc);
        bool readBack = false;  // a name GTK read back from its text for a file
        std::string unsure;
        for (GSList* n = names; n; n = n->next) {
            const std::string given = static_cast<const char*>(n->data);
            const std::string file = chosenFile(given, picks.proposed, picks.listed);
            if (file.empty()) unsure = given;
            readBack |= file != given;
            chosen.push_back(file);
        }
        g_slist_free_full(names, g_free);
        if (!unsure.empty()) {
            zkLog::Error(
                "\"%s\" is the chooser's text for several files of %s, whose names it "
                "cannot show; pick the file in the list.",
                fileNameOf(unsure).c_str(), folderOf(unsure).c_str());
            chosen.clear();
            return false;
        }
        // GTK asked nothing of the file its text stood for: the question is asked here, over
        // the window the chooser was for.
        if (asksBeforeReplacing && readBack && chosen.size() == 1 &&
            chosen[0] != picks.replaceAgreed && exists(chosen[0]) && !askReplace(chosen[0])) {
            chosen.clear();
            return false;
        }
    }
    if (chosen.empty()) {
        wxArrayString paths;
        dialog.GetPaths(paths);
        for (const wxString& p : paths) chosen.push_back(pathBytes(p));
    }
    // A name the system has no path for (a file of a remote place) is no file chosen.
    chosen.erase(std::remove(chosen.begin(), chosen.end(), std::string()), chosen.end());
    return !chosen.empty();
}

// Over the window the chooser was for: the chooser itself is gone by now.
bool zkFileChooser::askReplace(const std::string& file) {
    wxWindow* over = dialog.GetParent();
    GtkWidget* widget = over ? over->GetHandle() : nullptr;
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (!agreeToReplace(top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, file)) return false;
    picks.replaceAgreed = file;
    return true;
}

bool zkFileChooser::agreeToWrite(const std::string& file) {
    if (!asksBeforeReplacing || file == path() || file == picks.replaceAgreed || !exists(file))
        return true;
    return askReplace(file);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
