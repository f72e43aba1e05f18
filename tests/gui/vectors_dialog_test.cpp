// The Vectors dialog and its vector editor in a real main window on the forsterite project:
// Edit > Vectors, New / Set / Delete with Preview, OK and Cancel, the project file after OK,
// a rebuild of the document and the document closed under the open dialog.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "formats/project_writer.h"
#include "mainwin/view/canvas_hooks.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "mainwin/window/notebook.h"
#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"
#include "tools/dlg_add_arrow.h"
#include "tools/dlg_arrow.h"

namespace {

using doctest::click;
using doctest::DocWindow;
using doctest::example;
using doctest::flush;
using doctest::ForsteriteWindow;

// Runs action inside the next modal loop (the vector editor's), on the dialog it shows.
void whenModal(std::function<void(DlgAddArrow*)> action) {
    // Call this before the click that opens the editor. That click doesn't return until the editor
    // closes, so the queued callback has to run from inside the modal loop.
    wxTheApp->CallAfter([action] {
        // The search stops at the first modal editor and returns straight after the action, so the
        // window list is not walked further once the action has closed the editor.
        for (wxWindow* tl : wxTopLevelWindows)
            if (auto* e = dynamic_cast<DlgAddArrow*>(tl))
                if (e->IsModal()) return action(e);
        ADD_FAILURE() << "no vector editor is running";
    });
}

// Fixture that works the dialog through its control ids: 6 opens the editor for a new vector, 8
// deletes, 9 sets the selected vector on the selected atoms, 10 removes it and 11 is the Preview
// box.
class Vectors : public ForsteriteWindow {
  protected:
    // Calls the frame's menu handler directly, then fetches the dialog from the scene's slot, so a
    // second call shows whether the same dialog is reused.
    DlgArrow* open() {
        wxCommandEvent e(wxEVT_MENU, ID_VECTORS);
        w->frame->OnArrow(e);
        flush();
        return openDialog<DlgArrow>(*scene, SLOT_ARROW);
    }
    // Only the radius is changed; everything else in the new vector keeps the editor's defaults,
    // including the direction [0 0 1].
    void newVector(DlgArrow* d, float radius) {
        whenModal([radius](DlgAddArrow* e) {
            e->fieldRadius->SetValue(radius);
            click(e, wxID_OK);
        });
        click(d, 6);
    }
    // Adds to the selection without clearing rows selected earlier. The flush lets pending
    // selection events be handled before a button is clicked.
    void selectRows(zkListCtrl* list, std::initializer_list<long> rows) {
        for (long r : rows) list->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        flush();
    }
    Crystal& phase() { return *scene->crystals[0]; }
};

TEST_F(Vectors, OpensFromTheMenuOncePerDocumentWithEveryAtomListed) {
    EXPECT_TRUE(w->frame->GetMenuBar()->IsEnabled(ID_VECTORS));
    DlgArrow* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Vectors - (forsterite.zlk)");
    EXPECT_EQ(open(), d);
    EXPECT_EQ(d->kindChoice->GetSelection(), 0);
    EXPECT_FALSE(d->valueChoice->IsEnabled());
    ASSERT_EQ((size_t)d->atomList->GetItemCount(), phase().atoms.size());
    EXPECT_EQ(d->atomList->GetItemText(0, 0), "1");
    EXPECT_EQ(d->atomList->GetItemText(0, 1), "Mg1");
    // Each filter keeps exactly the atoms it names.
    phase().atoms[3]->flags |= 0x02;
    // Atoms 3 and 9 are selected by hand so that the selected-atoms filter below has something to
    // keep.
    phase().atoms[9]->flags |= 0x02;
    const char* firstSymbol = scene->atom_spec[0].symbol;
    // Each case pairs the two filter settings with a predicate that works out the expected atoms
    // from the model, independently of the dialog. For example, {3, 1} keeps the atoms whose
    // zero-based site index is 1.
    struct Case {
        unsigned kind, value;
        std::function<bool(const ATOMX&)> keeps;
    } cases[] = {
        {1, 0, [](const ATOMX& a) { return (a.flags & 0x02) != 0; }},
        {1, 1, [](const ATOMX& a) { return (a.flags & 0x01) != 0; }},
        {2, 0,
         [&](const ATOMX& a) { return std::string(phase().sites[a.site]->symbol) == firstSymbol; }},
        {3, 1, [](const ATOMX& a) { return a.site == 1u; }},
    };
    for (const Case& c : cases) {
        d->SetFilter(c.kind, c.value);
        d->SetAtomList();
        EXPECT_EQ(d->valueChoice->GetSelection(), (int)c.value);
        size_t expected = 0;
        for (ATOMX* a : phase().atoms) expected += c.keeps(*a);
        // Without this, a filter that matched nothing would pass with an empty list.
        EXPECT_GT(expected, 0u) << c.kind;
        EXPECT_EQ((size_t)d->atomList->GetItemCount(), expected) << c.kind << " " << c.value;
        // Under a filter a row number is no longer an atom index, so AtomOfRow translates it.
        // Together with the count above, this catches both missing and wrong atoms.
        for (long r = 0; r < d->atomList->GetItemCount(); ++r)
            EXPECT_TRUE(c.keeps(*phase().atoms[d->AtomOfRow(r)])) << c.kind << " row " << r;
    }
    d->SetFilter(2, 0);
    EXPECT_EQ(d->valueChoice->GetString(0), wxString::FromUTF8(firstSymbol));
    click(d, wxID_CANCEL);
    flush();
    // Looks in the slot without going through the menu handler, which would open a new dialog and
    // hide whether the old one had gone.
    EXPECT_EQ(openDialog<DlgArrow>(*scene, SLOT_ARROW), nullptr);
}

TEST_F(Vectors, NewSetAndOkReachTheAtomsAndTheProjectFile) {
    // Cleared first, so the 1 expected after OK must come from this dialog session.
    scene->modified = 0;
    DlgArrow* d = open();
    ASSERT_NE(d, nullptr);
    newVector(d, 0.25f);
    ASSERT_EQ(phase().spins.size(), 1u);
    EXPECT_EQ(d->vectorList->GetItemText(0, 1), "[0 0 1]");
    EXPECT_EQ(d->vectorList->GetItemText(0, 2), "0.25");
    selectRows(d->atomList, {0, 1, 2});
    selectRows(d->vectorList, {0});
    EXPECT_TRUE(d->btnSet->IsEnabled());
    click(d, 9);
    // No filter is active, so row r is also atom r. Column 3 shows the vector's one-based number,
    // so spins[0] appears as "1".
    for (long r : {0, 1, 2}) {
        EXPECT_EQ(d->atomList->GetItemText(r, 3), "1");
        EXPECT_EQ(phase().atoms[r]->spin, phase().spins[0]) << "previewed at once";
    }
    click(d, wxID_OK);
    flush();
    EXPECT_EQ(scene->modified, 1);
    EXPECT_EQ(phase().atoms[1]->spin, phase().spins[0]);
    for (ATOMX* a : phase().atoms) EXPECT_FALSE(a->flags & 0x02) << "closing deselects";
    std::string text = saved("vectors_ok.zlk");
    EXPECT_NE(text.find("   1 0.000 0.000 1.000  1.000  0.250"), std::string::npos) << text;
    // Atoms are written by zero-based index and the list ends with -1.
    EXPECT_NE(text.find(" 0 1 2 -1\n"), std::string::npos);
}

TEST_F(Vectors, CancelAfterDeleteNewAndSetPutsEverythingBack) {
    // Two vectors to start with, the first on atom 4.
    for (float r : {0.5f, 0.75f}) {
        _ATOM_SPIN* s = new _ATOM_SPIN(newVectorRecord());
        s->radius = r;
        phase().spins.push_back(s);
    }
    phase().atoms[4]->spin = phase().spins[0];
    // The pointer is kept to show that Cancel brings back the same record, not an equal copy; the
    // deleted record must therefore stay alive while the dialog is open.
    _ATOM_SPIN* first = phase().spins[0];
    DlgArrow* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->atomList->GetItemText(4, 3), "1");
    selectRows(d->vectorList, {0});
    click(d, 8);  // Delete vector 1
    EXPECT_EQ(d->vectorList->GetItemCount(), 1);
    EXPECT_EQ(d->atomList->GetItemText(4, 3), "");
    EXPECT_EQ(phase().atoms[4]->spin, nullptr);
    newVector(d, 1.5f);
    selectRows(d->atomList, {7});
    // After the delete, the 0.75 vector moves up to row 0 and the new one takes row 1, hence the
    // "2" expected in the atom list.
    selectRows(d->vectorList, {1});
    click(d, 9);
    EXPECT_EQ(d->atomList->GetItemText(7, 3), "2");
    // Out-of-range rows are refused, not used.
    EXPECT_EQ(d->AtomOfRow(100000), -1);
    click(d, wxID_CANCEL);
    flush();
    ASSERT_EQ(phase().spins.size(), 2u);
    EXPECT_EQ(phase().spins[0], first);
    EXPECT_FLOAT_EQ(phase().spins[1]->radius, 0.75f);
    EXPECT_EQ(phase().atoms[4]->spin, first);
    EXPECT_EQ(phase().atoms[7]->spin, nullptr);
}

TEST_F(Vectors, PreviewBoxShowsOpeningOrWorkingAssignment) {
    DlgArrow* d = open();
    ASSERT_NE(d, nullptr);
    newVector(d, 0.5f);
    selectRows(d->atomList, {5});
    selectRows(d->vectorList, {0});
    click(d, 9);
    // SetValue on a wxCheckBox sends no event, so the click is imitated with one that carries the
    // new state.
    auto preview = [d](bool on) {
        d->previewBox->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, 11);
        e.SetInt(on);
        d->GetEventHandler()->ProcessEvent(e);
    };
    EXPECT_EQ(phase().atoms[5]->spin, phase().spins[0]);
    preview(false);
    EXPECT_EQ(phase().atoms[5]->spin, nullptr);
    click(d, 10);  // Remove, with Preview off: only the list changes
    EXPECT_EQ(d->atomList->GetItemText(5, 3), "");
    // With Preview off, Set changes the working assignment only; the atom gets its vector when
    // Preview is turned on again.
    click(d, 9);
    EXPECT_EQ(phase().atoms[5]->spin, nullptr);
    preview(true);
    EXPECT_EQ(phase().atoms[5]->spin, phase().spins[0]);
    // Puts the atom back to its opening state, so the vector found after OK can't simply be left
    // over from the preview.
    preview(false);
    click(d, wxID_OK);  // OK writes the working assignment
    flush();
    EXPECT_EQ(phase().atoms[5]->spin, phase().spins[0]);
}

TEST_F(Vectors, EditorRefusesANegativeRadiusAndAZeroDirection) {
    DlgArrow* d = open();
    ASSERT_NE(d, nullptr);
    int refusals = 0;
    // One editor session covers all three attempts: a refused OK leaves the editor modal, which is
    // what the counter records.
    whenModal([&refusals](DlgAddArrow* e) {
        e->fieldRadius->ChangeValue("-0.1");
        click(e, wxID_OK);
        if (e->IsModal()) ++refusals;
        // The radius is made valid first, so the next refusal can only be due to the direction.
        e->fieldRadius->ChangeValue("0.3");
        e->fieldU->ChangeValue("0");
        e->fieldW->ChangeValue("0");
        click(e, wxID_OK);
        if (e->IsModal()) ++refusals;
        e->fieldW->ChangeValue("-2");
        click(e, wxID_OK);
    });
    click(d, 6);
    EXPECT_EQ(refusals, 2);
    ASSERT_EQ(phase().spins.size(), 1u);
    EXPECT_FLOAT_EQ(phase().spins[0]->radius, 0.3f);
    EXPECT_FLOAT_EQ(phase().spins[0]->w, -2);
    EXPECT_FLOAT_EQ(phase().spins[0]->r, 128.0f / 255.0f);
    click(d, wxID_CANCEL);
    flush();
    EXPECT_TRUE(phase().spins.empty());
}

TEST_F(Vectors, RebuildUnderTheOpenDialogResetsItsAssignmentsOnce) {
    zkLog::CaptureSink sink;
    DlgArrow* d = open();
    ASSERT_NE(d, nullptr);
    newVector(d, 0.5f);
    selectRows(d->atomList, {0, 1});
    selectRows(d->vectorList, {0});
    click(d, 9);
    // The sink is a local object, so the previous one must be restored before the test returns. An
    // ASSERT added in between could leave early and skip that.
    zkLog::Sink* prev = zkLog::setSink(&sink);
    phase().boundary[1] = 2;  // twice as long along x
    CanvasHooks hooks(w->frame->canvas);
    w->frame->canvas->MakeCurrent();
    Load::load_data(1, *scene, &hooks);
    flush();
    // A second round of events gives a repeated message the chance to show up while the sink is
    // still installed.
    flush();
    zkLog::setSink(prev);
    EXPECT_EQ((size_t)d->atomList->GetItemCount(), phase().atoms.size()) << "the new atoms";
    EXPECT_NE(sink.log.find("reset"), std::string::npos) << sink.log;
    // The first and last occurrence coincide only if the word was logged once.
    EXPECT_EQ(sink.log.find("reset"), sink.log.rfind("reset")) << "said once";
    EXPECT_EQ(d->atomList->GetItemText(0, 3), "");
    selectRows(d->atomList, {3});
    // The vector itself survived the rebuild and can be assigned to a new atom; only the
    // assignments were dropped.
    selectRows(d->vectorList, {0});
    click(d, 9);
    EXPECT_EQ(phase().atoms[3]->spin, phase().spins[0]);
    click(d, wxID_CANCEL);
    flush();
    EXPECT_TRUE(phase().spins.empty());
    EXPECT_EQ(phase().atoms[3]->spin, nullptr);
}

TEST_F(Vectors, ClosingTheDocumentUnderTheOpenDialog) {
    DlgArrow* d = open();
    ASSERT_NE(d, nullptr);
    newVector(d, 0.5f);
    selectRows(d->vectorList, {0});
    click(d, 8);         // one record deleted (the dialog's)
    newVector(d, 0.6f);  // one in the phase's list
    w->closeTab();
    flush();
    // The document is closed, so neither scene nor d may be used from here on; the check goes
    // through the top-level windows instead.
    scene = nullptr;
    for (wxWindow* tl : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<DlgArrow*>(tl), nullptr);
}

TEST_F(Vectors, ViewSelectionMarksTheRows) {
    DlgArrow* d = open();
    ASSERT_NE(d, nullptr);
    // 0x03 sets both the visible bit 0x01 and the selected bit 0x02. Atom 6 gets only the second,
    // so two rows are expected to be marked, not three.
    phase().atoms[2]->flags |= 0x03;
    phase().atoms[5]->flags |= 0x03;
    phase().atoms[6]->flags = (phase().atoms[6]->flags & ~0x01) | 0x02;  // hidden
    ASSERT_NE(zkGLCanvas::onAtomSelected, nullptr);
    zkGLCanvas::onAtomSelected(openDialog<DlgArrow>(*scene, SLOT_ARROW));
    EXPECT_EQ(d->atomList->GetSelectedItemCount(), 2);
    EXPECT_TRUE(d->atomList->GetItemState(5, wxLIST_STATE_SELECTED));
    // Atoms are selected but no vector is, and Set needs both.
    EXPECT_FALSE(d->btnSet->IsEnabled());
    click(d, wxID_OK);
    flush();
}

}  // namespace
