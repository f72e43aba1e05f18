/*
 * Validates a drawing range, writes it into the first phase and rebuilds the model within it. The
 * range passes two gates before anything is changed: the numeric check and the verdict on the cost
 * of the build. After the write there are two ways back: a stopped build is undone through
 * EditRollback, and a build that yields no atoms where some were expected gets the old range and a
 * second build.
 */
#include "model/edit/boundary_apply.h"

#include <cmath>
#include <optional>
#include <cstdio>
#include <string>

#include "model/build/build_crystal.h"
#include "model/build/build_estimate.h"
#include "model/build/load_pipeline.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/edit/edit_rollback.h"

// The six values are minimum and maximum pairs for x, y and z. A minimum equal to its maximum is
// accepted.
bool CheckBoundary(const float range[6]) {
    for (int ax = 0; ax < 3; ++ax) {
        float lo = range[2 * ax], hi = range[2 * ax + 1];
        // Negated so that a value that is not a number, for which each comparison is false, is
        // refused as well.
        if (!(std::fabs(lo) <= kMaxFractional) || !(std::fabs(hi) <= kMaxFractional)) return false;
        if (lo > hi) return false;
    }
    return true;
}

// Checks all six limits before comparing any pair, so the messages follow that order. For {0, 1,
// 2, 1, 0, NaN} the answer names z(max), although y(min) is also above y(max).
std::string boundaryRefusal(const float range[6]) {
    const char axes[3] = {'x', 'y', 'z'};
    char buf[200];
    for (int ax = 0; ax < 3; ++ax)
        for (int end = 0; end < 2; ++end) {
            const float v = range[2 * ax + end];
            if (std::fabs(v) <= kMaxFractional) continue;
            std::snprintf(buf, sizeof buf, "%c(%s) = %g lies beyond -%.10g to %.10g.", axes[ax],
                          end == 0 ? "min" : "max", (double)v, (double)kMaxFractional,
                          (double)kMaxFractional);
            return buf;
        }
    for (int ax = 0; ax < 3; ++ax) {
        const float lo = range[2 * ax], hi = range[2 * ax + 1];
        // No limit can be NaN by now, so this is the exact opposite of the lo > hi test in
        // CheckBoundary.
        if (lo <= hi) continue;
        std::snprintf(buf, sizeof buf, "%c(min) = %g is greater than %c(max) = %g.", axes[ax],
                      (double)lo, axes[ax], (double)hi);
        return buf;
    }
    return std::string();
}

BoundaryResult ApplyBoundary(Scene& scene, const float range[6], ViewHooks* view,
                             EditRollback* kept) {
    if (scene.crystals.empty()) return BoundaryResult::Invalid;
    if (!CheckBoundary(range)) return BoundaryResult::Invalid;
    Crystal& phase = *scene.crystals[0];
    // The one verdict on the range, which the build obeys.
    const BuildVerdict verdict = judgePhaseBuild(phase, scene.type, scene.hbond_search, range);
    if (verdict.stopped) {
        zkLog::Printf("The build was stopped: the drawing range is left as it was.\n");
        return BoundaryResult::Stopped;
    }
    if (!verdict.allowed()) {
        zkLog::Error("%s The drawing range is left as it was.", verdict.refusal.c_str());
        return BoundaryResult::TooLarge;
    }
    // Has to precede the writes below, because it records the state they change.
    std::optional<EditRollback> own;
    if (!kept) own.emplace(scene, false);
    EditRollback& before = kept ? *kept : *own;
    // Kept apart from the rollback, because the failed-build path puts back only the range; the
    // document stays marked as edited.
    float old[6];
    for (int i = 0; i < 6; ++i) old[i] = phase.boundary[i], phase.boundary[i] = range[i];
    scene.version = 1;
    scene.modified = 1;
    scene.picks.clear();
    if (Load::load_data(1, scene, view, &verdict, kept ? kept->model() : nullptr) ==
        BuildOutcome::stopped) {
        before.restore();
        zkLog::Printf("The build was stopped: the drawing range is left as it was.\n");
        return BoundaryResult::Stopped;
    }
    // An empty model counts as a failure only if the verdict expected at least one atom. A range
    // that truly contains none is applied as asked.
    if (scene.crystals.empty() || !scene.crystals[0]->atoms.empty() || verdict.cost.atoms < 1)
        return BoundaryResult::Applied;
    // Fetched from the scene again, since phase was bound before the rebuild.
    Crystal& again = *scene.crystals[0];
    for (int i = 0; i < 6; ++i) again.boundary[i] = old[i];
    zkLog::Error("The model could not be built within this range. The previous range is restored.");
    // Runs without the verdict, which was reached for the range just abandoned.
    Load::load_data(1, scene, view);
    return BoundaryResult::BuildFailed;
}
