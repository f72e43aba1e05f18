// Thin sticks laid over the pixels by their share of each, drawn in two passes where
// something translucent follows (the pixels they mostly cover with depth, the faint
// rest without): each pass drops the fragments of the other before lighting them.
// The picture must be the one that the alpha test alone gives, to the pixel.
#include <cmath>
#include <cstdlib>

#include "mainwin/view/impostors.h"
#include "mainwin/view/shape_batches.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// A cleared window under a parallel view of 100 pixels per unit, turned about x.
void viewFrom(float degrees, float ground) {
    clearedParallelView(degrees, 1, 0, 0, ground);
}

// A cleared black window, seen in parallel as viewFrom(0, 0) or under a perspective
// from 5 units away (some 100 pixels per unit at the origin).
void blackView(bool perspective) {
    viewFrom(0, 0);
    if (!perspective) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.4, 0.4, -0.3, 0.3, 1, 20);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -5);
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
        coverPasses([&](bool) {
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

TEST(ViewCoverPasses, SticksLeftOutOfTheFirstPassWouldDrawNothingInIt) {
    ZK_REQUIRE_DISPLAY();
    ASSERT_TRUE(View::get().canvas->MakeCurrent());
    ImpostorPrograms programs;
    if (!programs.ready()) GTEST_SKIP() << "no shaded impostors here";
    programs.earlyAlphaTest = true;
    for (bool perspective : {false, true}) {
        // sticks from 0.2 to 0.9 pixels across at their middle, turned every way, the
        // perspective ones from end-on to across the line of sight
        for (int i = 0; i < 36; ++i) {
            blackView(perspective);
            const ScreenScale screen;
            const float width = 0.2f + 0.02f * (float)i, angle = 0.45f * (float)i;
            const float tilt = perspective ? 0.25f * (float)(i % 5) : 0.0f;
            StickPlan p{};
            const float u[3] = {std::cos(angle), std::sin(angle), tilt};
            for (int k = 0; k < 3; ++k) p.a[k] = -0.6f * u[k], p.b[k] = 0.6f * u[k];
            const float middle[3] = {0, 0, 0};
            p.radius = width / 2 / screen.radiusPx(1, middle);
            p.shaded = true;
            p.line = width;
            p.alpha = 1;
            const bool half = mayCoverHalfAPixel(screen, p);
            const double n = std::hypot(u[0], u[1]);
            const double x[3] = {-u[1] / n, u[0] / n, 0};
            const float rgb[3] = {1, 1, 1};
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.5f);
            {
                ImpostorBatch batch(programs, 24, 16, 8, 10);
                const float reach = p.radius * (width / 2 + 0.75f) / (width / 2);
                batch.stick(p.a, p.b, reach, 0.6f, rgb, rgb, x, p.radius, p.line);
            }
            glAlphaFunc(GL_ALWAYS, 0);
            glDisable(GL_ALPHA_TEST);
            const Shot drawn = drawnShot();
            viewFrom(0, 0);
            const size_t inked = differingPixels(drawnShot(), drawn);
            EXPECT_TRUE(half || inked == 0) << width << " px, perspective " << perspective;
            // the thinnest are left out (a large frame's sticks mostly are), the ones
            // that cover pixels more than half are not
            if (width < 0.3f || width > 0.6f) {
                EXPECT_EQ(half, width > 0.6f) << width << " px, perspective " << perspective;
            }
        }
    }
}

TEST(ViewCoverPasses, AFaintSticksTriangleTakesThePixelsOfItsQuad) {
    ZK_REQUIRE_DISPLAY();
    ASSERT_TRUE(View::get().canvas->MakeCurrent());
    ImpostorPrograms programs;
    if (!programs.ready()) GTEST_SKIP() << "no shaded impostors here";
    for (bool perspective : {false, true}) {
        Shot forms[2];
        for (bool triangles : {false, true}) {
            programs.faintTriangles = triangles;
            blackView(perspective);
            const ScreenScale screen;
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            ImpostorBatch batch(programs, 24, 16, 8, 100);
            // sticks from 0.1 to 0.5 pixels across, turned every way in the window
            // and from across the line of sight to nearly along it, some crossing
            for (int i = 0; i < 48; ++i) {
                const float width = 0.1f + 0.4f * (float)(i % 12) / 11, angle = 0.53f * (float)i;
                const float tilt = perspective ? 1.2f * (float)(i % 6) : 0.4f * (float)(i % 4);
                const float c[3] = {-1.6f + 0.55f * (float)(i % 7), -1.2f + 0.35f * (float)(i / 7),
                                    0.05f * (float)(i % 3)};
                const float n = 0.3f / std::sqrt(1 + tilt * tilt);
                const float u[3] = {n * std::cos(angle), n * std::sin(angle), n * tilt};
                const float a[3] = {c[0] - u[0], c[1] - u[1], c[2] - u[2]};
                const float b[3] = {c[0] + u[0], c[1] + u[1], c[2] + u[2]};
                const double across = std::hypot(u[0], u[1]);
                const double x[3] = {-u[1] / across, u[0] / across, 0};
                const float rgbA[3] = {(i % 3) / 2.0f, 0.4f, 0.9f}, rgbB[3] = {0.9f, 0.7f, 0.1f};
                const float radius = width / 2 / screen.radiusPx(1, c);
                const float reach = radius * (width / 2 + 0.75f) / (width / 2);
                batch.stick(a, b, reach, 0.3f, rgbA, rgbB, x, radius, width);
            }
            batch.flush();
            forms[triangles] = drawnShot();
        }
        viewFrom(0, 0);
        EXPECT_GT(differingPixels(forms[0], drawnShot()), 400u) << "perspective " << perspective;
        // every pixel of the quads, to the rounding of a level (the triangles' rays
        // are interpolated from other corners); under perspective a quad may miss
        // one the triangle, reaching further, takes
        size_t changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char *quad = forms[0].at(x, y), *triangle = forms[1].at(x, y);
                if (quad[0] + quad[1] + quad[2] == 0) continue;
                for (int k = 0; k < 3; ++k) changed += std::abs(quad[k] - triangle[k]) > 1;
            }
        EXPECT_EQ(changed, 0u) << "perspective " << perspective;
    }
    programs.faintTriangles = true;
}

// Ink of a stick along a row of pixels from x = from to to (window pixel centres at
// whole + 0.5), its axis `across` pixels above a row's centre, drawn alone on black
// at 100 pixels per unit: per channel, and the columns it inks.
struct RowInk {
    double rgb[3] = {0, 0, 0};
    int columns = 0;
};
RowInk rowInk(ImpostorPrograms& programs, float width, float from, float to, float across,
              const float* rgb) {
    const float pxPerUnit = 100;
    viewFrom(0, 0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    {
        ImpostorBatch batch(programs, 24, 16, 8, 10);
        const float y = (150.5f + across - kHeight / 2.0f) / pxPerUnit;
        const float a[3] = {(from - kWidth / 2.0f) / pxPerUnit, y, 0};
        const float b[3] = {(to - kWidth / 2.0f) / pxPerUnit, y, 0};
        const double x[3] = {0, 1, 0};
        const float radius = width / 2 / pxPerUnit;
        const float reach = (width / 2 + 0.75f) / pxPerUnit;
        batch.stick(a, b, reach, b[0] - a[0], rgb, rgb, x, radius, width < 3 ? width : -width);
    }
    const Shot s = drawnShot();
    RowInk ink;
    for (int c = 0; c < kWidth; ++c) {
        int inColumn = 0;
        for (int r = 140; r < 162; ++r)
            for (int k = 0; k < 3; ++k) {
                inColumn += s.at(c, kHeight - 1 - r)[k];
                ink.rgb[k] += s.at(c, kHeight - 1 - r)[k];
            }
        ink.columns += inColumn > 0;
    }
    return ink;
}

TEST(ViewCoverPasses, AThinSticksQuadHoldsEveryPixelItTakes) {
    ZK_REQUIRE_DISPLAY();
    ASSERT_TRUE(View::get().canvas->MakeCurrent());
    ImpostorPrograms programs;
    if (!programs.ready()) GTEST_SKIP() << "no shaded impostors here";
    const float white[3] = {1, 1, 1};
    // A stick along a row takes the columns whose centres lie between its ends, each
    // by its share of the column, wherever its axis falls between two rows.
    auto ink = [&](float width, float from, float to, float across, int& columns) {
        const RowInk got = rowInk(programs, width, from, to, across, white);
        columns = got.columns;
        return got.rgb[1];
    };
    for (float width : {0.2f, 0.45f, 0.9f, 2.6f}) {
        int columns = 0;
        const double whole = ink(width, 20.0f, 380.0f, 0, columns);
        EXPECT_EQ(columns, 360) << width;
        for (float ends : {0.02f, 0.3f, 0.49f}) {
            // centres from 21.5 to 378.5 lie between the ends
            ink(width, 21.5f - ends, 378.5f + ends, 0, columns);
            EXPECT_EQ(columns, 358) << width << " px, ends " << ends << " px out";
            ink(width, 21.5f + ends, 378.5f - ends, 0, columns);
            EXPECT_EQ(columns, 356) << width << " px, ends " << ends << " px in";
        }
        // (each pixel's share rounds to whole levels: a share split in two loses some)
        for (float across : {0.25f, 0.5f, 0.75f})
            EXPECT_NEAR(ink(width, 20.0f, 380.0f, across, columns), whole, 0.1 * whole)
                << width << " px, axis " << across << " px off";
    }
}

TEST(ViewCoverPasses, SticksUnderHalfAPixelShowTheMeanOfTheirTubeAsWiderOnesDo) {
    ZK_REQUIRE_DISPLAY();
    ASSERT_TRUE(View::get().canvas->MakeCurrent());
    ImpostorPrograms programs;
    if (!programs.ready()) GTEST_SKIP() << "no shaded impostors here";
    // lit once for the whole stick under half a pixel, at every pixel above: the ink
    // of each channel grows with the width alike on both sides of the change (with
    // the axis near a row's centre, where a row takes the wider one's tube whole or
    // nearly: split between two rows, their strips' shares round apart)
    const float rgb[3] = {0.9f, 0.5f, 0.2f};
    // a light from the upper right with a highlight, so that neither the tube's two
    // sides nor its highlight can stand in for the whole
    const GLfloat from[4] = {1, 2, 2, 0}, white[4] = {1, 1, 1, 1}, dim[4] = {0.2f, 0.2f, 0.2f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, from);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, dim);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20);
    for (float across : {0.0f, 0.2f}) {
        const RowInk above = rowInk(programs, 0.56f, 20, 380, across, rgb);
        for (float width : {0.3f, 0.44f, 0.5f}) {
            const RowInk got = rowInk(programs, width, 20, 380, across, rgb);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got.rgb[k] / width, above.rgb[k] / 0.56, 0.04 * above.rgb[k] / 0.56)
                    << width << " px, axis " << across << " px off, channel " << k;
        }
    }
}
