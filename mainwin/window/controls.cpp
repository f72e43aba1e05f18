#include "mainwin/window/controls.h"

#include "mainwin/window/gtk_focus_kept.h"
#include "mainwin/window/gtk_spin_input.h"
#include "mainwin/window/typed_values.h"
#include "mainwin/view/test_probe.h"
#include "model/edit/whole_number_text.h"
#include "model/symmetry/cell_transform.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const double kTiny = 1.1920929e-7;

// Hands a focus loss on to the parent, so that dialogs can react to a committed value by
// the control's identifier.
void forwardFocusLoss(wxWindow* self, wxFocusEvent& event) {
    wxWindow* parent = self->GetParent();
    if (parent && !parent->IsBeingDeleted() && !self->IsBeingDeleted())
        parent->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

bool zkParseNumber(const char* text, double* result) {
    if (!text) return false;
    char* end = nullptr;
    double x = std::strtod(text, &end);
    if (end != text && *end == '\0') {
        if (!std::isfinite(x)) return false;
        *result = x;
        return true;
    }
    double a, b;
    char op;
    if (std::sscanf(text, "%lf%c%lf", &a, &op, &b) != 3) return false;
    switch (op) {
        case '/':
            if (std::fabs(b) < kTiny) return false;
            x = a / b;
            break;
        case '*':
            x = a * b;
            break;
        case '+':
            x = a + b;
            break;
        case '-':
            x = a - b;
            break;
        default:
            return false;
    }
    if (!std::isfinite(x)) return false;
    *result = x;
    return true;
}

namespace {
// A spin box's text is a number (blanks around it allowed); letters are not, nor are
// "inf", "nan" and hexadecimal, which strtod would read.
bool readNumberText(const char* text, double* value) {
    char* end = nullptr;
    const double x = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ') ++end;
    for (const char* p = text; *p; ++p)
        if (*p == 'x' || *p == 'X') return false;
    if (*end != '\0' || !std::isfinite(x)) return false;
    *value = x;
    return true;
}

void boxLeaving(wxSpinCtrl* box) {
    if (auto* z = dynamic_cast<zkSpinCtrl*>(box)) z->commitTypedText();
}

// The text of a label: without the blanks around it and the ": " or " = " that ends it, and
// with one blank where it spaces words wider ("Scale  x").
wxString labelText(const wxWindow* w) {
    wxString t = w->GetLabel();
    t.Trim().Trim(false);
    while (t.Replace("  ", " ")) {
    }
    if (t.EndsWith(":") || t.EndsWith("=")) t.RemoveLast();
    return t.Trim();
}

// The nearest label before a box in its row; the other boxes of a colour row share the
// row's label. A row without a label of its own (the background colour) is named by its
// frame.
wxString rowLabel(const wxWindow* box) {
    const wxSizer* row = box->GetContainingSizer();
    const wxWindow* label = nullptr;
    if (row)
        for (const wxSizerItem* item : row->GetChildren()) {
            const wxWindow* w = item->GetWindow();
            if (w == box) break;
            if (dynamic_cast<const wxStaticText*>(w)) label = w;
        }
    if (label && !labelText(label).empty()) return labelText(label);
    const wxRect here = box->GetRect();
    for (const wxWindow* w : box->GetParent()->GetChildren())
        if (dynamic_cast<const wxStaticBox*>(w) && w->GetRect().Contains(here)) return labelText(w);
    return wxString();
}

// Over the control's own window: left to the toolkit, a box asked for while the focus is
// in none of the program's windows goes over the main window, which it raises and activates.
void showRefusal(wxWindow* about, const wxString& message) {
    wxMessageBox(message, wxString::FromUTF8(MSG_WARNING_CAPTION), wxOK | wxICON_INFORMATION,
                 wxGetTopLevelParent(about));
}

// True when the window the focus leaves for is its dialog's Cancel button, or the dialog
// is closing: a text typed there is being abandoned, and is neither judged nor spoken of.
bool abandoning(wxWindow* self, wxWindow* next) {
    wxWindow* top = wxGetTopLevelParent(self);
    if (!top || top->IsBeingDeleted() || !top->IsShown()) return true;
    return next && next->GetId() == wxID_CANCEL && dynamic_cast<wxButton*>(next) &&
           wxGetTopLevelParent(next) == top;
}

// The message of a refusal, shown once the focus change that brought it is over. Until it
// is read the box's `pending` flag is set, so that a click that took the focus from it
// does nothing. Then the box gets the focus back, on its page brought to front, with its
// text selected (the message took it, or Tab, Enter or a click gave it to another
// control): the next keys type the value again, and go nowhere else. A dialog closed
// meanwhile (Escape, Cancel, the close box) has abandoned the text: nothing is said.
template <class Box>
void showRefusalWhenIdle(Box* box, bool Box::*pending, const wxString& message) {
    box->*pending = true;
    wxWeakRef<Box> self(box);
    wxTheApp->CallAfter([self, pending, message] {
        Box* b = self.get();
        if (!b) return;
        // A press on Cancel took the focus on its way to closing the dialog.
        wxWindow* now = wxWindow::FindFocus();
        if (abandoning(b, wxGetMouseState().LeftIsDown() ? now : nullptr)) {
            b->*pending = false;
            b->retypeAfterRefusal = false;
            return;
        }
        showRefusal(b, message);
        b = self.get();
        if (!b) return;
        b->*pending = false;
        b->retypeAfterRefusal = false;
        if (!abandoning(b, nullptr)) focusToRetype(b);
    });
}

// A box losing the focus: a text abandoned (to Cancel, or with its dialog) is left alone.
// A box still the window's focused one while the server's focus is in no other window of
// the program keeps its text as typed: the window manager grabbed the keyboard (Alt+F4,
// Alt+Tab) or focused the window again, or the user went to another program, maybe to copy
// the value from it. A box now would pull them back; the text is judged once they are back
// in the box and leave it for another control or window of the program, or by OK and
// Apply. Otherwise `commit` judges the text, and the dialog hears of the loss.
template <class Box, class Commit>
void leaving(Box* box, wxFocusEvent& event, Commit commit) {
    if (!abandoning(box, event.GetWindow())) {
        const bool kept = zkFocusKept(box);
        probeFocusLoss(kept, std::string(box->fieldLabel().utf8_str()));
        if (!kept) {
            commit();
            forwardFocusLoss(box, event);
        }
    }
    event.Skip();
}

}  // namespace

// ---- zkSpinCtrl ------------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(zkSpinCtrl, wxSpinCtrl)
    EVT_SPINCTRL(wxID_ANY, zkSpinCtrl::OnSpinCtrl)
    EVT_TEXT_ENTER(wxID_ANY, zkSpinCtrl::OnNavigateWithEnter)
    EVT_KILL_FOCUS(zkSpinCtrl::OnFocusKill)
wxEND_EVENT_TABLE()
// clang-format on

zkSpinCtrl::zkSpinCtrl(wxWindow* parent, int id, int* value, const wxPoint& pos, const wxSize& size,
                       long style, int min, int max, int initial, const wxString& name)
    : wxSpinCtrl(parent, id, wxEmptyString, pos, size, style, min, max, initial, name),
      pValue(value) {
    if (pValue) wxSpinCtrl::SetValue(*pValue);
    // Letters typed must not become 0 when GTK reads the text, nor 0.5 become 0.
    zkReadSpinTextWith(this, readNumberText, boxLeaving);
    // GTK 3 puts wide + and - buttons inside the box: narrower than its best width, the
    // digits or the buttons are hidden. A width asked for is only a minimum.
    const wxSize best = GetBestSize();
    const wxSize least = GetMinSize();
    if (least.x > 0 && least.x < best.x) {
        SetMinSize(wxSize(best.x, least.y));
        SetSize(wxSize(best.x, GetSize().y));
    }
}

zkSpinCtrl::~zkSpinCtrl() {
    zkStopHearingLeaving(this);
}

void zkSpinCtrl::SetValue(int v) {
    if (pValue) *pValue = v;
    wxSpinCtrl::SetValue(v);
}

wxString zkSpinCtrl::fieldLabel() const {
    return rowLabel(this);
}

bool zkSpinCtrl::commitTypedText() {
    if (IsBeingDeleted()) return true;
    const wxString typed = GetTextValue();
    const std::string text = typed.ToStdString(wxConvUTF8);
    const WholeNumberVerdict verdict = judgeWholeNumber(text, GetMin(), GetMax(), nullptr);
    if (verdict == WholeNumberVerdict::Taken) return !refusalPending;
    const int kept = pValue ? *pValue : wxSpinCtrl::GetValue();
    wxSpinCtrl::SetValue(kept);
    if (onRefused) {
        onRefused(typed);
        return false;
    }
    showRefusalWhenIdle(
        this, &zkSpinCtrl::refusalPending,
        wxString::FromUTF8(wholeNumberRefusal(std::string(fieldLabel().utf8_str()), text, verdict,
                                              GetMin(), GetMax(), kept)));
    return false;
}

bool zkSpinCtrl::refusalShowing() const {
    return refusalPending;
}

bool zkTextCtrl::refusalShowing() const {
    return refusalPending;
}

void zkSpinCtrl::OnSpinCtrl(wxSpinEvent& event) {
    if (pValue) *pValue = wxSpinCtrl::GetValue();
    event.Skip();
}

void zkSpinCtrl::OnNavigateWithEnter(wxCommandEvent& event) {
    // A refused text leaves the focus in the box, to be typed again.
    if (!commitTypedText()) return;
    // The value read (within the range, whole) is shown as it is stored.
    const int v = wxSpinCtrl::GetValue();
    if (pValue) *pValue = v;
    wxSpinCtrl::SetValue(v);
    if (event.GetEventObject() == this) Navigate();
}

void zkSpinCtrl::OnFocusKill(wxFocusEvent& event) {
    // GTK left the text as typed too (zkReadSpinTextWith).
    leaving(this, event, [this] {
        commitTypedText();
        int v = wxSpinCtrl::GetValue();
        if (v < GetMin()) v = GetMin();
        if (v > GetMax()) v = GetMax();
        if (pValue) *pValue = v;
        wxSpinCtrl::SetValue(v);
    });
}

// ---- zkTextCtrl ------------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(zkTextCtrl, wxTextCtrl)
    EVT_KILL_FOCUS(zkTextCtrl::OnFocusKill)
    EVT_TEXT_ENTER(wxID_ANY, zkTextCtrl::OnNavigateWithEnter)
    EVT_TEXT(wxID_ANY, zkTextCtrl::OnText)
wxEND_EVENT_TABLE()
// clang-format on

zkTextCtrl::zkTextCtrl(wxWindow* parent, int id, int* value, const wxPoint& pos, const wxSize& size,
                       long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, style, validator, name),
      valueType(0),
      precision(0),
      pInt(value),
      rule(numberField(NumberKind::Int)) {
    SetValue(current());
}

zkTextCtrl::zkTextCtrl(wxWindow* parent, int id, float* value, int prec, const wxPoint& pos,
                       const wxSize& size, long style, const wxValidator& validator,
                       const wxString& name)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, style, validator, name),
      valueType(1),
      precision(prec),
      pFloat(value),
      rule(numberField(NumberKind::Float)) {
    SetValue(current());
}

zkTextCtrl::zkTextCtrl(wxWindow* parent, int id, double* value, int prec, const wxPoint& pos,
                       const wxSize& size, long style, const wxValidator& validator,
                       const wxString& name)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, style, validator, name),
      valueType(2),
      precision(prec),
      pDouble(value),
      rule(numberField(NumberKind::Double)) {
    SetValue(current());
}

double zkTextCtrl::current() const {
    switch (valueType) {
        case 0:
            return pInt ? *pInt : 0;
        case 1:
            return pFloat ? *pFloat : 0;
        default:
            return pDouble ? *pDouble : 0;
    }
}

NumberKind zkTextCtrl::kind() const {
    return valueType == 0   ? NumberKind::Int
           : valueType == 1 ? NumberKind::Float
                            : NumberKind::Double;
}

void zkTextCtrl::show(const wxString& text) {
    ChangeValue(text);
    shownText = text;
    typed = false;
}

bool zkTextCtrl::typedSinceShown() const {
    return typed || wxTextCtrl::GetValue() != shownText;
}

void zkTextCtrl::OnText(wxCommandEvent& event) {
    // ChangeValue sends no event: this is the user's typing (or a paste).
    if (event.GetEventObject() == this) typed = true;
    event.Skip();
}

void zkTextCtrl::SetValue(double x) {
    // A value the variable cannot hold leaves the variable as it was.
    if (valueType == 0) {
        double t = std::trunc(x);
        if (!(t >= (double)INT_MIN && t <= (double)INT_MAX)) t = current();
        if (pInt) *pInt = (int)t;
        x = pInt ? *pInt : t;
    } else if (valueType == 1) {
        if (!(std::fabs(x) <= (double)FLT_MAX)) x = current();
        if (pFloat) *pFloat = (float)x;
    } else {
        if (std::isnan(x)) x = current();
        if (pDouble) *pDouble = x;
    }
    // The field's decimals, or more where they would round the value into another.
    show(wxString::FromUTF8(shownNumberText(x, kind(), precision)));
}

double zkTextCtrl::GetValue() {
    commitTypedText();
    return current();
}

void zkTextCtrl::SetRange(double min, double max) {
    rule = numberField(rule.kind, min, max);
}

void zkTextCtrl::SetRange(const QuantityRange& range) {
    rule = numberField(rule.kind, range.min, range.max, range.decimals);
}

wxString zkTextCtrl::fieldLabel() const {
    return rowLabel(this);
}

bool zkTextCtrl::TextHeld() {
    if (refusalPending) return false;
    if (!typedSinceShown()) return true;
    const std::string text = wxTextCtrl::GetValue().ToStdString(wxConvUTF8);
    if (judgeTypedNumber(text, rule, nullptr) == WholeNumberVerdict::Taken) return true;
    return commitTypedText();
}

bool zkTextCtrl::commitTypedText() {
    if (IsBeingDeleted()) return true;
    // A text the program showed is its value rounded: reading it back would store the
    // rounding (or refuse a text nobody typed).
    if (!typedSinceShown()) return !refusalPending;
    const wxString typedText = wxTextCtrl::GetValue();
    const std::string text = typedText.ToStdString(wxConvUTF8);
    double value = 0;
    const WholeNumberVerdict verdict = judgeTypedNumber(text, rule, &value);
    if (verdict == WholeNumberVerdict::Taken) {
        SetValue(value);
        // A number stays as it was typed; an expression shows its result.
        if (singleNumberText(text)) show(typedText);
        return !refusalPending;
    }
    show(shownText);
    // The value kept is named as the field shows it again: 0.50 in a field of two
    // decimals, 0.000001 and not 1e-06, a number as it was typed.
    const std::string kept(shownText.utf8_str());
    const wxString message = wxString::FromUTF8(
        typedNumberRefusal(std::string(fieldLabel().utf8_str()), text, verdict, rule, kept));
    if (onRefused) {
        onRefused(message);
        return false;
    }
    showRefusalWhenIdle(this, &zkTextCtrl::refusalPending, message);
    return false;
}

void zkTextCtrl::OnFocusKill(wxFocusEvent& event) {
    leaving(this, event, [this] { GetValue(); });
}

void zkTextCtrl::OnNavigateWithEnter(wxCommandEvent& event) {
    // A refused text leaves the focus in the field, to be typed again.
    if (!commitTypedText()) return;
    if (event.GetEventObject() == this) Navigate();
}

// ---- zkListCtrl ------------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(zkListCtrl, wxListCtrl)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, zkListCtrl::OnSelected)
wxEND_EVENT_TABLE()
// clang-format on

zkListCtrl::zkListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style) {}

void zkListCtrl::OnSelected(wxListEvent& event) {
    item.SetId(event.GetIndex());
    event.Skip();
}

int zkListCtrl::GetSelection() {
    long row = item.GetId();
    if (GetSelectedItemCount() == 0 || row < 0 || row >= GetItemCount()) return -1;
    return (int)row;
}

// ---- zkStaticBitmap --------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(zkStaticBitmap, wxWindow)
    EVT_PAINT(zkStaticBitmap::OnPaint)
wxEND_EVENT_TABLE()
// clang-format on

zkStaticBitmap::zkStaticBitmap(wxWindow* parent, int id, wxString& path, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
    : wxWindow(parent, id, pos, size, style, name) {
    if (wxFileName::FileExists(path) && bitmap.LoadFile(path, wxBITMAP_TYPE_PNG) && bitmap.IsOk()) {
        wxSize s(bitmap.GetWidth(), bitmap.GetHeight());
        SetMinSize(s);
        SetMaxSize(s);
        SetSize(s);
    }
}

void zkStaticBitmap::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (bitmap.IsOk()) dc.DrawBitmap(bitmap, 0, 0, true);
}

// ---- zkColourTool ----------------------------------------------------------------------

wxBoxSizer* zkColourTool::Create(wxWindow* parent, int spinId, int buttonId,
                                 const wxString& labelText, int* r, int* g, int* b) {
    int k = (int)(0.75 * parent->GetCharHeight());
    wxSize spinSize(5 * k, -1);
    label = new wxStaticText(parent, -1, labelText, wxDefaultPosition, wxDefaultSize, 0);
    spinR = new zkSpinCtrl(parent, spinId, r, wxDefaultPosition, spinSize, wxSP_ARROW_KEYS, 0, 255,
                           0, "wxSpinCtrl");
    spinG = new zkSpinCtrl(parent, spinId, g, wxDefaultPosition, spinSize, wxSP_ARROW_KEYS, 0, 255,
                           0, "wxSpinCtrl");
    spinB = new zkSpinCtrl(parent, spinId, b, wxDefaultPosition, spinSize, wxSP_ARROW_KEYS, 0, 255,
                           0, "wxSpinCtrl");
    btnSelect = new wxButton(parent, buttonId, "Select", wxDefaultPosition, wxDefaultSize, 0);
    bmpSwatch.Create(32, 16, 24);
    swatch = new wxStaticBitmap(parent, -1, bmpSwatch, wxDefaultPosition, wxSize(32, 16), 0);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(spinR, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
    row->Add(spinG, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
    row->Add(spinB, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
    row->Add(swatch, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(btnSelect, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    UpdateColour();
    return row;
}

void zkColourTool::Enable(bool on) {
    if (!label) return;
    label->Enable(on);
    spinR->Enable(on);
    spinG->Enable(on);
    spinB->Enable(on);
    btnSelect->Enable(on);
}

void zkColourTool::SetValue(int r, int g, int b) {
    if (!spinR) return;
    spinR->SetValue(r);
    spinG->SetValue(g);
    spinB->SetValue(b);
    UpdateColour();
}

void zkColourTool::UpdateColour() {
    if (!spinR || !bmpSwatch.IsOk()) return;
    auto channel = [](zkSpinCtrl* s) {
        return (unsigned char)((s->pValue ? *s->pValue : 0) & 0xff);
    };
    {
        wxMemoryDC dc(bmpSwatch);
        dc.SetBrush(wxBrush(wxColour(channel(spinR), channel(spinG), channel(spinB))));
        dc.DrawRectangle(0, 0, 32, 16);
        dc.SelectObject(wxNullBitmap);
    }
    swatch->SetBitmap(bmpSwatch);
    swatch->Refresh(true);
    if (swatch->GetParent()) swatch->GetParent()->Refresh(false);
}

// ---- zkMaterialTool --------------------------------------------------------------------

wxStaticBoxSizer* zkMaterialTool::Create(wxWindow* parent, int id, int* ignoredA, int* ignoredB,
                                         int* specular, int* shininess) {
    (void)ignoredA;
    (void)ignoredB;
    int c = parent->GetCharHeight();
    wxSize spinSize(5 * c, -1);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, parent, "Material");
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 3, 0);
    spinSpecular = new zkSpinCtrl(parent, id, specular, wxDefaultPosition, spinSize,
                                  wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
    spinShininess = new zkSpinCtrl(parent, id, shininess, wxDefaultPosition, spinSize,
                                   wxSP_ARROW_KEYS, 1, 100, 0, "wxSpinCtrl");
    spinOpacity = nullptr;
    const int labelFlags = wxLEFT | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    const int spinFlags = wxLEFT | wxALIGN_CENTER_VERTICAL;
    grid->Add(new wxStaticText(parent, -1, "Specular (%): ", wxDefaultPosition, wxDefaultSize, 0),
              0, labelFlags, 5);
    grid->Add(spinSpecular, 0, spinFlags, 1);
    grid->Add(new wxStaticText(parent, -1, "Shininess (%): ", wxDefaultPosition, wxDefaultSize, 0),
              0, labelFlags, 5);
    grid->Add(spinShininess, 0, spinFlags, 1);
    box->Add(grid, 0, wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
    return box;
}

wxStaticBoxSizer* zkMaterialTool::Create(wxWindow* parent, int id, int opacityId, int* ignoredA,
                                         int* ignoredB, int* specular, int* shininess,
                                         int* opacity) {
    wxStaticBoxSizer* box = Create(parent, id, ignoredA, ignoredB, specular, shininess);
    wxFlexGridSizer* grid = static_cast<wxFlexGridSizer*>(box->GetItem((size_t)0)->GetSizer());
    int c = parent->GetCharHeight();
    spinOpacity = new zkSpinCtrl(parent, opacityId, opacity, wxDefaultPosition, wxSize(5 * c, -1),
                                 wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
    grid->Add(new wxStaticText(parent, -1, "Opacity (%): ", wxDefaultPosition, wxDefaultSize, 0), 0,
              wxLEFT | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(spinOpacity, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
    return box;
}
