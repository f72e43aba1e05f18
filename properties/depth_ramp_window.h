// The depth-cueing ramp of the "General 1" page: shows how the starting and ending depth
// fade the picture (see model/edit/depth_ramp.h). The page's two depth fields edit its depths.
#pragma once

#include <wx/image.h>
#include <wx/window.h>

class FogSettingWindow : public wxWindow {
  public:
    FogSettingWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0,
                     const wxString& name = wxPanelNameStr);

    float start_depth = 0, end_depth = 0;
    wxImage ramp_image;

  private:
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};
