// The Preferences dialog from Edit > Preferences in a real main window: staged values
// committed only by OK and kept for the next document, Cancel changing nothing, the compass
// boxes, values a field refuses, the log panel's font, one dialog at a time.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/project_writer.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/edit/settings_file.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"
#include "tests/model/scratch_dir.h"
#include "tools/dlg_prefs.h"

namespace {

using doctest::click;
using doctest::DocWindow;
using doctest::example;
using doctest::flush;
using doctest::focusTaken;
using doctest::leave;
using doctest::selectedWhole;

zkTextCtrl* fieldOf(DlgPrefs* d, const void* staged) {
    for (zkTextCtrl* f : d->numberFields)
        if (f->pInt == staged || f->pFloat == staged) return f;
    return nullptr;
}

class Preferences : public testing::Test {
  protected:
    void SetUp() override {
        ZK_REQUIRE_DISPLAY();
        w.reset(new DocWindow);
        reset_default_pref();
    }
    void TearDown() override {
        w.reset();
        reset_default_pref();
    }
    // Opens the dialog from the menu and runs action inside its modal loop.
    void run(std::function<void(DlgPrefs*)> action) {
        bool ran = false;
        wxTheApp->CallAfter([&] {
            for (wxWindow* tl : wxTopLevelWindows)
                if (auto* d = dynamic_cast<DlgPrefs*>(tl))
                    if (d->IsModal()) {
                        ran = true;
                        action(d);
                        if (d->IsModal()) click(d, wxID_CANCEL);
                        return;
                    }
        });
        wxCommandEvent e(wxEVT_MENU, wxID_PREFERENCES);
        w->frame->OnPreference(e);
        flush();
        EXPECT_TRUE(ran) << "no Preferences dialog ran";
    }
    std::unique_ptr<DocWindow> w;
};

TEST_F(Preferences, OkKeepsTheBackgroundForTheNextDocumentOnly) {
    EXPECT_TRUE(w->frame->GetMenuBar()->IsEnabled(wxID_PREFERENCES));
    w->open(example("forsterite.zlk"));
    Scene* before = w->frame->canvas->scene;
    float kept = before->bkgr_color[0];
    run([this](DlgPrefs* d) {
        EXPECT_EQ(d->GetTitle(), "Preferences");
        // A second command only focuses the open dialog.
        wxCommandEvent e(wxEVT_MENU, wxID_PREFERENCES);
        w->frame->OnPreference(e);
        int open = 0;
        for (wxWindow* tl : wxTopLevelWindows) open += dynamic_cast<DlgPrefs*>(tl) != nullptr;
        EXPECT_EQ(open, 1);
        d->colours[0].SetValue(0, 0, 0);
        EXPECT_FLOAT_EQ(def_bkgr_color[0], 1.0f) << "staged only";
        d->openPosBox->SetSelection(0);
        click(d, wxID_OK);
    });
    EXPECT_FLOAT_EQ(def_bkgr_color[0], 0.0f);
    EXPECT_FLOAT_EQ(def_bkgr_color[2], 0.0f);
    EXPECT_FLOAT_EQ(before->bkgr_color[0], kept) << "open documents keep their own";
    w->open(example("forsterite.cif"));
    Scene* fresh = w->frame->canvas->scene;
    ASSERT_NE(fresh, before);
    EXPECT_FLOAT_EQ(fresh->bkgr_color[0], 0.0f);
    EXPECT_FLOAT_EQ(fresh->bkgr_color[1], 0.0f);
}

// OK with nothing changed stores every value as it was, though the dialog shows colours as
// bytes, opacities in percent and widths to one decimal.
TEST_F(Preferences, OkWithoutChangesStoresEveryValueAsItWas) {
    def_poly_color[0] = 0.3f;
    def_bond_color[1] = 0.5f;
    def_bkgr_color[2] = 0.999f;
    def_hkl_tran = 0.333f;
    def_poly_tran = 0.505f;
    def_ucel_line_width = 1.2345f;
    def_mol_bond = 1.65432f;
    def_stepwise[1] = 3.7f;
    auto all = [] {
        std::vector<float> v = {def_hkl_tran,        def_poly_tran,         def_ucel_line_width,
                                def_bond_line_width, def_bond_rad,          def_mol_bond,
                                def_stepwise[1],     (float)def_zoom_factor};
        for (const float* c :
             {def_bkgr_color, def_bond_color, def_ucel_color, def_poly_color, def_hkl_color})
            v.insert(v.end(), c, c + 3);
        return v;
    };
    const std::vector<float> before = all();
    run([](DlgPrefs* d) { click(d, wxID_OK); });
    EXPECT_EQ(all(), before);
    EXPECT_EQ(def_poly_color[0], 0.3f);
    // A colour changed is stored as the dialog shows it; the others stay.
    run([](DlgPrefs* d) {
        d->colours[3].SetValue(78, 77, 77);
        click(d, wxID_OK);
    });
    EXPECT_EQ(def_poly_color[0], 78.0f / 255.0f);
    EXPECT_EQ(def_poly_color[1], 0.3f);
    EXPECT_EQ(def_bkgr_color[2], 0.999f);
}

TEST_F(Preferences, CancelChangesNothing) {
    const std::string templ = t_FileName;
    const int zoom = def_zoom_factor;
    run([](DlgPrefs* d) {
        d->colours[1].SetValue(1, 2, 3);
        d->staged.zoom_factor = 55;
        d->compassBox->SetValue(false);
        d->pathField->SetValue("/elsewhere/x.ins");
        d->openPosBox->SetSelection(1);
        click(d, wxID_CANCEL);
    });
    EXPECT_FLOAT_EQ(def_bond_color[0], 0.5f);
    EXPECT_EQ(def_zoom_factor, zoom);
    EXPECT_EQ(t_FileName, templ);
    EXPECT_EQ(open_file_pos, 0);
    EXPECT_EQ(def_show_axis, 1);
}

TEST_F(Preferences, CompassBoxesFollowTheSetting) {
    struct Case {
        int show_axis;
        bool compass, labels, labelsEnabled;
    } cases[] = {{0, false, false, false}, {1, true, true, true}, {2, true, false, true}};
    for (const Case& c : cases) {
        def_show_axis = c.show_axis;
        run([&c](DlgPrefs* d) {
            EXPECT_EQ(d->compassBox->GetValue(), c.compass) << c.show_axis;
            EXPECT_EQ(d->labelsBox->GetValue(), c.labels) << c.show_axis;
            EXPECT_EQ(d->labelsBox->IsEnabled(), c.labelsEnabled) << c.show_axis;
        });
    }
    def_show_axis = 1;
    run([](DlgPrefs* d) {
        d->compassBox->SetValue(false);
        wxCommandEvent e(wxEVT_CHECKBOX, 12);
        d->OnShowAxis(e);
        EXPECT_EQ(d->staged.show_axis, 0);
        EXPECT_FALSE(d->labelsBox->IsEnabled());
        d->compassBox->SetValue(true);
        d->OnShowAxis(e);
        EXPECT_EQ(d->staged.show_axis, 1) << "the labels box kept its mark";
        click(d, wxID_OK);
    });
    EXPECT_EQ(def_show_axis, 1);
}

TEST_F(Preferences, RefusedFieldValuesLeaveTheStagedValues) {
    const int interval = def_interval;
    const float width = def_ucel_line_width;
    run([](DlgPrefs* d) {
        zkTextCtrl* iv = fieldOf(d, &d->staged.interval);
        zkTextCtrl* zoom = fieldOf(d, &d->staged.zoom_factor);
        zkTextCtrl* cell = fieldOf(d, &d->staged.ucel_line_width);
        zkTextCtrl* step = fieldOf(d, &d->staged.stepwise);
        ASSERT_TRUE(iv && zoom && cell && step);
        // Letters are no number, and 0 ms or a width of -1 px are beyond what the fields
        // hold: each field says so and keeps its value.
        int refusals = 0;
        for (zkTextCtrl* f : {iv, zoom, cell, step})
            f->onRefused = [&refusals](const wxString&) { ++refusals; };
        iv->ChangeValue("0");
        zoom->ChangeValue("abc");
        cell->ChangeValue("-1");
        step->ChangeValue("7/2");
        click(d, wxID_OK);
        EXPECT_EQ(refusals, 3);
        EXPECT_TRUE(d->IsModal()) << "OK does nothing while a field refuses its text";
        EXPECT_EQ(iv->GetLineText(0), wxString::Format("%d", d->staged.interval));
        EXPECT_EQ(cell->GetLineText(0), wxString::Format("%.1f", d->staged.ucel_line_width));
        // The fields show their values again: OK now takes them and the step typed.
        click(d, wxID_OK);
        EXPECT_FALSE(d->IsModal());
    });
    EXPECT_EQ(def_interval, interval);
    EXPECT_EQ(def_zoom_factor, 10);
    EXPECT_FLOAT_EQ(def_ucel_line_width, width);
    EXPECT_FLOAT_EQ(def_stepwise[1], 3.5f) << "an accepted value goes through";
}

// A field shows one decimal, or more where the value has more, and keeps what was typed:
// nothing is rounded on the way to the settings, and no text the user did not type is
// judged.
TEST_F(Preferences, TypedDecimalsAreStoredAsTyped) {
    def_bond_line_width = 1.25f;  // shown as "1.25", not rounded to "1.2"
    def_ucel_line_width = 1.25f;
    run([](DlgPrefs* d) {
        zkTextCtrl* radius = fieldOf(d, &d->staged.bond_rad);
        zkTextCtrl* width = fieldOf(d, &d->staged.bond_line_width);
        zkTextCtrl* cell = fieldOf(d, &d->staged.ucel_line_width);
        ASSERT_TRUE(radius && width && cell);
        std::vector<std::string> refused;
        for (zkTextCtrl* f : {radius, width, cell})
            f->onRefused = [&refused](const wxString& m) { refused.push_back(m.ToStdString()); };
        const struct {
            const char* text;
            float stored;
        } cases[] = {{"0.25", 0.25f}, {"1.45", 1.45f}, {"0.04", 0.04f}};
        for (const auto& c : cases) {
            radius->ChangeValue(c.text);
            leave(radius);
            leave(radius);
            EXPECT_EQ(d->staged.bond_rad, c.stored) << c.text;
            EXPECT_EQ(radius->GetLineText(0), c.text);
        }
        EXPECT_EQ(width->GetLineText(0), "1.25");
        leave(width);
        leave(width);
        EXPECT_TRUE(refused.empty()) << (refused.empty() ? "" : refused.front());
        // Typed over with the text it shows, a field takes that text.
        cell->wxTextCtrl::SetValue("1.2");
        leave(cell);
        EXPECT_EQ(d->staged.ucel_line_width, 1.2f);
        click(d, wxID_OK);
    });
    EXPECT_EQ(def_bond_rad, 0.04f);
    EXPECT_EQ(def_bond_line_width, 1.25f);
    EXPECT_EQ(def_ucel_line_width, 1.2f);
}

TEST_F(Preferences, LogFontIsStoredAsFaceNameAndSize) {
    def_font = "Sans";
    def_font_size = 10;
    run([](DlgPrefs* d) {
        EXPECT_EQ(d->fontField->GetValue(), "Sans, Size: 10");
        d->font = wxFont(14, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                         "Monospace");
        d->staged.font = "Monospace";
        d->staged.font_size = 14;
        click(d, wxID_OK);
    });
    EXPECT_EQ(def_font, "Monospace");
    EXPECT_EQ(def_font_size, 14);
    EXPECT_EQ(w->frame->logText->GetFont().GetPointSize(), 14);
}

// The lowest width, radius and length a field takes, typed in Preferences, come back at the
// next start from the settings file and from a project saved by a document that took them.
TEST_F(Preferences, TheLowestValuesTypedComeBackFromTheSettingsFileAndAProject) {
    ScratchDir tmp;
    const std::string savedPref = prefvar;
    prefvar = tmp.file("ZELK.ini");
    run([](DlgPrefs* d) {
        for (float* staged :
             {&d->staged.bond_rad, &d->staged.bond_line_width, &d->staged.ucel_line_width,
              &d->staged.poly_line_width, &d->staged.hkl_line_width, &d->staged.mol_bond}) {
            zkTextCtrl* f = fieldOf(d, staged);
            ASSERT_TRUE(f);
            f->onRefused = [](const wxString& m) { ADD_FAILURE() << m; };
            f->ChangeValue("0.01");
            leave(f);
        }
        click(d, wxID_OK);
    });
    auto lowest = [] {
        return std::vector<float>{def_bond_rad,        def_bond_line_width, def_ucel_line_width,
                                  def_poly_line_width, def_hkl_line_width,  def_mol_bond};
    };
    const std::vector<float> typed(6, 0.01f);
    EXPECT_EQ(lowest(), typed);

    zkLog::CaptureSink sink;
    {
        zkLog::ScopedSink scope(&sink);
        ASSERT_TRUE(save_default_pref());
        reset_default_pref();
        ASSERT_EQ(load_default_pref(), 1);
    }
    EXPECT_EQ(lowest(), typed) << "after the settings file";
    EXPECT_EQ(sink.log, "");

    // A document opened now draws with them, and its project keeps them.
    w->open(example("forsterite.cif"));
    Scene* doc = w->frame->canvas->scene;
    ASSERT_EQ(doc->bond_radius, 0.01f);
    const std::string project = tmp.file("lowest.zlk");
    ASSERT_EQ(save_data(project, *doc), 1);
    {
        zkLog::ScopedSink scope(&sink);
        w->open(project);
    }
    Scene* back = w->frame->canvas->scene;
    ASSERT_NE(back, doc);
    EXPECT_EQ(back->bond_radius, 0.01f);
    EXPECT_EQ(back->bond_line_width, 0.01f);
    EXPECT_EQ(back->ucel_line_width, 0.01f);
    EXPECT_EQ(back->poly_line_width, 0.01f);
    EXPECT_EQ(back->hkl_line_width, 0.01f);
    EXPECT_EQ(sink.log.find("which is not from"), std::string::npos) << sink.log;
    prefvar = savedPref;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST_F(Preferences, StaysOpenUntilEveryFieldHoldsAValue) {
    ZK_REQUIRE_DISPLAY_ALONE("gui_keyboard_focus");
    def_bond_rad = 0.25f;
    def_ucel_line_width = 0.04f;
    def_stepwise[1] = 2.5f;
    run([](DlgPrefs* d) {
        doctest::AnsweredBoxes boxes;
        zkTextCtrl* radius = fieldOf(d, &d->staged.bond_rad);
        zkTextCtrl* cell = fieldOf(d, &d->staged.ucel_line_width);
        zkTextCtrl* interval = fieldOf(d, &d->staged.interval);
        zkTextCtrl* step = fieldOf(d, &d->staged.stepwise);
        ASSERT_TRUE(radius && cell && interval && step);
        // Reopened, the fields show what is stored, not its rounding to one decimal.
        EXPECT_EQ(radius->GetLineText(0), "0.25");
        EXPECT_EQ(cell->GetLineText(0), "0.04");
        EXPECT_EQ(step->GetLineText(0), "2.5");

        // -5 typed, then OK clicked: the field refuses as the click takes the focus.
        radius->ChangeValue("-5");
        focusTaken(radius);
        click(d, wxID_OK);
        EXPECT_TRUE(d->IsModal()) << "OK closed the dialog over a refused radius";
        EXPECT_TRUE(selectedWhole(radius)) << "the radius is ready to be typed again";
        flush();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_TRUE(contains(boxes.messages[0], "Radius (cylinder): \"-5\" lies outside"))
            << boxes.messages[0];

        // Letters still in the field being typed in when OK is pressed.
        interval->ChangeValue("abc");
        click(d, wxID_OK);
        EXPECT_TRUE(d->IsModal()) << "OK closed the dialog over a refused interval";
        EXPECT_TRUE(selectedWhole(interval));
        flush();

        // A step is positive and the settings file keeps tenths.
        for (const char* text : {"0", "-5", "0.04", "0.25"}) {
            step->ChangeValue(text);
            click(d, wxID_OK);
            EXPECT_TRUE(d->IsModal()) << "step " << text << " taken";
            flush();
        }
        EXPECT_EQ(boxes.messages.size(), 6u);
        EXPECT_TRUE(contains(boxes.messages.back(), "has more decimals than the field keeps"))
            << boxes.messages.back();
        step->ChangeValue("0.5");
        click(d, wxID_OK);
        EXPECT_FALSE(d->IsModal()) << "all values held: OK closes";
    });
    EXPECT_EQ(def_bond_rad, 0.25f);
    EXPECT_EQ(def_stepwise[1], 0.5f);
}

}  // namespace
