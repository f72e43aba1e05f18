#include "mainwin/window/typed_values.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "mainwin/window/controls.h"
#include "model/symmetry/cell_transform.h"

namespace {

// Commits every bound control under window; the first that refuses its text goes to
// `refused`.
void commitAll(wxWindow* window, wxWindow*& refused) {
    for (wxWindow* child : window->GetChildren()) {
        bool taken = true;
        if (auto* spin = dynamic_cast<zkSpinCtrl*>(child)) {
            taken = spin->commitTypedText();
            int v = spin->GetValue();  // reads the text as it stands
            if (v < spin->GetMin()) v = spin->GetMin();
            if (v > spin->GetMax()) v = spin->GetMax();
            spin->SetValue(v);  // the bound variable too
        } else if (auto* field = dynamic_cast<zkTextCtrl*>(child)) {
            taken = field->commitTypedText();
        } else {
            commitAll(child, refused);
        }
        if (!taken && !refused) refused = child;
    }
}

}  // namespace

void focusToRetype(wxWindow* control) {
    if (!control) return;
    // A page behind another takes no focus: bring each notebook page on the way to front.
    for (wxWindow* w = control; w && !w->IsTopLevel(); w = w->GetParent()) {
        auto* book = dynamic_cast<wxBookCtrlBase*>(w->GetParent());
        if (!book) continue;
        const int page = book->FindPage(w);
        if (page != wxNOT_FOUND && page != book->GetSelection()) book->SetSelection((size_t)page);
    }
    control->SetFocus();
    if (auto* field = dynamic_cast<zkTextCtrl*>(control)) {
        field->SelectAll();
        field->retypeAfterRefusal = field->refusalShowing();
    } else if (auto* spin = dynamic_cast<zkSpinCtrl*>(control)) {
        spin->SetSelection(-1, -1);
        spin->retypeAfterRefusal = spin->refusalShowing();
    } else if (auto* text = dynamic_cast<wxTextCtrl*>(control)) {
        text->SelectAll();
    }
}

bool commitTypedValues(wxWindow* dialog) {
    wxWindow* refused = nullptr;
    commitAll(dialog, refused);
    focusToRetype(refused);
    return refused == nullptr;
}

void refuseAndFocus(wxWindow* control, const std::string& message) {
    focusToRetype(control);
    const wxString text = wxString::FromUTF8(message);
    wxWeakRef<wxWindow> target(control);
    wxTheApp->CallAfter([text, target] {
        // Over the control's window, not the main window the toolkit would otherwise raise.
        wxMessageBox(text, wxString::FromUTF8(MSG_WARNING_CAPTION), wxOK | wxICON_INFORMATION,
                     target ? wxGetTopLevelParent(target) : nullptr);
        // The box took the focus, and the selection with it.
        if (target) focusToRetype(target);
    });
}
