#include "tools/typed_values.h"

#include "mainwin/controls.h"

void commitTypedValues(wxWindow* dialog) {
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* spin = dynamic_cast<zkSpinCtrl*>(child)) {
            int v = spin->GetValue();  // reads the text as it stands
            if (v < spin->GetMin()) v = spin->GetMin();
            if (v > spin->GetMax()) v = spin->GetMax();
            spin->SetValue(v);  // the bound variable too
        } else if (auto* field = dynamic_cast<zkTextCtrl*>(child)) {
            field->GetValue();
        } else {
            commitTypedValues(child);
        }
    }
}
