// The pass that finds the balls and sticks of a frame hidden behind others (see
// occlusion_map.h): all of them, nearest first, tested against what the nearer
// ones cover and, when not hidden, marked as covering. It runs on a thread of its
// own and hands the shown shapes over as it finds them; the drawing thread sends
// them to the GL meanwhile, so that the GL's vertex work and the pass go on side by
// side and the GL's threads draw from the start of the frame.
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/batched_plans.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/tessellation.h"
#include "mainwin/view/hand_off.h"
#include "mainwin/view/shape_batches.h"
#include "model/core/log.h"
#include "model/core/scene.h"

namespace {
// Below this many batched shapes a frame is quick anyway.
const size_t kFewest = 5000;
// Shown shapes handed over at a time.
const size_t kChunk = 256;
// Shown sticks held back at most (see sendShown).
const size_t kHeldSticks = 4096;
}  // namespace

bool zkGLCanvas::sendShown(Scene& s, const ScreenScale& screen, bool shaded, bool turning,
                           BallBatches& balls) {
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

    // balls and sticks in one order, nearest first: items below the number of
    // balls are balls, the rest sticks
    const size_t nBalls = batchedAtoms.size(), nItems = nBalls + batchedBonds.size();
    auto eyeZ = [&](uint32_t k) {
        return k < nBalls ? atomEyeZ(c, screen.mv, batchedAtoms[k])
                          : bondEyeZ(c, screen.mv, batchedBonds[k - nBalls]);
    };
    // a ball drawn as a mesh holds the sphere of this share of its radius: the
    // coarsest such mesh is the frame's settings' (smaller balls) or that of a ball
    // of 8 pixels (see roundBallResolution)
    const std::pair<int, int> coarsest =
        ballWithinPixels(8, balls.meshSettings().first, balls.meshSettings().second);
    const float meshInner = inscribedShare(coarsest.first, coarsest.second);
    cullScratch.shown.resize(nItems);
    HandOff<uint32_t> shown(cullScratch.shown, kChunk);
    std::exception_ptr failure;
    // The drawing thread asks whether the frame is to be left unfinished (the pass cannot:
    // the user's asking is read from the display), and tells the pass to end.
    std::atomic<bool> stopped{false};
    std::thread pass([&] {
        try {
            BallPlan ball;
            StickPlan stick;
            DepthBands bands;
            nearestFirstOf(nItems, eyeZ, cullScratch.order, cullScratch.bands, &bands);
            // A stick goes after the balls at both its ends, as in a frame without the
            // pass (all balls first): where a stick enters a ball, the one drawn last
            // takes the pixels whose depths tie. So a stick whose far end lies in a
            // later band waits until the pass is past that band.
            auto& held = cullScratch.held;
            held.resize(kDepthBands);
            int passed = 0;  // the bands the pass is past
            auto release = [&](int upTo) {
                for (; passed < upTo; ++passed) {
                    for (uint32_t k : held[passed]) shown.put(k);
                    held[passed].clear();
                }
            };
            size_t looked = 0;
            for (uint32_t k : cullScratch.order) {
                if (++looked % 1024 == 0 && stopped.load(std::memory_order_relaxed)) break;
                const int band = cullScratch.bands[k];
                release(band);
                if (k < nBalls) {
                    if (!planBall(s, c, batchedAtoms[k], screen, shaded, turning, ball)) continue;
                    if (occlusion.ballHidden(ball.centre, ball.r)) {
                        ++culledLastFrame;
                        continue;
                    }
                    if (ball.form != BallPlan::Cap)
                        occlusion.coverBall(ball.centre, ball.r,
                                            ball.form == BallPlan::Shaded ? 1 : meshInner);
                } else {
                    const uint32_t j = batchedBonds[k - nBalls];
                    if (!planStick(s, c, j, screen, shaded, lineScale, stick, false)) continue;
                    if (occlusion.stickHidden(stick.a, stick.b, stick.r)) {
                        ++culledLastFrame;
                        continue;
                    }
                    if (stick.shaded && !stick.sub && stick.line == 0)
                        occlusion.coverStick(stick.a, stick.b, stick.r);
                    // its first end's ball is in this band, and a band sends its balls first
                    const int far = bands.of(atomEyeZ(c, screen.mv, (uint32_t)c.bonds[j]->b));
                    if (far > band) {
                        held[far].push_back(k);
                        continue;
                    }
                }
                shown.put(k);
            }
            release(kDepthBands);
        } catch (...) {
            failure = std::current_exception();
        }
        shown.finish();
    });
    try {
        StickBatches sticks(impostorPrograms, s, screen, nItems, frameStickMesh(s, screen, shaded));
        BallPlan ball;
        StickPlan stick;
        // The batches draw when they are full, each on its own: a stick waits here until
        // the balls sent before it are drawn, so that it comes after its ends' balls.
        std::vector<uint32_t> waiting;
        auto sendWaiting = [&] {
            balls.flush();
            for (uint32_t k : waiting)
                if (planStick(s, c, batchedBonds[k - nBalls], screen, shaded, lineScale, stick))
                    sticks.send(stick);
            waiting.clear();
        };
        size_t taken = 0;
        shown.drain([&](uint32_t k) {
            if (stopped.load(std::memory_order_relaxed)) return;
            if (++taken % 256 == 0 && zkLog::StopAsked()) {
                stopped = true;
                return;
            }
            if (k >= nBalls) {
                waiting.push_back(k);
                if (waiting.size() >= kHeldSticks) sendWaiting();
            } else if (planBall(s, c, batchedAtoms[k], screen, shaded, turning, ball)) {
                balls.send(ball);
            }
        });
        if (!stopped) sendWaiting();
    } catch (...) {
        pass.join();  // the pass never waits: it ends on its own
        throw;
    }
    pass.join();
    if (failure) std::rethrow_exception(failure);
    return true;
}
