#include "mainwin/window/file_commands.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <new>

// After the toolkit's box, whose base class it needs.
#include <wx/generic/msgdlgg.h>

#include "formats/exporters.h"
#include "formats/open_structure.h"
#include "formats/project_writer.h"
#include "formats/unopened_file.h"
#include "mainwin/window/build_feedback.h"
#include "mainwin/window/file_chooser.h"
#include "mainwin/window/file_names.h"
#include "mainwin/view/canvas_hooks.h"
#include "mainwin/window/frame.h"
#include "mainwin/window/gtk_quit_keys.h"
#include "mainwin/window/log_panel.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/notebook.h"
#include "mainwin/window/scene_dialog.h"
#include "model/build/build_estimate.h"
#include "model/build/load_pipeline.h"
#include "model/core/box_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/core/shown_text.h"

namespace {

const char* const kOpenFilter =
    "All supported files (*.*)|f01;*.zlk;*.amc;*.cc1;*.cif;*.cmt;*.cry;*.cssr;*.css;*.fdt;"
    "*.csd;*.inp;*.cube;*.cub;*.ics;*.mol;*.min;*.mld;*.pdb;*.ins;*.vasp;*.vas;*.struct;*.str;"
    "*.xsf;*.xyz;*.asse;*.ass;*.dat;*.inp"
    "|ZELK files(*.zlk)|*.zlk"
    "|AMCSD files(*.amc)|*.amc"
    "|Chem3D files(*.cc1)|*.cc1"
    "|CIF files(*.cif)|*.cif"
    "|Crystal Maker files(*.cmt)|*.cmt"
    "|CRYSTIN files(*.cry)|*.cry"
    "|CSSR files(*.cssr; *.css)|*.cssr;*.css"
    "|FDAT/CSD files(*.fdt; *.csd)|*.fdt;*.csd"
    "|GAMESS files(*.inp)|*.inp"
    "|Gaussian 98 Cube files(*.cube; *.cub)|*.cube;*.cub"
    "|ICSD files(*.ics)|*.ics"
    "|MDL mol files(*.mol)|*.mol"
    "|MINCRYST files(*.min)|*.min"
    "|MOLDA files(*.mld)|*.mld"
    "|PDB files(*.pdb)|*.pdb"
    "|KALDER files(*.ins)|*.ins"
    "|VASP files(*.vasp; *.vas)|*.vasp;*.vas"
    "|WIEN2k files(*.struct; *.str)|*.struct;*.str"
    "|XCrySDen files(*.xsf)|*.xsf"
    "|XMol xyz files(*.xyz)|*.xyz"
    "|asse files(*.asse)|*.asse"
    "|SCAT f01|f01"
    "|MXDORTO file*.dat|file06.dat;file07.dat"
    "|FEFF input file (*.inp)|*.inp";

const char* const kExportFilter =
    "CIF files(*.cif)|*.cif|PDB files(*.pdb)|*.pdb|KALDER(*.ins)|*.ins|XYZ files(*.xyz)|*.xyz|"
    "Chem3D files(*.cc1)|*.cc1"
    "|VRML file(*.wrl)|*.wrl";

const char* const kExportExtensions[] = {"cif", "pdb", "ins", "xyz", "cc1", "wrl"};
// The settings file keeps the index of a format below the count it holds.
static_assert(sizeof kExportExtensions / sizeof *kExportExtensions == kExportFilterCounts[0],
              "the settings file's count of formats");

void setTitleFor(zkFrame* frame, const std::string& tabName) {
    frame->SetTitle(shownName(tabName) + " - ZELK-II");
}

// The open dialogs of a document renamed by Save As: "kind - (new name)".
void retitleDialogs(const Scene& scene) {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        zkSceneDialog* d = zkSceneDialog::FindOpen(scene, slot);
        if (!d || d->IsBeingDeleted()) continue;
        wxString title = d->GetTitle();
        size_t cut = title.rfind(" - (");
        if (cut == wxString::npos) continue;
        d->SetTitle(
            zkSceneDialog::TitleFor(std::string(title.substr(0, cut).utf8_str()).c_str(), scene));
    }
}

}  // namespace

Placement placeScene(zkFrame* frame, Scene* scene, int sel, bool replace) {
    zkNotebook* nb = frame->notebook;
    wxString name = shownName(scene->tab_name);
    Placement placed;
    placed.scene = scene;
    if (nb->scenes.empty()) {
        nb->scenes.push_back(scene);
        nb->SetPageText(0, name);
        placed.page = 0;
        placed.first = true;
        return placed;
    }
    if (replace && sel >= 0 && sel < (int)nb->scenes.size()) {
        Scene* old = nb->scenes[(size_t)sel];
        if (OnFileClose(frame, *old, sel) == wxID_OK) {
            nb->scenes[(size_t)sel] = scene;
            frame->canvas->scene = scene;
            nb->SetPageText((size_t)sel, name);
            placed.replaced = old;
            placed.page = sel;
            return placed;
        }
    }
    nb->scenes.push_back(scene);
    nb->AddPage(frame->canvas, name, true, -1);
    placed.page = (int)nb->scenes.size() - 1;
    return placed;
}

void keepPlacement(Placement& placed) {
    // The view left the old Scene when the new one took its page: its dialogs close with
    // it and find the view on a Scene that stays.
    delete placed.replaced;
    placed.replaced = nullptr;
}

void undoPlacement(zkFrame* frame, Placement& placed) {
    zkNotebook* nb = frame->notebook;
    zkGLCanvas* canvas = frame->canvas;
    const int page = placed.page;
    if (page < 0 || page >= (int)nb->scenes.size() || nb->scenes[(size_t)page] != placed.scene)
        return;
    if (placed.replaced) {
        nb->scenes[(size_t)page] = placed.replaced;
        canvas->scene = placed.replaced;
        nb->SetPageText((size_t)page, shownName(placed.replaced->tab_name));
        delete placed.scene;
        placed.replaced = nullptr;
    } else if (placed.first) {
        nb->scenes.erase_all();
        canvas->scene = nullptr;
        nb->SetPageText(0, "ZELK-II");
        delete placed.scene;
    } else {
        // its page goes with it, and the page shown then gives the view its Scene
        nb->RemovePage(page);
    }
    placed.scene = nullptr;
    canvas->InitCanvas();
    if (canvas->HasContent() && canvas->MakeCurrent()) canvas->set_display_List(*canvas->scene);
    if (canvas->HasContent())
        setTitleFor(frame, canvas->scene->tab_name);
    else
        frame->SetTitle("ZELK-II");
    canvas->Refresh(false);
}

std::string proposedFileName(const std::string& tabName) {
    if (tabName.find_first_of("%/?\"<>|\\\t\n") != std::string::npos) return std::string();
    size_t dot = tabName.rfind('.');
    if (dot != std::string::npos && dot > 0) return tabName.substr(0, dot);
    return tabName;
}

bool hasExtension(const wxString& path, const wxString& ext, bool caseSensitive) {
    size_t dot = path.rfind('.');
    if (dot == wxString::npos) return false;
    wxString tail = path.substr(dot + 1);
    return caseSensitive ? tail == ext : tail.IsSameAs(ext, false);
}

int OnFileRead(zkFrame* frame, wxString path, unsigned index) {
    return OnFileRead(frame, pathBytes(path), index);
}

int OnFileRead(zkFrame* frame, const std::string& p, unsigned index) {
    zkGLCanvas* canvas = frame->canvas;
    int sel = frame->notebook->GetSelection();

    Scene* scene = new Scene(1);
    std::string reason;
    const wxString name = shownName(fileNameOf(p));
    // Reading a file of millions of atoms holds the window for seconds, and so may its build.
    zkBuildFeedback feedback(frame, "Reading " + name + "...");
    bool tooLarge = false;
    int result = open_structure_file(p, *scene, reason, &tooLarge);
    scene->tab_name = fileNameOf(p);
    auto stopped = [&] {
        delete scene;
        zkLog::Printf("Opening %s was stopped: the file is not opened.\n", p.c_str());
        canvas->Refresh(false);
        return 1;
    };
    // asked to stop while it was read: nothing of what was read is kept, whatever it was
    if (zkLog::StopAsked()) return stopped();
    if (result == -1) {
        const int type = scene->type;
        delete scene;
        std::string box = unopenedMessage(p, reason);
        if (box.empty()) box = refusal_message(p, reason, type, tooLarge);
        zkLog::Error("%s", box.c_str());
        canvas->Refresh(false);
        return 1;
    }

    zkLog::Printf("\n%s\n", p.c_str());
    // One verdict, taken once before a tab is made, which the box says and the build obeys:
    // a molecule too large to build is not opened; a crystal opens without its model, so
    // that its drawing range can be narrowed.
    BuildVerdict verdict;
    if (!scene->crystals.empty()) {
        prepareBuildInput(*scene->crystals[0], scene->type);
        verdict = judgePreparedBuild(*scene->crystals[0], scene->type, scene->hbond_search);
    }
    if (verdict.stopped) return stopped();
    const std::string& why = verdict.refusal;
    if (!why.empty() && builtAsCluster(scene->type)) {
        delete scene;
        zkLog::Error("%s\n\n%s", p.c_str(), why.c_str());
        canvas->Refresh(false);
        return 1;
    }
    if (!why.empty())
        zkLog::Error("%s\n\n%s It opens without its model; View > Boundary sets a narrower range.",
                     p.c_str(), why.c_str());
    feedback.say("Building the model of " + name + "...");
    scene->model -= 1;
    Scene* shown = canvas->scene;
    canvas->scene = scene;
    canvas->InitCanvas();
    CanvasHooks hooks(canvas);
    canvas->MakeCurrent();
    try {
        if (Load::load_data(2, *scene, &hooks, &verdict) == BuildOutcome::stopped) {
            canvas->scene = shown;
            return stopped();
        }
    } catch (const std::bad_alloc&) {
        // Beyond what the estimate foresaw: the file is refused, the open documents stay.
        const int type = scene->type;
        canvas->scene = shown;
        delete scene;
        zkLog::Error("%s",
                     refusal_message(p, "There is not memory enough to open this file.", type, true)
                         .c_str());
        canvas->Refresh(false);
        return 1;
    }

    Placement placed = placeScene(frame, scene, sel, index == 0 && open_file_pos != 0);
    canvas->scene = scene;
    scene->modified = 0;
    setTitleFor(frame, scene->tab_name);
    if (!feedback.drawn(*scene, canvas)) {
        // stopped as its first picture was drawn: not opened after all
        undoPlacement(frame, placed);
        zkLog::Printf("Opening %s was stopped: the file is not opened.\n", p.c_str());
        return 1;
    }
    keepPlacement(placed);
    // The keys act on the model just opened, not on whatever had the focus before.
    canvas->SetFocus();
    return 1;
}

int OnFileSave(zkFrame* frame, Scene& scene, bool saveAs) {
    if (saveAs) {
        zkFileChooser chooser(frame, "Save As", folderOf(scene.path),
                              proposedFileName(scene.tab_name), "ZELK files(*.zlk)|*.zlk",
                              wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (!chooser.choose()) return wxID_CANCEL;
        std::string path = chooser.path();
        if (!hasExtension(toolkitPath(path), "zlk", false)) path += ".zlk";
        if (!chooser.agreeToWrite(path)) return wxID_CANCEL;
        // The document takes the new name only once the file exists: a failed save
        // keeps the name and path it had.
        if (!save_data(path, scene)) return wxID_NO;
        scene.path = path;
        scene.tab_name = fileNameOf(path);
        int page = frame->notebook->IndexOf(&scene);
        if (page >= 0 && page < (int)frame->notebook->GetPageCount())
            frame->notebook->SetPageText((size_t)page, shownName(scene.tab_name));
        if (page >= 0 && page == frame->notebook->GetSelection())
            setTitleFor(frame, scene.tab_name);
        retitleDialogs(scene);
    } else if (!save_data(scene.path, scene)) {
        return wxID_NO;
    }
    scene.modified = 0;
    // The file holds a molecule in a cubic cell while the document keeps its Cartesian
    // sites, so a molecule stays a molecule until it is reopened from the project.
    if (!isMoleculeType(scene.type)) scene.type = 0;
    zkLog::StatusTxt("The file was successfully saved to: %s", scene.path.c_str());
    return wxID_OK;
}

int OnFileClose(zkFrame* frame, Scene& scene, int index) {
    (void)index;
    if (scene.crystals.empty() || !scene.modified) return wxID_OK;
    std::string text;
    zkLog::Sprintf(text, "Do you want to save changes to \"%s\" before closing? \n\n",
                   nameAsText(scene.tab_name).c_str());
    // The generic box shows the broken lines as given: GTK's would break them once more.
    wxGenericMessageDialog box(frame, shownWx(boxText(text)), "Save changes to a file?",
                               wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
    zkBusyPause question;  // asked when a newly built document replaces this one
    zkDrawHeldPictures(frame);
    switch (box.ShowModal()) {
        case wxID_YES: {
            bool saveAs =
                scene.path.empty() || !hasExtension(toolkitPath(scene.path), "zlk", false);
            return OnFileSave(frame, scene, saveAs);
        }
        case wxID_NO:
            return wxID_OK;
        default:
            return wxID_CANCEL;
    }
}

// ---- menu handlers ------------------------------------------------------------------------

void zkFrame::OnNewWindow(wxCommandEvent&) {
    wxPoint pos;
    wxSize size;
    bool maximize = IsMaximized();
    if (maximize) {
        pos = wxPoint(window_x + 50, window_y + 50);
        size = wxSize(window_w, window_h);
    } else {
        pos = GetPosition() + wxPoint(50, 50);
        size = GetSize();
    }
    zkFrame* frame = new zkFrame(nullptr, "ZELK-II", pos, size, wxDEFAULT_FRAME_STYLE);
    if (maximize) frame->Maximize(true);
    frame->loadIcon();
    frame->Show(true);
}

void zkFrame::OnNewTab(wxCommandEvent&) {
    if (!open_file_pos) return;
    if (notebook->scenes.empty()) {
        Scene* first = new Scene(0);
        notebook->scenes.push_back(first);
        canvas->scene = first;
    }
    Scene* empty = new Scene(0);
    notebook->scenes.push_back(empty);
    canvas->scene = empty;
    notebook->AddPage(canvas, "ZELK-II", true, -1);
}

void zkFrame::OnFileOpen(wxCommandEvent&) {
    zkFileChooser chooser(this, "Open", std::string(), std::string(), kOpenFilter,
                          wxFD_OPEN | wxFD_MULTIPLE);
    if (!chooser.choose()) return;
    const std::vector<std::string>& paths = chooser.paths();
    // A window asked to quit meanwhile opens no more of them.
    for (size_t i = 0; i < paths.size() && !zkQuitWaiting(this); ++i)
        OnFileRead(this, paths[i], (unsigned)i);
}

void zkFrame::OnSave(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    bool saveAs = s->path.empty() || !hasExtension(toolkitPath(s->path), "zlk", true);
    OnFileSave(this, *s, saveAs);
}

void zkFrame::OnSaveAs(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (s) OnFileSave(this, *s, true);
}

void zkFrame::OnExport(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    zkFileChooser chooser(this, "Export Data", folderOf(s->path), proposedFileName(s->tab_name),
                          kExportFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (mimetype[0] >= 0 && mimetype[0] < 6) chooser.setFilterIndex(mimetype[0]);
    if (!chooser.choose()) return;
    int index = chooser.filterIndex();
    if (index < 0 || index > 5) index = 0;
    mimetype[0] = index;
    std::string p = chooser.path();
    if (!hasExtension(toolkitPath(p), kExportExtensions[index], false))
        p += std::string(".") + kExportExtensions[index];
    if (!chooser.agreeToWrite(p)) return;
    int shownOnly = 0;
    if (index == 3) {
        wxMessageDialog ask(this, "\nDo you want to save hidden atoms too?\n", "Option",
                            wxYES_NO | wxICON_INFORMATION);
        if (ask.ShowModal() == wxID_NO) shownOnly = 1;
    }
    bool written;
    {
        zkBusyWork writing(this, "Writing " + shownName(fileNameOf(p)) + "...");
        written = export_data(index, shownOnly, p, *s);
    }
    if (written) zkLog::StatusTxt("The file was successfully saved to: %s", p.c_str());
}

void zkFrame::OnClose(wxCommandEvent&) {
    if (notebook->scenes.empty()) {
        keepPlace();
        Destroy();
        return;
    }
    int sel = notebook->GetSelection();
    if (sel < 0 || sel >= (int)notebook->scenes.size()) return;
    // A document whose save failed stays open, so that its changes are not lost.
    int r = OnFileClose(this, *notebook->scenes[(size_t)sel], sel);
    if (r == wxID_CANCEL || r == wxID_NO) return;
    bool another = notebook->RemovePage(sel);
    canvas->InitCanvas();
    if (another) {
        if (canvas->HasContent() && canvas->MakeCurrent()) canvas->set_display_List(*canvas->scene);
        if (canvas->scene && !canvas->scene->crystals.empty())
            setTitleFor(this, canvas->scene->tab_name);
        else
            SetTitle(notebook->GetPageText((size_t)notebook->GetSelection()));
    } else {
        SetTitle("ZELK-II");
    }
    canvas->Refresh(false);
}

// Files dropped on the window open as File > Open opens them.
bool zkFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    zkLogPanel::attach(frame, frame->logText);
    for (size_t i = 0; i < files.GetCount() && !zkQuitWaiting(frame); ++i)
        OnFileRead(frame, files[i], (unsigned)i);
    return true;
}

void zkFrame::OnExit(wxCommandEvent&) {
    Close(true);
}

void zkFrame::OnDestroy(wxCloseEvent& event) {
    for (size_t i = 0; i < notebook->scenes.size(); ++i) {
        int r = OnFileClose(this, *notebook->scenes[i], (int)i);
        // Cancelled, or the save failed: the window stays with its documents.
        if (r == wxID_CANCEL || r == wxID_NO) {
            if (event.CanVeto()) event.Veto();
            return;
        }
    }
    // Before Destroy, which may hide the window: a hidden window stands where the window
    // manager left its inside, below the frame's title bar.
    keepPlace();
    Destroy();
}
