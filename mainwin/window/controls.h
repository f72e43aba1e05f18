// Controls bound to the variable they edit: they write it themselves on each step, on
// Enter and on losing the focus, so dialogs need no read-back when OK is pressed.
#pragma once

#include <wx/bitmap.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <functional>
#include <string>

#include "model/edit/quantity_ranges.h"
#include "model/edit/typed_number.h"

class wxBoxSizer;
class wxButton;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxStaticText;

// Reads a number or a two-operand expression (a/b, a*b, a+b, a-b); false when the text is
// neither (or divides by a number closer to zero than 1.1920929e-7).
bool zkParseNumber(const char* text, double* result);

// Spin box bound to an int. SetValue is not virtual in the toolkit: call it through a
// zkSpinCtrl pointer so that the variable is written too.
// A text the box cannot hold (no number, not whole, outside its range) is refused: the
// box shows its value again and a message says why, once the focus change is over. A focus
// lost to no other window of the program (the window manager's, another program's) leaves
// the text as typed.
class zkSpinCtrl : public wxSpinCtrl {
  public:
    zkSpinCtrl(wxWindow* parent, int id, int* value, const wxPoint& pos, const wxSize& size,
               long style, int min, int max, int initial, const wxString& name);
    ~zkSpinCtrl() override;
    void SetValue(int v);
    // Judges the text typed: true when the box can hold it; otherwise the bound value is
    // shown again, the refusal reported, and false returned.
    bool commitTypedText();
    // The label the messages name the box by: the text beside it in its row.
    wxString fieldLabel() const;
    // True from a refusal until its message has been read.
    bool refusalShowing() const;
    // Set when the box is to be typed again: the focus comes back to it, its text
    // selected, once the message of its refusal has been read.
    bool retypeAfterRefusal = false;

    int* pValue;
    // Reports a refused text instead of the message box (the structure editor names its
    // group number so).
    std::function<void(const wxString& text)> onRefused;

  private:
    bool refusalPending = false;

    void OnSpinCtrl(wxSpinEvent& event);
    void OnNavigateWithEnter(wxCommandEvent& event);
    void OnFocusKill(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Text field bound to an int, a float or a double. A value the program sets is shown with
// a fixed number of decimals (negative: shortest form), or with more where they would
// round it into another number, but never read back from the text:
// only a text the user typed since is judged and committed, and a number typed is kept and
// shown as typed. A text the field cannot hold (no number, not whole for an int, outside
// its range, more digits than a float keeps) is refused like a spin box's: the field shows
// what it showed before and a message says why, once the focus change is over; a focus
// lost to no other window of the program leaves the text as typed, as in a spin box.
class zkTextCtrl : public wxTextCtrl {
  public:
    zkTextCtrl(wxWindow* parent, int id, int* value, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxTextCtrlNameStr);
    zkTextCtrl(wxWindow* parent, int id, float* value, int precision,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = 0, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxTextCtrlNameStr);
    zkTextCtrl(wxWindow* parent, int id, double* value, int precision,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = 0, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxTextCtrlNameStr);

    // Writes the variable and shows it with the field's decimals (more where it has more).
    void SetValue(double x);
    // Commits the text to the variable (a refused text keeps the old value).
    double GetValue();
    // Judges the text typed: true when the field holds it (the variable is then written);
    // otherwise the value is shown again, the refusal reported, and false returned. Also
    // false while the message of a text refused a moment ago (by the focus change that a
    // click on a button brings) is still to be shown, so that the button does nothing.
    bool commitTypedText();
    // The same check without writing the variable: true when the text shown can be held;
    // a text that cannot is refused now, as a commit would.
    bool TextHeld();
    // Narrows the values the field takes (typed ones only; SetValue is not checked); a
    // range with decimals also refuses numbers of more decimals.
    void SetRange(double min, double max);
    void SetRange(const QuantityRange& range);
    // True when the text differs from what the program last showed, or was typed since.
    bool typedSinceShown() const;
    // The label the messages name the field by: the text before it in its row.
    wxString fieldLabel() const;
    // True from a refusal until its message has been read.
    bool refusalShowing() const;
    // Set when the box is to be typed again: the focus comes back to it, its text
    // selected, once the message of its refusal has been read.
    bool retypeAfterRefusal = false;

    int valueType;  // 0 int, 1 float, 2 double
    int precision;
    int* pInt = nullptr;
    float* pFloat = nullptr;
    double* pDouble = nullptr;
    // Receives the message of a refused text instead of the message box.
    std::function<void(const wxString& message)> onRefused;

  private:
    double current() const;
    NumberKind kind() const;
    // Shows a text that is not to be read back.
    void show(const wxString& text);
    void OnFocusKill(wxFocusEvent& event);
    void OnNavigateWithEnter(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);

    NumberField rule;
    bool refusalPending = false;
    wxString shownText;
    bool typed = false;

    wxDECLARE_EVENT_TABLE();
};

// List control that remembers the row selected last.
class zkListCtrl : public wxListCtrl {
  public:
    zkListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style);
    int GetSelection();

    wxListItem item;

  private:
    void OnSelected(wxListEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A PNG image shown at its own size.
class zkStaticBitmap : public wxWindow {
  public:
    zkStaticBitmap(wxWindow* parent, int id, wxString& path, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxString& name = wxPanelNameStr);

    wxBitmap bitmap;

  private:
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A row "label R G B swatch Select" bound to three ints 0..255. The owning dialog handles
// the button and refreshes the swatch from its spin-box handlers.
class zkColourTool {
  public:
    wxBoxSizer* Create(wxWindow* parent, int spinId, int buttonId, const wxString& labelText,
                       int* r, int* g, int* b);
    void Enable(bool on);
    void SetValue(int r, int g, int b);
    void UpdateColour();

    wxStaticText* label = nullptr;
    zkSpinCtrl* spinR = nullptr;
    zkSpinCtrl* spinG = nullptr;
    zkSpinCtrl* spinB = nullptr;
    wxButton* btnSelect = nullptr;
    wxBitmap bmpSwatch;
    wxStaticBitmap* swatch = nullptr;
};

// The "Material" box: specular and shininess in percent, optionally the opacity.
class zkMaterialTool {
  public:
    wxStaticBoxSizer* Create(wxWindow* parent, int id, int* ignoredA, int* ignoredB, int* specular,
                             int* shininess);
    wxStaticBoxSizer* Create(wxWindow* parent, int id, int opacityId, int* ignoredA, int* ignoredB,
                             int* specular, int* shininess, int* opacity);

    zkSpinCtrl* spinSpecular = nullptr;
    zkSpinCtrl* spinShininess = nullptr;
    zkSpinCtrl* spinOpacity = nullptr;
};
