// The number fields of the Orientation and Boundary dialogs, in a real main window: each
// takes a decimal or a fraction as typed and refuses letters, nothing and a number beyond
// what it holds, keeping its value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwin/window/controls.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "model/core/scene.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"
#include "tools/boundary_dialog.h"
#include "tools/orientation_dialog.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;

class NumberBoxes : public testing::Test {
  protected:
    void SetUp() override { ZK_REQUIRE_DISPLAY(); }
};

struct Box {
    const char* dialog;
    int index;
    zkTextCtrl* field;
    const char* beyond;  // a number the field cannot hold
};

double bound(const zkTextCtrl* f) {
    return f->pDouble ? *f->pDouble : f->pFloat ? *f->pFloat : f->pInt ? *f->pInt : 0;
}

TEST_F(NumberBoxes, EveryFieldTakesDecimalsAndRefusesWhatItCannotHold) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* s = w.frame->canvas->scene;
    w.command(ID_BOUNDARY);
    w.command(ID_ORIENTATION);
    DlgPlotRange* range = openDialog<DlgPlotRange>(*s, SLOT_PLOTRANGE);
    DlgOrient* orient = openDialog<DlgOrient>(*s, SLOT_ORIENT);
    ASSERT_TRUE(range && orient);
    std::vector<Box> boxes;
    for (int i = 0; i < 6; ++i) boxes.push_back({"Boundary", i, range->fields[i], "2e6"});
    std::vector<zkTextCtrl*> orientFields;
    for (wxWindow* c : orient->GetChildren())
        if (auto* f = dynamic_cast<zkTextCtrl*>(c)) orientFields.push_back(f);
    ASSERT_EQ(orientFields.size(), 6u);
    for (int i = 0; i < 6; ++i) boxes.push_back({"Orientation", i, orientFields[i], "1e999"});

    for (const Box& b : boxes) {
        int refusals = 0;
        b.field->onRefused = [&refusals](const wxString&) { ++refusals; };
        const struct {
            const char* text;
            bool taken;
            double value;
        } cases[] = {{"12.5", false, 12.5},
                     {"0.5", true, 0.5},
                     {"abc", false, 0},
                     {"", false, 0},
                     {b.beyond, false, 0}};
        for (const auto& c : cases) {
            b.field->SetValue(0.25);
            refusals = 0;
            b.field->ChangeValue(c.text);
            // 12.5 is a value every one of these fields holds.
            const bool taken = c.taken || std::string(c.text) == "12.5";
            const std::string what =
                std::string(b.dialog) + " field " + std::to_string(b.index) + ", \"" + c.text + '"';
            EXPECT_EQ(b.field->commitTypedText(), taken) << what;
            EXPECT_DOUBLE_EQ(bound(b.field), taken ? c.value : 0.25) << what;
            EXPECT_EQ(refusals, taken ? 0 : 1) << what;
            EXPECT_EQ(b.field->GetValue(), taken ? c.value : 0.25) << what;
            if (taken) {
                EXPECT_EQ(b.field->wxTextCtrl::GetValue(), c.text) << what << " shown as typed";
            }
        }
        b.field->onRefused = nullptr;
    }
    for (int i = 0; i < 6; ++i) range->fields[i]->SetValue(i % 2);
    for (zkTextCtrl* f : orientFields) f->SetValue(0);

    // [1/2 0 1] is the direction of [1 0 2]: Apply turns the view to it.
    orientFields[0]->ChangeValue("0.5");
    orientFields[2]->ChangeValue("1");
    orientFields[4]->ChangeValue("1");
    EXPECT_TRUE(orient->Apply(0));
    EXPECT_EQ(orientFields[0]->wxTextCtrl::GetValue(), "0.5");
    EXPECT_DOUBLE_EQ(s->dialogs.projVector.ptr()[0], 0.5);

    // A minimum above its maximum is refused, with the reason, and nothing changes.
    range->fields[0]->ChangeValue("0.5");
    range->fields[1]->ChangeValue("0.25");
    EXPECT_FALSE(range->Apply());
    EXPECT_EQ(s->crystals[0]->boundary[0], 0.0f);
    s->modified = 0;
}

}  // namespace
