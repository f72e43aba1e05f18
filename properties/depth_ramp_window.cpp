/*
 * Paints a small picture of how the chosen depths fade the drawing. The ramp is computed afresh
 * from start_depth and end_depth on each paint, so after changing either of them the owner has to
 * call Refresh.
 */
#include "properties/depth_ramp_window.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>

#include <cstring>

#include "model/edit/depth_ramp.h"

// clang-format off
wxBEGIN_EVENT_TABLE(FogSettingWindow, wxWindow)
    EVT_PAINT(FogSettingWindow::OnPaint)
wxEND_EVENT_TABLE()
// clang-format on

FogSettingWindow::FogSettingWindow(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name)
    : wxWindow(parent, id, pos, size, style, name), ramp_image(kRampWidth, kRampHeight, false) {
    SetMinSize(wxSize(kRampWidth, kRampHeight));
}

void FogSettingWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DepthRamp ramp;
    drawDepthRamp(start_depth, end_depth, ramp);
    // Writes straight into the image's pixels, three bytes each, so ramp.rgb must not exceed
    // kRampWidth * kRampHeight * 3 bytes.
    std::memcpy(ramp_image.GetData(), ramp.rgb, sizeof ramp.rgb);
    dc.DrawBitmap(wxBitmap(ramp_image), 0, 0, false);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, kRampWidth, kRampHeight);
    if (ramp.has_line) dc.DrawLine(ramp.x0, ramp.y0, ramp.x1, ramp.y1);
}
