// The depth-cueing ramp drawn into its buffer, and the light ball's drag steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/edit/depth_ramp.h"
#include "model/edit/light_drag.h"
#include "model/math/matrix4d.h"

namespace {

// The fade value of a column: 0 for the pure band colour, 255 for white; checked in every
// row of every band (the own channel is always 255).
int fadeOf(const DepthRamp& r, int x) {
    int v = -1;
    for (int y = 0; y < kRampHeight; ++y) {
        const unsigned char* p = r.rgb + (y * kRampWidth + x) * 3;
        const int own = (y / 12) % 3;
        EXPECT_EQ(p[own], 255) << x << "," << y;
        for (int ch = 0; ch < 3; ++ch) {
            if (ch == own) continue;
            if (v < 0) v = p[ch];
            EXPECT_EQ(p[ch], v) << "column " << x << " row " << y;
        }
    }
    return v;
}

TEST(DepthRamp, BandsAndColumns) {
    DepthRamp r;
    drawDepthRamp(-3, 3, r);
    // Rows 0..11 red, 12..23 green, 24..35 blue, then again.
    const int owns[6] = {0, 1, 2, 0, 1, 2};
    for (int band = 0; band < 6; ++band) {
        const unsigned char* p = r.rgb + (band * 12 * kRampWidth) * 3;  // column 0: pure
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(p[ch], ch == owns[band] ? 255 : 0) << band;
    }
    struct {
        float d;
        int x;
    } cols[] = {{-3, 0}, {0, 90}, {3, 180}, {100, 180}, {-0.5f, 75}, {-4, -30}, {2.99f, 179}};
    for (auto& c : cols) EXPECT_EQ(rampColumn(c.d), c.x) << c.d;
}

TEST(DepthRamp, PicturesOfTheDepthRanges) {
    struct Case {
        float start, end;
        int pureTo;     // last pure column (-1: none)
        int whiteFrom;  // first white column (180: none)
        struct {
            int x, v;
        } fades[3];  // sample columns in the fade (x < 0: unused)
        bool line;
        int x0, y0, x1, y1;
    } cases[] = {
        // The Scene's defaults.
        {-0.5f, 3.5f, 74, 180, {{75, 0}, {179, 221}, {-1, 0}}, true, 75, 0, 180, 63},
        {-3, 3, -1, 180, {{0, 0}, {90, 127}, {179, 253}}, true, 0, 0, 180, 71},
        {1, 1, 119, 120, {{-1, 0}, {-1, 0}, {-1, 0}}, true, 120, 0, 120, 71},
        {-4, -3.5f, -1, 0, {{-1, 0}, {-1, 0}, {-1, 0}}, true, 0, 144, -15, 71},
        {0, 1, 89, 120, {{90, 0}, {119, 246}, {-1, 0}}, true, 90, 0, 120, 71},
        // A starting depth above the ending depth, as a Scene may hold at opening.
        {2, 1, 119, 120, {{-1, 0}, {-1, 0}, {-1, 0}}, true, 150, 0, 120, 71},
        // Equal depths outside the axis: no line (it would divide by zero), a sound picture.
        {-5, -5, -1, 0, {{-1, 0}, {-1, 0}, {-1, 0}}, false, 0, 0, 0, 0},
        {4, 4, 179, 180, {{-1, 0}, {-1, 0}, {-1, 0}}, false, 0, 0, 0, 0},
        // Depths far beyond any column stay well defined.
        {-3e38f, 3e38f, -1, 180, {{0, 127}, {179, 127}, {-1, 0}}, true, 0, 35, 180, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end);
        DepthRamp r;
        drawDepthRamp(c.start, c.end, r);
        for (int x = 0; x < kRampWidth; ++x) {
            int v = fadeOf(r, x);
            if (x <= c.pureTo && x < c.whiteFrom) {
                EXPECT_EQ(v, 0) << x;
            }
            if (x >= c.whiteFrom) {
                EXPECT_EQ(v, 255) << x;
            }
        }
        for (auto& f : c.fades) {
            if (f.x >= 0) {
                EXPECT_EQ(fadeOf(r, f.x), f.v) << f.x;
            }
        }
        EXPECT_EQ(r.has_line, c.line);
        if (c.line) {
            EXPECT_EQ(r.x0, c.x0);
            EXPECT_EQ(r.y0, c.y0);
            EXPECT_EQ(r.x1, c.x1);
            EXPECT_EQ(r.y1, c.y1);
        }
    }
    // The fade never lightens towards the near side.
    DepthRamp r;
    drawDepthRamp(-2.2f, 2.7f, r);
    for (int x = 1; x < kRampWidth; ++x) EXPECT_GE(fadeOf(r, x), fadeOf(r, x - 1)) << x;
}

// Not a number reads as the far end of the axis (no fade shown), an infinite depth as one
// far beyond it: each picture is that of the finite stand-ins.
TEST(DepthRamp, NotANumberAndInfinityDrawAsTheirStandIns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto standIn = [](float d) {
        return std::isnan(d) ? 3.0f : std::isinf(d) ? (d > 0 ? 3e38f : -3e38f) : d;
    };
    for (float a : {nan, inf, -inf, 0.0f})
        for (float b : {nan, inf, -inf, 1.0f}) {
            SCOPED_TRACE(testing::Message() << a << " .. " << b);
            DepthRamp r, want;
            drawDepthRamp(a, b, r);
            drawDepthRamp(standIn(a), standIn(b), want);
            for (int x = 0; x < kRampWidth; ++x) EXPECT_EQ(fadeOf(r, x), fadeOf(want, x)) << x;
            EXPECT_EQ(r.has_line, want.has_line);
            EXPECT_EQ(r.x0, want.x0);
            EXPECT_EQ(r.y0, want.y0);
            EXPECT_EQ(r.x1, want.x1);
            EXPECT_EQ(r.y1, want.y1);
        }
    // Two of them in full: a fade from 0 to the end of the axis, and no fade at all.
    DepthRamp r;
    drawDepthRamp(0, nan, r);
    EXPECT_EQ(fadeOf(r, 89), 0);
    EXPECT_EQ(fadeOf(r, 135), 127);
    EXPECT_EQ(fadeOf(r, 179), 252);
    EXPECT_TRUE(r.has_line);
    EXPECT_EQ(r.x0, 90);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, 180);
    EXPECT_EQ(r.y1, 71);
    drawDepthRamp(nan, 1, r);
    EXPECT_EQ(fadeOf(r, 119), 0);
    EXPECT_EQ(fadeOf(r, 120), 255);
}

bool near(const Matrix4d& a, const Matrix4d& b) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 1e-12) return false;
    return true;
}

TEST(LightDrag, StepsTurnByPiOverAHundredPerPixel) {
    const double pi = 3.141592653589793;
    struct {
        int dx, dy;
    } moves[] = {{10, 0}, {0, 10}, {-7, 3}};
    for (auto& m : moves) {
        LightDrag drag;
        Matrix4d rot, want;
        EXPECT_FALSE(drag.event(true, true, false, 50, 50, rot));  // the press only records
        EXPECT_TRUE(drag.event(true, false, false, 50 + m.dx, 50 + m.dy, rot));
        want.RotateX(pi * m.dy / 100);
        want.RotateY(pi * m.dx / 100);
        EXPECT_TRUE(near(rot, want)) << m.dx << "," << m.dy;
    }
    // Ten pixels right turn the light 18 degrees about y.
    LightDrag drag;
    Matrix4d rot;
    drag.event(true, true, false, 0, 0, rot);
    drag.event(true, false, false, 10, 0, rot);
    EXPECT_NEAR(rot(0, 0), std::cos(18 * pi / 180), 1e-12);
    EXPECT_NEAR(rot(0, 2), std::sin(18 * pi / 180), 1e-12);
}

TEST(LightDrag, OnlyAHeldButtonTurnsAndAPressStartsAfresh) {
    LightDrag drag;
    Matrix4d rot;
    const Matrix4d id;
    // Press and release without moving: no turn.
    drag.event(true, true, false, 20, 20, rot);
    drag.event(false, false, true, 20, 20, rot);
    EXPECT_TRUE(near(rot, id));
    EXPECT_FALSE(drag.dragging);
    // Motion without the button changes nothing.
    EXPECT_FALSE(drag.event(false, false, false, 80, 90, rot));
    EXPECT_TRUE(near(rot, id));
    // A release outside the ball never reached it: the next press does not jump.
    drag.event(true, true, false, 10, 10, rot);
    drag.event(true, false, false, 12, 10, rot);
    Matrix4d after = rot;
    drag.event(true, true, false, 90, 90, rot);
    EXPECT_TRUE(near(rot, after));
    EXPECT_TRUE(drag.event(true, false, false, 90, 90, rot));  // a step of nothing
    EXPECT_TRUE(near(rot, after));
}

}  // namespace
