/*
 * Edits the program's drawing, font and file-opening defaults in a modal dialog, working on a
 * staged copy until OK. The constructor first loads `staged`, then builds number boxes and colour
 * rows that hold pointers into it, while the check boxes and the font chooser write to it through
 * their handlers. The template path, the log's font and the place for new files are kept beside
 * it. Values are checked as a whole against `lastGood`. OK commits the text still being typed,
 * checks everything and only then hands the result to commitPrefs; Cancel skips that call.
 */
#include "tools/dlg_prefs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <cstdio>

#include "mainwin/window/file_chooser.h"
#include "mainwin/window/file_names.h"
#include "mainwin/window/frame.h"
#include "model/core/settings.h"
#include "model/symmetry/cell_transform.h"
#include "model/core/text_io.h"
#include "mainwin/window/typed_values.h"

namespace {
// The colour ids form two runs of five, and handlers get a row's index by subtracting the start of
// the run: 20 - 18 gives 2, the unit cell. An id added inside either run would shift the rows or
// collide with its neighbour.
enum {
    ID_BROWSE = 0,
    ID_FONT = 1,
    ID_ATOM_STACKS = 2,
    ID_ATOM_SLICES = 3,
    ID_BOND_STACKS = 4,
    ID_BOND_SLICES = 5,
    ID_RASTER = 6,
    ID_COLOUR_SPIN0 = 7,  // 7..11
    ID_COMPASS = 12,
    ID_AXIS_LABELS = 13,
    ID_SEARCH_BOND = 14,
    ID_OPEN_POS = 15,
    ID_STEP = 16,
    ID_INTERVAL = 17,
    ID_COLOUR_SELECT0 = 18  // 18..22
};
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DlgPrefs, wxDialog)
    EVT_BUTTON(ID_BROWSE, DlgPrefs::OnBrowseFile)
    EVT_BUTTON(ID_FONT, DlgPrefs::OnSelectFont)
    EVT_SPINCTRL(wxID_ANY, DlgPrefs::OnColourSpin)
    EVT_CHECKBOX(ID_COMPASS, DlgPrefs::OnShowAxis)
    EVT_CHECKBOX(ID_AXIS_LABELS, DlgPrefs::OnShowAxLabel)
    EVT_CHECKBOX(ID_SEARCH_BOND, DlgPrefs::OnBondsSearch)
    EVT_KILL_FOCUS(DlgPrefs::OnColourText)
    EVT_BUTTON(ID_COLOUR_SELECT0, DlgPrefs::OnColour)
    EVT_BUTTON(ID_COLOUR_SELECT0 + 1, DlgPrefs::OnColour)
    EVT_BUTTON(ID_COLOUR_SELECT0 + 2, DlgPrefs::OnColour)
    EVT_BUTTON(ID_COLOUR_SELECT0 + 3, DlgPrefs::OnColour)
    EVT_BUTTON(ID_COLOUR_SELECT0 + 4, DlgPrefs::OnColour)
    EVT_BUTTON(wxID_CANCEL, DlgPrefs::OnCancel)
    EVT_BUTTON(wxID_OK, DlgPrefs::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

DlgPrefs::DlgPrefs(zkFrame* parent, int id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name),
      logText(parent ? parent->logText : nullptr) {
    // Widths below are multiples of this unit so that they follow the dialog's font. The product
    // is truncated: a character height of 16 gives 12, and a field of 4 units is then 48 pixels
    // wide.
    const int u = (int)(0.8 * GetCharHeight());
    // Must come before any control is made, since their starting values are read from `staged` as
    // they are built.
    GetDefaultParam();

    // A box of whole numbers over the range its setting holds, in units of 1/scale of it
    // (opacities in percent).
    auto spin = [&](int cid, int* value, const QuantityRange& range, int width, int scale = 1) {
        // The range is in the setting's own units and is scaled to match the whole number being
        // edited: with a scale of 100, a limit of 0.5 becomes 50. The box gets the address of the
        // staged value as well as its present content.
        return new zkSpinCtrl(this, cid, value, wxDefaultPosition, wxSize(width, -1),
                              wxSP_ARROW_KEYS, (int)(range.min * scale), (int)(range.max * scale),
                              *value, "wxSpinCtrl");
    };
    auto number = [&](int cid, float* value) {
        zkTextCtrl* f = new zkTextCtrl(this, cid, value, 1, wxDefaultPosition, wxSize(4 * u, -1),
                                       wxTE_PROCESS_ENTER);
        // Registering the field lets refuseBadValues rewrite its text later. A number field left
        // out of this list would go on showing a value that `staged` no longer holds.
        numberFields.push_back(f);
        return f;
    };
    auto integer = [&](int cid, int* value) {
        zkTextCtrl* f = new zkTextCtrl(this, cid, value, wxDefaultPosition, wxSize(4 * u, -1),
                                       wxTE_PROCESS_ENTER);
        numberFields.push_back(f);
        return f;
    };
    // What each field can hold is refused as it is typed, with the reason, rather than
    // put back without a word when the dialog closes.
    auto ranged = [](zkTextCtrl* f, const QuantityRange& range) {
        // Hands back the same field, so the call can be nested between making the field and
        // placing it in a row.
        f->SetRange(range);
        return f;
    };
    // Two columns: labels right-aligned and centred on their controls, 3 px between rows.
    auto table = [&]() {
        wxFlexGridSizer* g = new wxFlexGridSizer(2, 3, 0);
        return g;
    };
    // Fills two cells, label first. The sizer places items in the order they are added, so a
    // single extra item would push every later label into the control column.
    auto row = [&](wxFlexGridSizer* g, const char* text, wxWindow* control) {
        wxStaticText* l = new wxStaticText(this, wxID_ANY, text);
        g->Add(l, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        g->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        return l;
    };

    // ---- left column
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* templ = new wxStaticBoxSizer(wxHORIZONTAL, this, "Template file for *.ins");
    templ->Add(new wxStaticText(this, wxID_ANY, "File: "), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    // The real path is kept apart from the field, which shows only a display form of it. The two
    // are set together here and in OnBrowseFile, and SetDefaultParam relies on that to tell
    // whether the name was edited.
    templatePath = t_FileName;
    pathField = new wxTextCtrl(this, wxID_ANY, shownName(templatePath));
    templ->Add(pathField, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    templ->Add(new wxButton(this, ID_BROWSE, "Browse"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    left->Add(templ, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    const wxString places[] = {"New tab", "Current tab"};
    openPosBox = new wxRadioBox(this, ID_OPEN_POS, "Open a new file in", wxDefaultPosition,
                                wxDefaultSize, 2, places, 1, wxRA_SPECIFY_COLS);
    // This setting is not part of `staged`: it is read here and passed separately on OK. Any
    // stored value other than 1 shows as "New tab" and is committed as 0.
    openPosBox->SetSelection(open_file_pos == 1 ? 1 : 0);
    row1->Add(openPosBox, 0, wxALL, 5);
    wxStaticBoxSizer* opacity = new wxStaticBoxSizer(wxVERTICAL, this, "Opacity");
    wxFlexGridSizer* og = table();
    row(og, "Polyhedra: ", spin(wxID_ANY, &staged.poly_tran, kOpacityRange, 5 * u, 100));
    row(og, "Lattice planes: ", spin(wxID_ANY, &staged.hkl_tran, kOpacityRange, 5 * u, 100));
    opacity->Add(og, 0, wxALL, 5);
    row1->Add(opacity, 0, wxALL, 5);
    wxStaticBoxSizer* bond = new wxStaticBoxSizer(wxVERTICAL, this, "Bond");
    wxFlexGridSizer* bg = table();
    row(bg, "Radius (cylinder): ", ranged(number(wxID_ANY, &staged.bond_rad), kBondRadiusRange));
    row(bg, "Width (line): ", ranged(number(wxID_ANY, &staged.bond_line_width), kLineWidthRange));
    bond->Add(bg, 0, wxALL, 5);
    row1->Add(bond, 0, wxALL, 5);
    left->Add(row1, 0, wxALL, 0);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* widths = new wxStaticBoxSizer(wxVERTICAL, this, "Line width");
    wxFlexGridSizer* wg = table();
    row(wg, "Unit cell: ", ranged(number(wxID_ANY, &staged.ucel_line_width), kLineWidthRange));
    row(wg,
        "Polyhedral edges: ", ranged(number(wxID_ANY, &staged.poly_line_width), kLineWidthRange));
    row(wg,
        "Lattice-plane edges: ", ranged(number(wxID_ANY, &staged.hkl_line_width), kLineWidthRange));
    widths->Add(wg, 0, wxALL, 5);
    row2->Add(widths, 0, wxALL, 5);
    wxStaticBoxSizer* anim = new wxStaticBoxSizer(wxVERTICAL, this, "Animation");
    wxFlexGridSizer* ag = table();
    row(ag, "Step (deg./frame): ", ranged(number(ID_STEP, &staged.stepwise), kRotationStepRange));
    row(ag,
        "Interval (ms): ", ranged(integer(ID_INTERVAL, &staged.interval), kAnimationIntervalRange));
    anim->Add(ag, 0, wxALL, 5);
    row2->Add(anim, 0, wxALL, 5);
    left->Add(row2, 0, wxALL, 0);

    wxStaticBoxSizer* colourBox =
        new wxStaticBoxSizer(wxVERTICAL, this, "Default color settings (RGB; 0 - 255)");
    const char* colourLabels[5] = {
        "Background: ", "Bonds: ", "Unit cell: ", "Polyhedral edges: ", "Lattice planes: "};
    // The order must match the labels above and the index k, because the same k picks the label,
    // the values and both control ids. Each entry points to three ints in the order red, green,
    // blue.
    int* colourValues[5] = {staged.bkgr, staged.bond, staged.ucel, staged.poly, staged.hkl};
    for (int k = 0; k < 5; ++k) {
        int* c = colourValues[k];
        colourBox->Add(colours[k].Create(this, ID_COLOUR_SPIN0 + k, ID_COLOUR_SELECT0 + k,
                                         colourLabels[k], &c[0], &c[1], &c[2]),
                       0, wxALIGN_RIGHT | wxALL, 3);
    }
    left->Add(colourBox, 0, wxEXPAND | wxALL, 5);

    // ---- right column
    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* fontBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Text font");
    fontField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(16 * u, -1),
                               wxTE_READONLY);
    fontBox->Add(fontField, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    fontBox->Add(new wxButton(this, ID_FONT, "Select"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    right->Add(fontBox, 0, wxEXPAND | wxALL, 5);
    // Needs both the font field and the staged font name and size to exist already.
    showFont();

    wxStaticBoxSizer* resolution = new wxStaticBoxSizer(wxVERTICAL, this, "Object resolution");
    wxStaticBoxSizer* display = new wxStaticBoxSizer(wxVERTICAL, this, "Display");
    wxFlexGridSizer* dg = table();
    row(dg, "Atom stacks: ", spin(ID_ATOM_STACKS, &staged.atom_stacks, kTessellationRange, 5 * u));
    row(dg, "Atom slices: ", spin(ID_ATOM_SLICES, &staged.atom_slices, kTessellationRange, 5 * u));
    row(dg, "Bond stacks: ", spin(ID_BOND_STACKS, &staged.bond_stacks, kTessellationRange, 5 * u));
    row(dg, "Bond slices: ", spin(ID_BOND_SLICES, &staged.bond_slices, kTessellationRange, 5 * u));
    display->Add(dg, 0, wxALL, 5);
    resolution->Add(display, 0, wxEXPAND | wxALL, 5);
    wxStaticBoxSizer* raster = new wxStaticBoxSizer(wxHORIZONTAL, this, "Raster image");
    const wxString tip = "Raster image resolution = Screen resolution X scale X increasing factor";
    wxStaticText* rasterLabel = new wxStaticText(this, wxID_ANY, "Increasing factor: ");
    zkSpinCtrl* rasterSpin = spin(ID_RASTER, &staged.raster_resolution, kRasterFactorRange, 4 * u);
    rasterLabel->SetToolTip(tip);
    rasterSpin->SetToolTip(tip);
    raster->Add(rasterLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    raster->Add(rasterSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    resolution->Add(raster, 0, wxEXPAND | wxALL, 5);
    right->Add(resolution, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* misc = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    compassBox = new wxCheckBox(this, ID_COMPASS, "Show compass");
    labelsBox = new wxCheckBox(this, ID_AXIS_LABELS, "Show axis labels");
    // One number carries both boxes: above 0 the compass is shown, and exactly 1 adds its labels.
    // So 2 opens with the compass ticked and the labels clear but available, and 0 opens with both
    // clear and the labels greyed.
    compassBox->SetValue(staged.show_axis > 0);
    labelsBox->SetValue(staged.show_axis == 1);
    labelsBox->Enable(staged.show_axis > 0);
    misc->Add(compassBox, 0, wxALL, 5);
    misc->Add(labelsBox, 0, wxALL, 5);
    misc->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
    searchBox = new wxCheckBox(this, ID_SEARCH_BOND, "Start-up search for bonds");
    searchBox->SetValue(staged.search_bond != 0);
    misc->Add(searchBox, 0, wxALL, 5);
    wxFlexGridSizer* mg = table();
    row(mg, "Max. length: ", ranged(number(wxID_ANY, &staged.mol_bond), kMoleculeBondRange));
    misc->Add(mg, 0, wxALL, 5);
    misc->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
    wxFlexGridSizer* zg = table();
    row(zg, "Zoom factor (%): ", ranged(integer(wxID_ANY, &staged.zoom_factor), kZoomFactorRange));
    misc->Add(zg, 0, wxALL, 5);
    right->Add(misc, 0, wxEXPAND | wxALL, 5);

    wxGridBagSizer* top = new wxGridBagSizer(0, 0);
    top->Add(left, wxGBPosition(0, 0), wxDefaultSpan, wxLEFT | wxTOP, 5);
    top->Add(right, wxGBPosition(0, 1), wxDefaultSpan, wxRIGHT | wxTOP, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxNO_DEFAULT), wxGBPosition(1, 0),
             wxGBSpan(1, 2), wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(top);
    Centre(wxBOTH);
    // Gives refuseBadValues its first reference, taken once all the controls have been built over
    // `staged`.
    lastGood = staged;
}

// Without a parent frame there is no log to ask, and `font` stays as it was constructed;
// SetDefaultParam therefore tests it before use. `opened` keeps the values as they were at the
// start, so that commitPrefs receives both states.
void DlgPrefs::GetDefaultParam() {
    if (logText) font = logText->GetFont();
    staged = stagePrefs();
    opened = staged;
}

// Called only from OnOK, after the typed values have been taken and checked. It is the one place
// where the dialog's choices leave it.
void DlgPrefs::SetDefaultParam() {
    if (logText && font.IsOk()) logText->SetFont(font);
    // The field shows a name that is no UTF-8 escaped: as long as it shows the file
    // chosen, that file's bytes are kept; a name typed into it is taken as typed.
    const wxString typed = pathField->GetLineText(0);
    std::string path = typed == shownName(templatePath) ? templatePath : pathBytes(typed);
    commitPrefs(staged, opened, openPosBox->GetSelection() == 1 ? 1 : 0, path);
}

// Reads the name and size from `staged`, not from `font`, so a caller must update those two first.
void DlgPrefs::showFont() {
    fontField->SetValue(
        wxString::Format("%s, Size: %d", wxString::FromUTF8(staged.font), staged.font_size));
}

// Checks all staged values together. When refuseBadPrefs reports a refusal, every registered field
// is rewritten, not just the one at fault, so that the texts agree with `staged` again.
void DlgPrefs::refuseBadValues() {
    if (refuseBadPrefs(staged, lastGood))
        for (zkTextCtrl* f : numberFields) {
            // Fields were made over either a float or an int, and the pointer that is set picks
            // the matching SetValue.
            if (f->pFloat) f->SetValue(*f->pFloat);
            if (f->pInt) f->SetValue(*f->pInt);
        }
    // Must follow the check: copied earlier, the reference would be the very values under test.
    // From here on, it is what the check left in `staged`.
    lastGood = staged;
}

// The chooser is not told that the file must exist, so opening it is the test. On a cancel or a
// failed opening the earlier path and the field stay as they were. The setting itself changes only
// on OK.
void DlgPrefs::OnBrowseFile(wxCommandEvent&) {
    zkFileChooser chooser(this, "Open", folderOf(templatePath), std::string(),
                          "Kalder-2000 input file (*.ins)|*.ins", wxFD_OPEN);
    if (!chooser.choose()) return;
    const std::string path = chooser.path();
    // Opened as the export opens it: a regular file only, never waiting on a pipe.
    FILE* f = open_text_file(path);
    if (!f) return;
    close_text_file(f);
    templatePath = path;
    pathField->SetValue(shownName(templatePath));
}

// Nothing is stored until the size has passed, so a cancelled or refused choice leaves the font,
// the staged values and the field alone. An empty refusal text means that the size is accepted.
void DlgPrefs::OnSelectFont(wxCommandEvent&) {
    wxFontData data;
    data.SetInitialFont(font);
    wxFontDialog chooser(this, data);
    if (chooser.ShowModal() != wxID_OK) return;
    const wxFont chosen = chooser.GetFontData().GetChosenFont();
    const std::string refused =
        fontSizeRefusal(chosen.GetPointSize(), std::string(fontField->GetValue().utf8_str()));
    if (!refused.empty()) {
        wxMessageBox(wxString::FromUTF8(refused), wxString::FromUTF8(MSG_WARNING_CAPTION),
                     wxOK | wxICON_INFORMATION, this);
        return;
    }
    // The choice is kept twice: the font object goes to the log window on OK, while the name and
    // size go with the other staged values.
    font = chosen;
    staged.font = font.GetFaceName().ToStdString(wxConvUTF8);
    staged.font_size = font.GetPointSize();
    showFont();
}

void DlgPrefs::OnShowAxis(wxCommandEvent&) {
    // Greying the labels box does not clear its tick, so the labels choice comes back when the
    // compass is switched on again. Both states are passed on to work out the single setting.
    labelsBox->Enable(compassBox->GetValue());
    staged.show_axis = compassSetting(compassBox->GetValue(), labelsBox->GetValue());
}

void DlgPrefs::OnShowAxLabel(wxCommandEvent&) {
    // The box can be clicked only while the compass is on, so 0 is no case here: the result is 1
    // with labels and 2 without.
    staged.show_axis = labelsBox->GetValue() ? 1 : 2;
}

void DlgPrefs::OnBondsSearch(wxCommandEvent&) {
    staged.search_bond = searchBox->GetValue() ? 1 : 0;
}

void DlgPrefs::OnColour(wxCommandEvent& event) {
    int k = event.GetId() - ID_COLOUR_SELECT0;
    if (k < 0 || k >= 5) return;
    zkColourTool& row = colours[k];
    // wxColour takes one byte for each channel, and the mask keeps the low eight bits: 255 stays
    // 255, while 300 would become 44.
    wxColour start((unsigned char)(*row.spinR->pValue & 0xff),
                   (unsigned char)(*row.spinG->pValue & 0xff),
                   (unsigned char)(*row.spinB->pValue & 0xff));
    wxColour c = wxGetColourFromUser(this, start);
    // A cancelled colour dialog returns an invalid colour, and the row then keeps its values.
    if (c.IsOk()) row.SetValue(c.Red(), c.Green(), c.Blue());
}

// The event table sends every spin box of the dialog here, not only those of the colour rows.
// Others fall outside the five indices and are ignored: the raster factor, id 6, gives -1.
void DlgPrefs::OnColourSpin(wxSpinEvent& event) {
    int k = event.GetId() - ID_COLOUR_SPIN0;
    if (k >= 0 && k < 5) colours[k].UpdateColour();
}

void DlgPrefs::OnColourText(wxFocusEvent& event) {
    int k = event.GetId() - ID_COLOUR_SPIN0;
    if (k >= 0 && k < 5) colours[k].UpdateColour();
    refuseBadValues();
    // Focus events have to be passed on, since the native control does its own work when it loses
    // the focus.
    event.Skip();
}

void DlgPrefs::OnOK(wxCommandEvent&) {
    // What is still being typed commits now; a box that refuses its text (now, or as OK
    // took the focus from it) keeps its value, says why and keeps the dialog open.
    const bool taken = commitTypedValues(this);
    // A typed value taken just above may belong to any of the rows, so all five are brought up to
    // date.
    for (zkColourTool& row : colours) row.UpdateColour();
    refuseBadValues();
    // Tested only after the colours and staged values are settled, so a dialog that stays open
    // shows a consistent state. Returning before SetDefaultParam means that the good values are
    // not committed without the refused one.
    if (!taken) return;
    SetDefaultParam();
    EndModal(wxID_OK);
}

// Ends the dialog without calling SetDefaultParam, so the staged values, the chosen font and the
// template path are dropped with it.
void DlgPrefs::OnCancel(wxCommandEvent&) {
    EndModal(wxID_CANCEL);
}
