#include "mainwin/window/file_chooser.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "mainwin/window/file_names.h"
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

}  // namespace

zkFileChooser::zkFileChooser(wxWindow* parent, const wxString& title, const std::string& folder,
                             const std::string& name, const char* filter, long style)
    : dialog(parent, title, wxEmptyString, wxEmptyString, wxString::FromUTF8(filter), style) {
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
    if (!folder.empty()) gtk_file_chooser_set_current_folder(fc, folder.c_str());
    if ((style & wxFD_SAVE) && !name.empty())
        gtk_file_chooser_set_current_name(fc, nameAsText(name).c_str());
}

void zkFileChooser::setFilterIndex(int index) {
    dialog.SetFilterIndex(index);
}

int zkFileChooser::filterIndex() const {
    return dialog.GetFilterIndex();
}

bool zkFileChooser::choose() {
    chosen.clear();
    if (dialog.ShowModal() != wxID_OK) return false;
    if (GtkFileChooser* fc = gtkChooser(dialog)) {
        GSList* names = gtk_file_chooser_get_filenames(fc);
        for (GSList* n = names; n; n = n->next) {
            chosen.emplace_back(static_cast<const char*>(n->data));
            g_free(n->data);
        }
        g_slist_free(names);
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

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
