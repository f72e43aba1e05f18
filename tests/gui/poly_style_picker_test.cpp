// The Polyhedra page's style picker as it draws itself: its tiles in colour while
// the page is enabled, grey while it is disabled (by hand, or because the document has no
// polyhedra), and in colour again once enabled.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/dialog_parts.h"
#include "model/core/scene.h"
#include "properties/dlg_all_prop.h"
#include "properties/poly_mode_panel.h"
#include "properties/poly_page.h"
#include "tests/gui/gui_test_env.h"
#include "tests/gui/properties_window.h"

namespace {

using doctest::example;
using doctest::flush;
using doctest::PropertiesWindow;

// How colourful the picker's pixels are.
struct Colourfulness {
    int coloured = 0;  // pixels of saturation above one half
    double most = 0;   // the highest saturation of any pixel
};

// The picker's pixels as it draws itself, into an image of our own rather than onto a
// screen that other windows may cover.
Colourfulness drawn(wxWindow* w) {
    const wxSize size = w->GetSize();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    cairo_t* cr = cairo_create(image);
    gtk_widget_draw(w->GetHandle(), cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    Colourfulness c;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            uint32_t px;  // 0x00RRGGBB
            std::memcpy(&px, pixels + y * stride + 4 * x, 4);
            const int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
            const int hi = std::max({r, g, b});
            const int lo = std::min({r, g, b});
            const double s = hi ? double(hi - lo) / hi : 0;
            if (s > 0.5) ++c.coloured;
            c.most = std::max(c.most, s);
        }
    cairo_surface_destroy(image);
    return c;
}

class PolyStylePicker : public PropertiesWindow {
  protected:
    void SetUp() override {
        PropertiesWindow::SetUp();
        ReadStaticImage();  // the tiles' pictures, as the program reads them at start
    }
};

TEST_F(PolyStylePicker, TilesAreGreyWhileThePageIsDisabled) {
    DlgAllProp* d = command(ID_PROP_POLYHEDRA);
    ASSERT_NE(d, nullptr);
    auto* page = static_cast<DlgPolyPage*>(d->Page(PAGE_POLYHEDRA));
    ASSERT_TRUE(page->IsEnabled());

    // Blue polyhedra and red atoms; the highlight is yellow.
    const Colourfulness enabled = drawn(page->picker);
    EXPECT_GT(enabled.coloured, 1000);
    // Grey drawing only: the pictures without colour, a pale highlight and frame.
    page->Enable(false);
    flush();
    const Colourfulness disabled = drawn(page->picker);
    EXPECT_EQ(disabled.coloured, 0);
    EXPECT_LT(disabled.most, 0.1);
    page->Enable(true);
    flush();
    EXPECT_EQ(drawn(page->picker).coloured, enabled.coloured) << "enabled again";
    press(d, wxID_CANCEL);

    // A document without polyhedra opens the page disabled.
    w->open(example("forsterite.cif"));
    scene = w->frame->canvas->scene;
    if (scene->n_polyhedra != 0) GTEST_SKIP() << "the CIF builds polyhedra";
    d = command(ID_PROP_POLYHEDRA);
    ASSERT_NE(d, nullptr);
    page = static_cast<DlgPolyPage*>(d->Page(PAGE_POLYHEDRA));
    ASSERT_FALSE(page->IsEnabled());
    const Colourfulness opened = drawn(page->picker);
    EXPECT_EQ(opened.coloured, 0);
    EXPECT_LT(opened.most, 0.1);
    press(d, wxID_CANCEL);
}

}  // namespace
