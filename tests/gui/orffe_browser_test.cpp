// The Geometrical Parameters browser on a KALDER input whose ORFFE listing lies beside
// it: rows, row and pick selections, sorting, rebuilds, tabs, and closing.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <fstream>

#include "mainwin/view/canvas_hooks.h"
#include "mainwin/window/controls.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "mainwin/window/notebook.h"
#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"
#include "tools/dlg_orffe.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;

std::string silicate() {
    return std::string(ZELK_TEST_DIR) + "/fixtures/formats/orffe/silicate.ins";
}

class OrffeBrowser : public testing::Test {
  protected:
    void SetUp() override { ZK_REQUIRE_DISPLAY(); }

    static DlgORFFE* open(DocWindow& w) {
        wxCommandEvent e(wxEVT_MENU, ID_GEOMETRICAL_PARAMETERS);
        w.frame->OnORFFE(e);
        flush();
        Scene* s = w.frame->canvas->scene;
        return s ? dynamic_cast<DlgORFFE*>(openDialog<wxDialog>(*s, SLOT_ORFFE)) : nullptr;
    }
    static std::vector<std::string> row(zkListCtrl* list, long i) {
        std::vector<std::string> r;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            r.push_back(std::string(list->GetItemText(i, c).utf8_str()));
        return r;
    }
    static long selectedRow(zkListCtrl* list) {
        return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    static void clickRow(zkListCtrl* list, long i) {
        list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        flush();
    }
    static void clickHeading(zkListCtrl* list, int column) {
        wxListEvent e(wxEVT_LIST_COL_CLICK, list->GetId());
        e.SetColumn(column);
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
        flush();
    }
    static void pick(Scene& s, std::initializer_list<int> atoms) {
        s.reset_all_selected_objects();
        PICKOBJ* p = new PICKOBJ((int)atoms.size());
        int k = 0;
        for (int a : atoms) p->index[k++] = a;
        s.picks.push_back(p);
    }
    // The index of the generated atom of site, operation and translation.
    static int atom(const Scene& s, unsigned site, unsigned op, int tx, int ty, int tz) {
        const Crystal& P = *s.crystals[0];
        for (size_t i = 0; i < P.atoms.size(); ++i) {
            const ATOMX& a = *P.atoms[i];
            if (a.site == site && a.symop == op && a.t[0] == tx && a.t[1] == ty && a.t[2] == tz)
                return (int)i;
        }
        return -1;
    }
};

TEST_F(OrffeBrowser, RowsSelectAtomsAndPicksSelectRows) {
    DocWindow w;
    w.open(silicate());
    Scene& s = *w.frame->canvas->scene;
    DlgORFFE* d = open(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Geometrical Parameters - (silicate.ins)");
    zkListCtrl* dist = d->List(2);
    zkListCtrl* ang = d->List(3);
    ASSERT_EQ(dist->GetItemCount(), 3);
    ASSERT_EQ(ang->GetItemCount(), 2);
    EXPECT_EQ(row(dist, 0), (std::vector<std::string>{"1", "Si1", "O2", " 1.620(12)"}));
    EXPECT_EQ(row(dist, 1), (std::vector<std::string>{"2", "Si1", "O1", " 1.6100(12)"}));
    EXPECT_EQ(row(ang, 0), (std::vector<std::string>{"1", "O1", "Si1", "O2", "109(1)"}));

    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped(&log);
    // A row selects its atoms (Si1 and the O1 beside it) and shows the listed value.
    clickRow(dist, 1);
    std::string text(d->TextField()->GetValue().utf8_str());
    EXPECT_EQ(text.substr(0, text.find('\n')), "l(Si1-O1) =  1.6100(12) Angstrom");
    EXPECT_NE(log.log.find("l(Si1-O1) =  1.6100(12) Angstrom\n   1     Si1 Si  0.30000"),
              std::string::npos)
        << log.log;
    ASSERT_EQ(s.picks.size(), 1u);
    EXPECT_EQ(s.picks[0]->index[0], atom(s, 0, 0, 0, 0, 0));
    EXPECT_EQ(s.picks[0]->index[1], atom(s, 1, 0, 0, 0, 0));
    EXPECT_EQ(Load::Count_Selected_Atoms(s), 2);

    // A Distance pick of Si1 then of O2 under -x,y+1/2,-z+1/2 selects row 0, and the
    // view's pick stays as it was made.
    int si = atom(s, 0, 0, 0, 0, 0), o2 = atom(s, 2, 2, 1, -1, 0);
    ASSERT_GE(o2, 0);
    pick(s, {si, o2});
    d->OnAtmSelected1();
    flush();
    EXPECT_EQ(selectedRow(dist), 0);
    EXPECT_EQ(d->Book()->GetSelection(), 0);
    ASSERT_EQ(s.picks.size(), 1u);
    EXPECT_EQ(s.picks[0]->index[1], o2);
    EXPECT_EQ(std::string(d->TextField()->GetValue().utf8_str()).substr(0, 32),
              "l(Si1-O2) =  1.620(12) Angstrom\n");
    // The reverse order names no row.
    pick(s, {o2, si});
    d->OnAtmSelected1();
    EXPECT_EQ(selectedRow(dist), -1);
    // An Angle pick brings the angle page to front.
    pick(s, {atom(s, 1, 0, 0, 0, 0), si, o2});
    d->OnAtmSelected2();
    flush();
    EXPECT_EQ(selectedRow(ang), 0);
    EXPECT_EQ(d->Book()->GetSelection(), 1);

    // Sorting by value: 1.6100 first; the highlighted row index stays.
    clickHeading(dist, 3);
    EXPECT_EQ(row(dist, 0)[0], "2");
    EXPECT_EQ(row(dist, 2)[0], "3");
    clickHeading(dist, 0);
    EXPECT_EQ(row(dist, 0)[0], "1");

    // Close: nothing stays selected, and the slot is free for a new browser.
    wxCommandEvent close(wxEVT_BUTTON, wxID_CLOSE);
    d->GetEventHandler()->ProcessEvent(close);
    flush();
    EXPECT_EQ(openDialog<wxDialog>(s, SLOT_ORFFE), nullptr);
    EXPECT_TRUE(s.picks.empty());
    EXPECT_EQ(Load::Count_Selected_Atoms(s), 0);
    EXPECT_NE(open(w), nullptr);
}

// After an edit and a rebuild the rows take the new labels, and an entry naming a site
// the structure lost selects nothing.
TEST_F(OrffeBrowser, RebuildsAndEditsAreCheckedBeforeSelecting) {
    DocWindow w;
    w.open(silicate());
    Scene& s = *w.frame->canvas->scene;
    DlgORFFE* d = open(w);
    ASSERT_NE(d, nullptr);
    zkListCtrl* dist = d->List(2);
    Crystal& P = *s.crystals[0];
    std::snprintf(P.sites[0]->label, sizeof P.sites[0]->label, "Si9");
    P.sites.remove(2, 3);  // O2 is gone
    CanvasHooks hooks(w.frame->canvas);
    Load::load_data(1, s, &hooks);
    ASSERT_EQ(P.atoms.size(), 8u);

    clickRow(dist, 0);  // Si1-O2
    EXPECT_EQ(row(dist, 0)[1], "Si9");
    EXPECT_EQ(row(dist, 0)[2], "");
    EXPECT_TRUE(s.picks.empty());
    EXPECT_EQ(Load::Count_Selected_Atoms(s), 0);
    clickRow(dist, 1);  // Si1-O1 is still there
    EXPECT_EQ(s.picks.size(), 1u);
    // A pick holding an index beyond the rebuilt atoms names no row.
    pick(s, {0, 11});
    d->OnAtmSelected1();
    EXPECT_EQ(selectedRow(dist), -1);
}

// A row selection of a document whose tab is not shown brings that tab to front.
TEST_F(OrffeBrowser, SelectionBringsItsTabToFront) {
    DocWindow w;
    w.open(silicate());
    Scene* mine = w.frame->canvas->scene;
    DlgORFFE* d = open(w);
    ASSERT_NE(d, nullptr);
    w.open(example("forsterite.cif"));
    ASSERT_NE(w.frame->canvas->scene, mine);
    clickRow(d->List(2), 1);
    EXPECT_EQ(w.frame->canvas->scene, mine);
    EXPECT_EQ(mine->picks.size(), 1u);
}

// Closing the document closes its browser, which touches nothing of it afterwards (run
// under AddressSanitizer to see that); a listing that is missing empties the path.
TEST_F(OrffeBrowser, ClosingTheDocumentAndMissingListings) {
    DocWindow w;
    w.open(silicate());
    DlgORFFE* d = open(w);
    ASSERT_NE(d, nullptr);
    // The close box leaves the document with nothing selected, as "&Close" does.
    clickRow(d->List(2), 1);
    Scene* first = w.frame->canvas->scene;
    ASSERT_EQ(first->picks.size(), 1u);
    d->Close();
    flush();
    EXPECT_EQ(openDialog<wxDialog>(*first, SLOT_ORFFE), nullptr);
    EXPECT_TRUE(first->picks.empty());
    EXPECT_EQ(Load::Count_Selected_Atoms(*first), 0);

    d = open(w);
    ASSERT_NE(d, nullptr);
    clickRow(d->List(2), 0);
    w.closeTab();
    EXPECT_EQ(w.frame->canvas->scene, nullptr);

    w.open(silicate());
    Scene& s = *w.frame->canvas->scene;
    s.orffe_path += ".missing";
    s.modified = 0;
    d = open(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->List(2)->GetItemCount(), 0);
    EXPECT_EQ(s.orffe_path, "");
    EXPECT_EQ(s.modified, 0);
}

}  // namespace
