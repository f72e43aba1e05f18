// Displacement parameters: U and beta, B and U, for every site of a phase.
#include "model/symmetry/displacement_params.h"

#include <gtest/gtest.h>

#include "phase_builder.h"

namespace {

TEST(IsoType, BToUAndBack) {
    const float cell[6] = {5, 5, 5, 90, 90, 90};
    auto phase = makePhase(1, 1, cell);
    addSite(*phase, "O", "O", 0, 0, 0)->biso = 1;
    addSite(*phase, "O", "O", 0.5f, 0, 0)->biso = 2;
    phase->iso_type = 0;
    convert_iso_type(*phase, 1);
    EXPECT_EQ(phase->iso_type, 1);
    EXPECT_NEAR(phase->sites[0]->biso, 0.0126651, 1e-7);
    EXPECT_NEAR(phase->sites[1]->biso, 0.0253303, 1e-7);
    convert_iso_type(*phase, 1);  // already U: nothing happens
    EXPECT_NEAR(phase->sites[0]->biso, 0.0126651, 1e-7);
    convert_iso_type(*phase, 0);
    EXPECT_EQ(phase->iso_type, 0);
    EXPECT_NEAR(phase->sites[0]->biso, 1, 1e-6);
    EXPECT_NEAR(phase->sites[1]->biso, 2, 1e-6);
}

TEST(AnisoType, UToBetaWithTheFactorsOfTheCell) {
    const struct {
        float cell[6];
        float u[6];
        float beta[6];
    } cases[] = {
        // cubic a = 10: beta_ii = 2 pi^2 U_ii / a^2
        {{10, 10, 10, 90, 90, 90},
         {0.01f, 0.01f, 0.01f, 0, 0, 0},
         {0.00197392f, 0.00197392f, 0.00197392f, 0, 0, 0}},
        // orthorhombic: beta_12 = 2 pi^2 U_12 / (a b)
        {{4, 5, 8, 90, 90, 90},
         {0.02f, 0.01f, 0.04f, 0.002f, -0.004f, 0.001f},
         {0.0246740f, 0.00789568f, 0.0123370f, 0.00197392f, -0.00246740f, 0.000493480f}},
    };
    for (const auto& c : cases) {
        auto phase = makePhase(1, 1, c.cell);
        addSite(*phase, "O", "O", 0, 0, 0, c.u);
        phase->use_aniso = 0;  // converted whatever the flag says
        phase->aniso_type = 0;
        convert_aniso_type(*phase, 1);
        EXPECT_EQ(phase->aniso_type, 1);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(phase->sites[0]->aniso[i], c.beta[i], 1e-8) << i;
        convert_aniso_type(*phase, 1);  // already beta: nothing happens
        EXPECT_NEAR(phase->sites[0]->aniso[0], c.beta[0], 1e-8);
        convert_aniso_type(*phase, 0);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(phase->sites[0]->aniso[i], c.u[i], 1e-7) << i;
    }
}

TEST(TransformTensor, BetaGoesAsRBetaRt) {
    const double R[3][3] = {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}};  // threefold about c
    const float beta[6] = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    float t[6];
    std::copy(beta, beta + 6, t);
    transform_tensor(t, 1, R, nullptr, nullptr);
    // R B R^T worked by hand
    const float want[6] = {0.02f, 0.022f, 0.03f, 0.016f, -0.006f, -0.001f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(t[i], want[i], 1e-8) << i;
}

}  // namespace
