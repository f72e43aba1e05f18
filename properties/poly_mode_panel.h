// The polyhedral style picker: the six styles as 64-pixel picture tiles, three columns
// by two rows, the current one highlighted. A left-button release over a tile writes
// its style into the bound int and tells the parent by a focus-lost event with the
// picker's identifier.
#pragma once

#include <wx/window.h>

class PolyModePanel : public wxWindow {
  public:
    PolyModePanel(wxWindow* parent, int* value, int id, const wxPoint& pos, const wxSize& size,
                  long style, const wxString& name);

    // The pick at (x, y) in the picker's own coordinates, as a release there does it.
    void Pick(int x, int y);

    int* value;
    int highlight_x, highlight_y;

  protected:
    // Also when an ancestor is enabled or disabled: the picker is then drawn greyed.
    void DoEnable(bool enable) override;

  private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
