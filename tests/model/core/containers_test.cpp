/*
 * Checks the merge sort over pointer tables, the pointer vectors and the records built on them,
 * mainly for who deletes what. The sort tests wrap keys in a table of pointers and read back ids,
 * so the order of equal keys is visible. The ownership tests count live objects, or rely on a
 * double delete ending the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "model/core/containers.h"
#include "model/core/records.h"

namespace {

struct Key {
    int k;
    int id;
};

// Counts comparisons across calls, so a test that reads it has to reset it first.
int g_calls = 0;
bool keyLE(void* x, void* y) {
    ++g_calls;
    // Also true for equal keys, as the name's LE says; a strict comparison could change the order
    // of ties.
    return static_cast<Key*>(x)->k <= static_cast<Key*>(y)->k;
}

std::vector<int> sortIds(std::vector<Key>& keys) {
    std::vector<void*> a, aux(keys.size());
    for (Key& k : keys) a.push_back(&k);
    // The bounds are inclusive, hence size - 1, and the work array is as long as the table. Only
    // the pointers move; the keys stay in place, so the addresses taken above remain valid.
    MergeSort(a.data(), aux.data(), 0, (long)a.size() - 1, keyLE);
    std::vector<int> ids;
    for (void* p : a) ids.push_back(static_cast<Key*>(p)->id);
    return ids;
}

TEST(MergeSort, SingleElementAndIncreasingInputAreUntouched) {
    std::vector<Key> one = {{7, 1}};
    g_calls = 0;
    EXPECT_EQ(sortIds(one), std::vector<int>({1}));
    EXPECT_EQ(g_calls, 0);

    std::vector<Key> inc = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    EXPECT_EQ(sortIds(inc), std::vector<int>({1, 2, 3, 4, 5}));
}

TEST(MergeSort, EqualKeysComeOutInTheReversedMergeOrder) {
    std::vector<Key> eq = {{0, 1}, {0, 2}, {0, 3}, {0, 4}};
    // The sort is not stable: ids 3 and 4 come out swapped. This pins the exact order of ties, so
    // putting a stable sort in its place would fail here.
    EXPECT_EQ(sortIds(eq), std::vector<int>({1, 2, 4, 3}));
}

TEST(MergeSort, RandomTablesComeOutSortedWithNothingLostOrDuplicated) {
    std::mt19937 rng(42);
    for (int n : {2, 3, 7, 64, 1000}) {
        std::vector<Key> keys;
        // The fixed seed repeats the same tables on each run. Keys lie in 0 to 19, so the tables
        // of 64 and 1000 must contain ties. Each id equals its index, which lets ids look up keys
        // below and, once sorted, must read 0 to n - 1.
        for (int i = 0; i < n; ++i) keys.push_back({(int)(rng() % 20), i});
        std::vector<int> ids = sortIds(keys);
        for (size_t i = 1; i < ids.size(); ++i) EXPECT_LE(keys[ids[i - 1]].k, keys[ids[i]].k);
        std::vector<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i);
    }
}

struct Counted {
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(Containers, ObjVectorOwnsAndCopiesShareWithoutOwning) {
    {
        objVector<Counted> v;
        for (int i = 0; i < 100; ++i) v.push_back(new Counted);
        EXPECT_EQ(v.size(), 100u);
        EXPECT_GE(v.capacity(), 100u);
        {
            objVector<Counted> view(v);  // a non-owning copy
            EXPECT_EQ(view[5], v[5]);
            // Empties only the view's list. Had it deleted its elements, the count below would no
            // longer be 100.
            view.erase_all();
        }
        EXPECT_EQ(Counted::alive, 100);
        // The range is half open: slots 10 to 19 go, ten objects are deleted and 90 remain.
        v.remove(10, 20);
        EXPECT_EQ(Counted::alive, 90);
        EXPECT_EQ(v.size(), 90u);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Containers, InsertAndEraseKeepOrder) {
    ptrVector<int> v;
    int a[5] = {0, 1, 2, 3, 4};
    v.push_back(&a[0]);
    v.push_back(&a[4]);
    int* mid[3] = {&a[1], &a[2], &a[3]};
    // Inserts ahead of slot 1, turning 0, 4 into 0, 1, 2, 3, 4. The later erase(1, 3) drops slots
    // 1 and 2 and leaves 0, 3, 4.
    v.insert(1, mid, 3);
    ASSERT_EQ(v.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*v[i], i);
    v.erase(1, 3);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(*v[1], 3);
    // The pointers refer to a local array, so they must be dropped and not deleted.
    v.erase_all();
}

TEST(Containers, AryVectorClearSkipsNullSlotsAndKeepsCapacity) {
    aryVector<float*> v;
    v.push_back(new float[3]);
    v.push_back(nullptr);
    v.push_back(new float[3]);
    size_t cap = v.capacity();
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.capacity(), cap);
}

TEST(Records, AtomNeighboursAreNotOwnedAndCopiesShareThem) {
    objVector<ATOMX> atoms;
    for (int i = 0; i < 3; ++i) atoms.push_back(new ATOMX);
    _ATOM_SPIN spin;
    atoms[0]->neighbours.push_back(atoms[1]);
    atoms[0]->neighbours.push_back(atoms[2]);
    // Atoms 0 and 1 now point at each other; if the lists owned their entries, clearing the atoms
    // would delete them twice.
    atoms[1]->neighbours.push_back(atoms[0]);
    atoms[0]->spin = &spin;
    {
        ATOMX copy(*atoms[0]);
        EXPECT_EQ(copy.neighbours[1], atoms[2]);
        EXPECT_EQ(copy.spin, &spin);
    }
    EXPECT_EQ(atoms[0]->neighbours.size(), 2u);
    EXPECT_EQ(atoms[0]->poly_state, 255);
    atoms.clear();  // each atom deleted once (the sanitizer run checks)
}

POLYHEDRON* sortedPolyhedron() {
    POLYHEDRON* p = new POLYHEDRON;
    for (int i = 0; i < 4; ++i) {
        PolyFace* f = new PolyFace;
        // Every face gets its own three heap vertices and goes into both lists, so the
        // polyhedron's destructor must take ownership from just one of them.
        for (int k = 0; k < 3; ++k) f->vertices.push_back(new float[3]{0, 0, 0});
        p->faces.push_back(f);
        p->face_sort.push_back(f);
    }
    return p;
}

// A face held in both lists is deleted once. The allocator ends the process when a face is
// deleted a second time, as the second case shows by deleting the sorted view's faces
// first; so the first case must end normally (the sanitizer run also checks for leaks).
TEST(RecordsDeathTest, PolyhedronFreesFacesOnceThoughAlsoSorted) {
    // Runs in a child process that must reach exit(0). The writes to xyz[14] and val2[4] touch the
    // last elements for five vertices, 5 * 3 - 1 and 5 - 1, so arrays that are too short can be
    // caught.
    EXPECT_EXIT(
        {
            delete sortedPolyhedron();
            POLYGON* g = new POLYGON(5);
            g->xyz[14] = 1.0f;
            g->val2[4] = 2.0f;
            delete g;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_DEATH(
        {
            POLYHEDRON* p = sortedPolyhedron();
            for (PolyFace* f : p->face_sort) delete f;
            delete p;
        },
        "");
}

TEST(Records, WildcardRuleSymbolMatchesAnyElement) {
    EXPECT_TRUE(symbolMatches("XX", "Si"));
    EXPECT_TRUE(symbolMatches("O", "O"));
    // The whole symbol has to match; a common first letter is not enough.
    EXPECT_FALSE(symbolMatches("O", "Os"));
}

}  // namespace
