// The pass before the batches of a frame that finds the balls and sticks hidden
// behind others (see occlusion_map.h): all of them, nearest first, tested against
// what the nearer ones cover and, when not hidden, marked as covering. The shown
// balls go to the GL as the pass finds them, so that its threads draw them while
// the pass goes on.
#include <algorithm>

#include "mainwin/batched_geometry.h"
#include "mainwin/batched_plans.h"
#include "mainwin/gl_canvas.h"
#include "model/core/scene.h"

namespace {
// Below this many batched shapes a frame is quick anyway.
const size_t kFewest = 5000;
}  // namespace

bool zkGLCanvas::bondHidden(size_t j) const {
    return j < hiddenBonds.size() && hiddenBonds[j];
}

bool zkGLCanvas::markHidden(Scene& s, const ScreenScale& screen, bool shaded, bool turning,
                            const std::function<void(const BallPlan&)>& sendBall) {
    hiddenBonds.clear();
    Crystal& c = *s.crystals[0];
    if (!cullHidden || batchedAtoms.size() + batchedBonds.size() < kFewest) return false;
    float p[16];
    GLint vp[4];
    GLfloat factor = 0, units = 0;
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, vp);
    if (glIsEnabled(GL_POLYGON_OFFSET_FILL)) {
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    }
    occlusion.reset(screen.mv, p, vp, factor, units);
    if (!occlusion.on()) return false;
    hiddenBonds.assign(c.bonds.size(), 0);

    // balls and sticks in one order, nearest first: items below the number of
    // balls are balls, the rest sticks
    const size_t nBalls = batchedAtoms.size();
    auto eyeZ = [&](uint32_t k) {
        return k < nBalls ? atomEyeZ(c, screen.mv, batchedAtoms[k])
                          : bondEyeZ(c, screen.mv, batchedBonds[k - nBalls]);
    };
    // the settings' mesh holds the sphere of this share of its radius
    const float meshInner = inscribedShare(s.atom_slices, s.atom_stacks);
    BallPlan ball;
    StickPlan stick;
    nearestFirstOf(nBalls + batchedBonds.size(), eyeZ, cullScratch.order, cullScratch.bands);
    for (uint32_t k : cullScratch.order) {
        if (k < nBalls) {
            const uint32_t i = batchedAtoms[k];
            if (!planBall(s, c, i, screen, shaded, turning, ball)) continue;
            if (occlusion.ballHidden(ball.centre, ball.r)) {
                ++culledLastFrame;
                continue;
            }
            if (ball.form != BallPlan::Cap)
                occlusion.coverBall(ball.centre, ball.r,
                                    ball.form == BallPlan::Shaded ? 1 : meshInner);
            sendBall(ball);
        } else {
            const uint32_t j = batchedBonds[k - nBalls];
            if (!planStick(s, c, j, screen, shaded, lineScale, stick, false)) continue;
            if (occlusion.stickHidden(stick.a, stick.b, stick.r)) {
                hiddenBonds[j] = 1;
                ++culledLastFrame;
            } else if (stick.shaded && !stick.sub) {
                occlusion.coverStick(stick.a, stick.b, stick.r);
            }
        }
    }
    return true;
}
