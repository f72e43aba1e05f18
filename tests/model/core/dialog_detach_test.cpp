// The registry's side of the per-document dialog protocol, with real Scenes: a Scene that
// goes lets go of its dialogs while all of it still stands (run under AddressSanitizer, a
// dialog reading freed phases fails here), each slot empty before its dialog hears of it,
// in slot order 0, 1, 2, 3, 6, 7, 4, 5, and the geometry kept as it was before.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

// Stands for an open dialog: while closing it still looks at the whole Scene (as a
// Cancel restoring settings would), then forgets it.
class FakeDialog final : public SceneDialog {
  public:
    FakeDialog(Scene* s, int slot, std::vector<int>* order) : scene(s), slot(slot), order(order) {
        s->dialogs.Attach(slot, this);
    }
    void DetachAndClose() override {
        ++calls;
        slotEmptyAtCall = scene->dialogs.Linked(slot) == nullptr;
        for (Crystal* c : scene->crystals) sitesSeen += c->sites.size();
        cdwpAtCall = cdwp[0];
        if (order) order->push_back(slot);
        scene = nullptr;
    }
    // What the dialog's deferred destruction does: only while it is still tied.
    void destroyed() {
        if (scene) scene->dialogs.Release(slot, this);
    }

    Scene* scene;
    int slot;
    std::vector<int>* order;
    int calls = 0;
    bool slotEmptyAtCall = false;
    size_t sitesSeen = 0;
    GeomPair cdwpAtCall{0, 0};
};

class DialogDetach : public testing::Test {
  protected:
    GeomPair saved[20];
    void SetUp() override { std::memcpy(saved, cdwp, sizeof saved); }
    void TearDown() override { std::memcpy(cdwp, saved, sizeof saved); }

    static Scene* sceneWithSites(int n) {
        Scene* s = new Scene(1);
        for (int i = 0; i < n; ++i) {
            ATOMTYPE* a = new ATOMTYPE;
            std::memset(a, 0, sizeof *a);
            copyText(a->symbol, "O");
            copyText(a->label, "O");
            s->crystals[0]->sites.push_back(a);
        }
        return s;
    }
};

TEST_F(DialogDetach, DeletedSceneClosesEveryDialogWhileItsPhasesStand) {
    std::vector<int> order;
    Scene* s = sceneWithSites(3);
    s->dialogs.dlgGeom[0] = GeomPair{7, 8};
    std::vector<FakeDialog*> open;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) open.push_back(new FakeDialog(s, slot, &order));
    EXPECT_TRUE(s->dialogs.anyOpen());

    delete s;

    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 6, 7, 4, 5}));
    for (FakeDialog* d : open) {
        EXPECT_EQ(d->calls, 1) << "slot " << d->slot;
        EXPECT_TRUE(d->slotEmptyAtCall) << "slot " << d->slot;
        EXPECT_EQ(d->sitesSeen, 3u) << "slot " << d->slot;
        EXPECT_EQ(d->cdwpAtCall.x, 7) << "geometry is kept before the dialogs close";
        d->destroyed();  // later, from the event loop: the Scene is gone, nothing is touched
        delete d;
    }
}

TEST_F(DialogDetach, ReleaseOnlyEmptiesTheSlotItHolds) {
    Scene s(1);
    FakeDialog first(&s, SLOT_SBOND, nullptr), second(&s, SLOT_SBOND, nullptr);
    EXPECT_EQ(s.dialogs.Linked(SLOT_SBOND), &second);
    s.dialogs.Release(SLOT_SBOND, &first);  // an older dialog of the slot, closing late
    EXPECT_EQ(s.dialogs.Linked(SLOT_SBOND), &second);
    s.dialogs.Release(SLOT_SBOND, &second);
    EXPECT_EQ(s.dialogs.Linked(SLOT_SBOND), nullptr);
    s.dialogs.Release(-1, &second);  // out of range: nothing
    s.dialogs.Release(SLOT_COUNT, &second);
    EXPECT_EQ(s.dialogs.Linked(SLOT_COUNT), nullptr);
    EXPECT_EQ(first.calls + second.calls, 0);
}

TEST_F(DialogDetach, ClosingTwiceClosesOnce) {
    Scene* s = sceneWithSites(1);
    FakeDialog d(s, SLOT_ALLPROP, nullptr);
    s->dialogs.CloseAll();
    s->dialogs.CloseAll();
    delete s;
    EXPECT_EQ(d.calls, 1);
}

TEST_F(DialogDetach, EveryLoadAdvancesTheRebuildCount) {
    progvar = std::string(ZELK_DATA_DIR) + "/";
    ASSERT_EQ(loadDefPar(), 1);
    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped{&log};
    Scene s(1);
    Crystal& c = *s.crystals[0];
    c.cell.a = c.cell.b = c.cell.c = 4.0f;
    c.n_symmpos = 1;
    std::memset(&c.symmpos[0], 0, sizeof c.symmpos[0]);
    c.symmpos[0].W[0] = c.symmpos[0].W[4] = c.symmpos[0].W[8] = 1;
    ATOMTYPE* a = new ATOMTYPE;
    std::memset(a, 0, sizeof *a);
    copyText(a->symbol, "Na");
    copyText(a->label, "Na");
    a->occ = 1;
    c.sites.push_back(a);
    unsigned before = s.rebuilds;
    Load::load_data(1, s, nullptr);
    EXPECT_EQ(s.rebuilds, before + 1);
    Load::load_data(1, s, nullptr);
    EXPECT_EQ(s.rebuilds, before + 2);
    Scene empty(0);
    Load::load_data(1, empty, nullptr);  // nothing to build still counts as a rebuild
    EXPECT_EQ(empty.rebuilds, 1u);
}

}  // namespace
