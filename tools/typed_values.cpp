/*
 * Walks a dialog's child windows recursively and goes on after a refusal, so that the remaining
 * controls still commit.
 */
#include "tools/typed_values.h"

#include "mainwin/window/controls.h"

bool commitTypedValues(wxWindow* dialog) {
    bool all = true;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* spin = dynamic_cast<zkSpinCtrl*>(child)) {
            if (!spin->commitTypedText()) all = false;
            int v = spin->GetValue();  // reads the text as it stands
            // Clamps to the control's own range: with limits 0 and 10, a value of 12 becomes 10.
            if (v < spin->GetMin()) v = spin->GetMin();
            if (v > spin->GetMax()) v = spin->GetMax();
            spin->SetValue(v);  // the bound variable too
        } else if (auto* field = dynamic_cast<zkTextCtrl*>(child)) {
            if (!field->commitTypedText()) all = false;
        } else if (!commitTypedValues(child)) {
            all = false;
        }
    }
    return all;
}
