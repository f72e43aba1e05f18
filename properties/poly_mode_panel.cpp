#include "properties/poly_mode_panel.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

#include "mainwin/window/dialog_parts.h"
#include "model/edit/poly_page_values.h"

namespace {

// The toolkit's disabled look only pales a picture, its colours stay: a style tile is
// made grey first.
wxBitmap greyed(const wxBitmap& tile) {
    return wxBitmap(tile.ConvertToImage().ConvertToGreyscale().ConvertToDisabled());
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(PolyModePanel, wxWindow)
    EVT_PAINT(PolyModePanel::OnPaint)
    EVT_LEFT_UP(PolyModePanel::OnMouseEvent)
wxEND_EVENT_TABLE()
// clang-format on

PolyModePanel::PolyModePanel(wxWindow* parent, int* value, int id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name)
    : wxWindow(parent, id, pos, size, style, name), value(value) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(192, 128));
    polyStyleTile(*value, highlight_x, highlight_y);
}

void PolyModePanel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // A disabled picker (its page or an ancestor disabled) is drawn greyed, as the
    // toolkit draws its own disabled controls.
    const bool on = IsEnabled();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    dc.SetPen(on ? *wxBLACK_PEN : wxPen(wxColour(160, 160, 160)));
    dc.SetBrush(on ? *wxWHITE_BRUSH : wxBrush(wxColour(236, 236, 236)));
    dc.DrawRectangle(0, 0, 192, 128);
    dc.SetBrush(wxBrush(on ? wxColour(255, 255, 128) : wxColour(224, 224, 208)));
    dc.DrawRectangle(highlight_x, highlight_y, 64, 64);
    for (int i = 0; i < 6; ++i) {
        const wxBitmap& b = polyStyleImage(i);
        if (!b.IsOk()) continue;
        dc.DrawBitmap(on ? b : greyed(b), 64 * (i % 3), 64 * (i / 3), true);
    }
}

void PolyModePanel::DoEnable(bool enable) {
    wxWindow::DoEnable(enable);
    Refresh(false);
}

void PolyModePanel::Pick(int x, int y) {
    *value = polyStyleAt(x, y);
    polyStyleTile(*value, highlight_x, highlight_y);
    Refresh(false);
    wxFocusEvent lost(wxEVT_KILL_FOCUS, GetId());
    lost.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(lost);
}

void PolyModePanel::OnMouseEvent(wxMouseEvent& event) {
    Pick(event.GetX(), event.GetY());
    event.Skip();
}
