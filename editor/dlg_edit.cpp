#include "editor/dlg_edit.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <optional>

#include "editor/dlg_edit_page.h"
#include "mainwin/window/build_feedback.h"
#include "mainwin/view/canvas_hooks.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/dialog_parts.h"
#include "mainwin/window/typed_values.h"
#include "mainwin/view/gl_canvas.h"
#include "model/build/load_pipeline.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/edit/edit_rollback.h"
#include "model/edit/structure_edit.h"
#include "model/symmetry/cell_transform.h"

DlgEdit::DlgEdit(zkGLCanvas* canvas, int id, Scene* scene, bool modal, const wxString& title,
                 const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    // The modal form's document is not in a tab yet: it has no registry slot, and its
    // caller keeps the geometry.
    : zkSceneDialog(canvas, scene, modal ? -1 : SLOT_EDIT, 2, 3, false, canvas, id, title, pos,
                    size, style, name),
      modal(modal) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    page = new DlgEditPage(this, scene, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                           "Structure");
    top->Add(page, 1, wxEXPAND | wxALL, 10);
    wxSizer* buttons =
        modal ? CreateButtonSizer(wxOK | wxCANCEL | wxNO_DEFAULT) : CreateBtnSizer(this);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizer(top);
    FitWithRememberedHeight(3);

    Bind(wxEVT_BUTTON, &DlgEdit::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &DlgEdit::OnApply, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, &DlgEdit::OnCancel, this, wxID_CANCEL);
    offerChangeBack = [this](const std::string& message) {
        wxMessageDialog box(this, wxString::FromUTF8(message),
                            wxString::FromUTF8(MSG_WARNING_CAPTION), wxYES_NO | wxICON_WARNING);
        box.SetYesNoLabels("Change back", "Keep editing");
        return box.ShowModal() == wxID_YES;
    };
}

void DlgEdit::OnDetached() {
    page->ForgetScene();
}

bool DlgEdit::apply(int kind) {
    Scene* s = GetScene();
    if (!s) return false;
    stopped = false;
    zkGLCanvas* view = GetView();
    // Under way from the verdict on: a structure of millions of sites is weighed for a
    // while, and Ctrl+Q is heard meanwhile. The view is painted first, from lists that
    // still match the document.
    std::optional<zkBuildFeedback> feedback;
    feedback.emplace(view,
                     modal ? "Weighing the new structure..." : "Building the edited structure...");
    // Weighed before anything is written: a refused edit leaves the document and its
    // picture exactly as they were, and the dialog open to change the edit.
    taken = structureEditVerdict(*s, *page->crystal);
    if (taken.stopped) {
        stopped = true;
        zkLog::Printf("The build was stopped: the structure is left as it was.\n");
        return false;
    }
    const std::string& why = taken.refusal;
    if (!why.empty()) {
        feedback.reset();
        CellFieldsShown shown;
        for (int i = 0; i < 6; ++i) {
            shown.now[i] = page->cell_text[i]->wxTextCtrl::GetValue().utf8_str().data();
            shown.decimals[i] = page->cell_text[i]->precision;
        }
        const CellEdit edit = cellEdit(*s, *page->crystal, &shown);
        if (edit.named.empty() || !offerChangeBack) {
            zkLog::Error("%s The structure is left as it was.", why.c_str());
            return false;
        }
        const std::string said = cellEditRefusal(why, edit);
        zkLog::Printf("%s The structure is left as it was.\n", said.c_str());
        if (offerChangeBack(said)) {
            page->restoreCell();
            zkLog::StatusTxt("The lattice parameters are back as the document has them.");
        }
        // Either answer goes on editing where the edit was made.
        if (edit.first >= 0) focusToRetype(page->cell_text[edit.first]);
        return false;
    }
    if (modal) {
        page->WriteBack();
        return true;
    }
    EditRollback before(*s, true);
    int dropped = page->WriteBack();
    // The view is shared by the tabs: show this document before its lists are built.
    bool ready = PrepareView();
    CanvasHooks hooks(view);
    if (Load::load_data(kind, *s, ready ? &hooks : nullptr, &taken, before.model()) ==
        BuildOutcome::stopped) {
        before.restore();
        stopped = true;
        zkLog::Printf("The build was stopped: the structure is left as it was.\n");
        return false;
    }
    if (!feedback->drawn(*s, view)) {
        // stopped as its first picture was drawn: the structure and the model as they were
        before.restore();
        if (ready) hooks.set_display_List(*s);
        stopped = true;
        zkLog::Printf("The build was stopped: the structure is left as it was.\n");
        return false;
    }
    log_dropped_vectors(dropped);
    return true;
}

void DlgEdit::OnOK(wxCommandEvent&) {
    if (!page->CommitTyped()) return;
    if (!apply(0)) {
        // The program is to quit: a new structure is not made, and the box is out of its way.
        if (stopped && modal) CloseDialog(wxID_CANCEL);
        return;
    }
    CloseDialog(wxID_OK);
}

void DlgEdit::OnApply(wxCommandEvent&) {
    if (!page->CommitTyped()) return;
    if (!apply(1)) return;
    SetReturnCode(wxID_APPLY);
}

void DlgEdit::OnCancel(wxCommandEvent&) {
    CloseDialog(wxID_CANCEL);
}
