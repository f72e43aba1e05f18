// Thin sticks laid over the pixels by their share of each, drawn in two passes where
// something translucent follows (the pixels they mostly cover with depth, the faint
// rest without): each pass drops the fragments of the other before lighting them.
// The picture must be the one that the alpha test alone gives, to the pixel.
#include <cmath>

#include "mainwin/view/impostors.h"
#include "mainwin/view/shape_batches.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// A cleared window under a parallel view of 100 pixels per unit, turned about x.
void viewFrom(float degrees, float ground) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(ground, ground, ground, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -1.5, 1.5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(degrees, 1, 0, 0);
}

}  // namespace

TEST(ViewCoverPasses, DroppingFragmentsBeforeTheAlphaTestKeepsThePicture) {
    ZK_REQUIRE_DISPLAY();
    ASSERT_TRUE(View::get().canvas->MakeCurrent());
    ImpostorPrograms programs;
    if (!programs.ready()) GTEST_SKIP() << "no shaded impostors here";
    const float pxPerUnit = 100;
    auto shot = [&](bool early, float degrees, float ground, bool sticks = true) {
        programs.earlyAlphaTest = early;
        viewFrom(degrees, ground);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_FOG);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        coverPasses([&] {
            ImpostorBatch batch(programs, 24, 16, 8, 1000);
            // fans of sticks from 0.3 to 5.8 pixels across, crossing each other at
            // several depths, their edges at every share of the pixels: up to 3 by
            // their share of each pixel, wider ones as bands of whole pixels
            for (int i = 0; i < (sticks ? 40 : 0); ++i) {
                const float width = 0.3f + 0.14f * (float)i;  // pixels
                const float line = width < 3 ? width : -std::ceil(width);
                const float reach = (width < 3 ? width : std::ceil(width)) / 2 + 0.75f;
                const float angle = 0.37f * (float)i, depth = 0.02f * (float)(i % 9) - 0.1f;
                const float c[3] = {-0.9f + 0.045f * (float)i, 0.1f * (float)(i % 5) - 0.2f, depth};
                const float u[3] = {std::cos(angle), std::sin(angle), 0.1f};
                const float a[3] = {c[0] - u[0], c[1] - u[1], c[2] - u[2]};
                const float b[3] = {c[0] + u[0], c[1] + u[1], c[2] + u[2]};
                const double n = std::hypot(u[0], u[1]);
                const double x[3] = {-u[1] / n, u[0] / n, 0};
                const float rgbA[3] = {(i % 3) / 2.0f, 0.3f, 0.9f - 0.02f * (float)i};
                const float rgbB[3] = {0.9f, (i % 4) / 3.0f, 0.2f};
                const float radius = width / 2 / pxPerUnit;
                const float length = 2 * std::sqrt(1 + u[2] * u[2]);
                batch.stick(a, b, reach / pxPerUnit, 0.4f * length, rgbA, rgbB, x, radius, line);
            }
        });
        // a translucent square behind them, drawn after, as a plane is
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glColor4f(0.5f, 0.8f, 0.85f, 0.5f);
        glBegin(GL_QUADS);
        glVertex3f(-1.8f, -1.2f, -0.5f);
        glVertex3f(1.8f, -1.2f, -0.5f);
        glVertex3f(1.8f, 1.2f, -0.5f);
        glVertex3f(-1.8f, 1.2f, -0.5f);
        glEnd();
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_COLOR_MATERIAL);
        return drawnShot();
    };
    for (float degrees : {0.0f, 35.0f})
        for (float ground : {1.0f, 0.05f}) {
            const Shot alphaTest = shot(false, degrees, ground),
                       dropped = shot(true, degrees, ground);
            // the sticks drew (some 40 of 200 pixels by 0.3 to 5.8 and their edges)
            const size_t inked = differingPixels(alphaTest, shot(true, degrees, ground, false));
            EXPECT_GT(inked, 10000u) << degrees << " " << ground;
            EXPECT_EQ(differingPixels(alphaTest, dropped), 0u) << degrees << " " << ground;
        }
    programs.earlyAlphaTest = true;
}
