// The estimate of what the load pipeline would build of a phase, made on a copy of its
// input data prepared as the pipeline prepares it, so that an edit is weighed before it
// touches the document; and the one verdict on a build that the pipeline and whatever
// tells the user obey.
#include <cstring>
#include <new>

#include "model/build/build_estimate.h"
#include "model/build/load_pipeline.h"
#include "model/core/crystal.h"

namespace {
// `connections`: the explicit connections of the phase weighed (a copy holds none).
BuildCost preparedCost(Crystal& phase, int type, int hbond, bool sampleSmall, bool* stopped,
                       size_t connections) {
    if (builtAsCluster(type))
        return estimateClusterCost(phase.sites, phase.bond_rules, connections, hbond, sampleSmall,
                                   stopped);
    return estimateBuildCost(phase, phase.bond_rules, phase.boundary, hbond, sampleSmall, stopped);
}
}  // namespace

BuildCost estimatePhaseBuild(const Crystal& phase, int type, int hbond, bool sampleSmall,
                             bool* stopped) {
    Crystal trial;
    phase.CopyInto(trial);
    std::memcpy(trial.symmpos, phase.symmpos, sizeof trial.symmpos);
    trial.n_symmpos = phase.n_symmpos;
    prepareBuildInput(trial, type);
    return preparedCost(trial, type, hbond, sampleSmall, stopped, phase.clusters.size());
}

namespace {
BuildVerdict judged(Crystal& phase, int type, int hbond, size_t connections) {
    BuildVerdict v;
    v.limits = currentBuildLimits();
    try {
        v.cost = preparedCost(phase, type, hbond, false, &v.stopped, connections);
    } catch (const std::bad_alloc&) {
        // Even the sample build found no memory: the build itself would find less.
        v.refusal = "There is not memory enough to build this model.";
        return v;
    }
    if (!v.stopped) v.refusal = buildCostRefusal(v.cost, v.limits);
    return v;
}
}  // namespace

BuildVerdict judgePreparedBuild(Crystal& phase, int type, int hbond) {
    return judged(phase, type, hbond, phase.clusters.size());
}

BuildVerdict judgePhaseBuild(const Crystal& phase, int type, int hbond, const float* range,
                             const objVector<_BONDSINI>* rules) {
    BuildVerdict v;
    try {
        Crystal trial;
        phase.CopyInto(trial);
        std::memcpy(trial.symmpos, phase.symmpos, sizeof trial.symmpos);
        trial.n_symmpos = phase.n_symmpos;
        if (range) std::memcpy(trial.boundary, range, sizeof trial.boundary);
        if (rules) {
            trial.bond_rules.clear();
            for (const _BONDSINI* r : *rules) trial.bond_rules.push_back(new _BONDSINI(*r));
        }
        prepareBuildInput(trial, type);
        return judged(trial, type, hbond, phase.clusters.size());
    } catch (const std::bad_alloc&) {
        v.limits = currentBuildLimits();
        v.refusal = "There is not memory enough to build this model.";
        return v;
    }
}
