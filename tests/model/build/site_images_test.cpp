// The builder's registry of sites found by position: a site whose image lies within 1e-6
// of an earlier site on every axis (across the cell faces too) makes no atoms, whether
// the two lie in one box of the registry or on either side of an edge, and however many
// sites there are.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/build/build_crystal_plan.h"
#include "tests/model/builders_fixtures.h"

using namespace builders_test;

namespace {

// Within a hundredth of an A, across the cell faces too.
bool SameImage(const float* a, const float* b, const double (*c_to_xyz)[3]) {
    double d[3], sum = 0;
    for (int ax = 0; ax < 3; ++ax) d[ax] = (double)a[ax] - b[ax], d[ax] -= std::round(d[ax]);
    for (int r = 0; r < 3; ++r) {
        const double x = c_to_xyz[r][0] * d[0] + c_to_xyz[r][1] * d[1] + c_to_xyz[r][2] * d[2];
        sum += x * x;
    }
    return sum < kSameImage * kSameImage;
}

// The site registry's rule taken literally: every image of every site, in order, that is
// not one of the site's images already, against every earlier site that has images of
// its own.
std::vector<bool> HiddenByAllPairs(const Crystal& c) {
    std::vector<bool> hidden(c.sites.size(), false), has(c.sites.size(), false);
    auto fold = [](float v) {
        v = v - std::floor(v);
        return (std::fabs(v) < 1e-6f || std::fabs(v - 1.0f) < 1e-6f) ? 0.0f : v;
    };
    for (size_t i = 0; i < c.sites.size(); ++i) {
        const float p[3] = {c.sites[i]->x, c.sites[i]->y, c.sites[i]->z};
        std::vector<std::vector<float>> kept;
        for (size_t j = 0; j < c.symop.size() && !hidden[i]; ++j) {
            float f[3];
            Matrix4d::Transform(c.symop[j]->m, p, f);
            ATOMX image;
            image.x = f[0], image.y = f[1], image.z = f[2];
            Check_FC_Range1(image);
            const float q[3] = {image.x, image.y, image.z};
            bool again = false;
            for (const std::vector<float>& k : kept)
                again = again || SameImage(q, k.data(), c.c_to_xyz);
            if (again) continue;
            kept.push_back({q[0], q[1], q[2]});
            for (size_t s = 0; s < i && !hidden[i]; ++s) {
                if (!has[s]) continue;
                const float t[3] = {fold(c.sites[s]->x), fold(c.sites[s]->y), fold(c.sites[s]->z)};
                bool same = true;
                for (int ax = 0; ax < 3; ++ax) same = same && SameFoldedCoordinate(q[ax], t[ax]);
                hidden[i] = same;
            }
        }
        has[i] = !hidden[i];
    }
    return hidden;
}

std::vector<bool> HiddenByTheBuilder(Crystal& c) {
    BuildPlan plan;
    EXPECT_TRUE(PlanBuild(c.sites, c.bond_rules, c.boundary, c.c_to_xyz, c.symop, false, plan));
    SiteImages im;
    EXPECT_EQ(MakeImages(c.sites, c.symop, plan, im), ImagesMade::all);
    std::vector<bool> hidden(c.sites.size());
    for (size_t i = 0; i < c.sites.size(); ++i) hidden[i] = im.first[i] == im.first[i + 1];
    return hidden;
}

}  // namespace

// Pairs of sites at the tolerance's edge, at the edges of the registry's boxes and at the
// faces of the cell: the second of each pair is hidden exactly when it lies within 1e-6.
TEST(SiteRegistry, CoincidingAndNearlyCoincidingSites) {
    // an edge of the registry's boxes, as of any parting of the cell into 2^k boxes, k <= 12
    const float edge = 0.25f + 3.0f / 4096;
    const struct {
        const char* name;
        float first[3], second[3];
        bool hidden;
    } cases[] = {
        {"one position", {0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5f}, true},
        {"0.9e-6 apart", {0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5000009f}, true},
        {"1.1e-6 apart", {0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5000011f}, false},
        {"either side of a box edge", {0.3f, edge - 3e-7f, 0.5f}, {0.3f, edge + 3e-7f, 0.5f}, true},
        {"either side of an eighth of the cell",
         {0.375f - 3e-7f, 0.4f, 0.5f},
         {0.375f + 3e-7f, 0.4f, 0.5f},
         true},
        {"either side of the face x = 0", {0.9999993f, 0.4f, 0.5f}, {2e-7f, 0.4f, 0.5f}, true},
        {"a cell apart", {0.3f, 0.4f, 0.5f}, {1.3f, -0.6f, 2.5f}, true},
        // 0.9999985 is kept, 0 is where anything within 1e-6 of a face folds to
        {"across the face, 1.5e-6 apart", {0.9999985f, 0.4f, 0.5f}, {0.0f, 0.4f, 0.5f}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Crystal c;
        SetCell(c, 5, 6, 7);
        SetRange(c, 0, 1, 0, 1, 0, 1);
        c.symop.push_back(NewOp(kIdentity));
        c.sites.push_back(NewSite("Na", k.first[0], k.first[1], k.first[2]));
        c.sites.push_back(NewSite("Cl", k.second[0], k.second[1], k.second[2]));
        const std::vector<bool> hidden = HiddenByTheBuilder(c);
        EXPECT_FALSE(hidden[0]);
        EXPECT_EQ(hidden[1], k.hidden);
        EXPECT_EQ(HiddenByAllPairs(c), hidden);
    }
}

// A site given at the inversion image of an earlier one across a cell face is hidden:
// the image folds onto the earlier site within the tolerance.
TEST(SiteRegistry, ImageAcrossACellFace) {
    Crystal c;
    SetCell(c, 5, 5, 5);
    SetRange(c, 0, 1, 0, 1, 0, 1);
    c.symop.push_back(NewOp(kIdentity));
    c.symop.push_back(NewOp(kInversion));
    c.sites.push_back(NewSite("O", 0.2f, 0.3f, 4e-7f));
    c.sites.push_back(NewSite("O", 0.8f, 0.7f, 0.9999998f));
    EXPECT_EQ(HiddenByTheBuilder(c), (std::vector<bool>{false, true}));
}

// Thousands of sites on a grid whose images fall on one another, with neighbours a
// fraction of the tolerance off the grid and at box edges: the builder hides exactly the
// sites a test of all pairs hides.
TEST(SiteRegistry, GridOfSitesAsATestOfAllPairs) {
    Crystal c;
    SetCell(c, 10.2f, 5.98f, 4.76f);
    SetRange(c, 0, 1, 0, 1, 0, 1);
    // P 1 21/m 1: the mirror y = 1/4 and the inversion put a grid at z = 0 onto itself
    c.symop.push_back(NewOp(kIdentity));
    c.symop.push_back(NewOp(kInversion));
    c.symop.push_back(NewOp({1, 0, 0, 0, -1, 0, 0, 0, 1}, 0, 0.5, 0));
    c.symop.push_back(NewOp({-1, 0, 0, 0, 1, 0, 0, 0, -1}, 0, 0.5, 0));
    std::mt19937 random(81);
    std::uniform_int_distribution<int> pick(0, 5);
    const float offsets[6] = {0, 4e-7f, -4e-7f, 9e-7f, 1.2e-6f, -2e-6f};
    const int n = 24;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < 2; ++k)
                c.sites.push_back(NewSite("Na", (float)i / n + offsets[pick(random)],
                                          (float)j / n + offsets[pick(random)],
                                          (float)k / 2 + offsets[pick(random)]));
    const std::vector<bool> hidden = HiddenByTheBuilder(c);
    size_t count = 0;
    for (bool h : hidden) count += h;
    EXPECT_GT(count, c.sites.size() / 10);  // the grid folds onto itself
    EXPECT_EQ(HiddenByAllPairs(c), hidden);
}

// Images of one site closer than a hundredth of an A are one atom, across the cell faces
// too, whatever the cell's shape: the images are found by position as the sites are.
TEST(SiteRegistry, ImagesOfOneSiteWithinAHundredthOfAnAngstrom) {
    const struct {
        const char* name;
        float z;
        size_t images;
    } cases[] = {
        {"on the mirror", 0.25f, 1},
        {"0.004 A off it", 0.2504f, 1},
        {"0.02 A off it", 0.252f, 2},
        {"at the face, 0.006 A across it", 0.9995f, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Crystal c;
        SetCell(c, 5, 5, 5);
        SetRange(c, 0, 1, 0, 1, 0, 1);
        c.symop.push_back(NewOp(kIdentity));
        // a mirror at z = 1/4, or at z = 0 for the site at the face
        c.symop.push_back(NewOp({1, 0, 0, 0, 1, 0, 0, 0, -1}, 0, 0, k.z > 0.5f ? 0 : 0.5));
        c.sites.push_back(NewSite("O", 0.1f, 0.2f, k.z));
        BuildPlan plan;
        ASSERT_TRUE(PlanBuild(c.sites, c.bond_rules, c.boundary, c.c_to_xyz, c.symop, false, plan));
        SiteImages im;
        MakeImages(c.sites, c.symop, plan, im);
        EXPECT_EQ(im.images.size(), k.images);
    }
}
