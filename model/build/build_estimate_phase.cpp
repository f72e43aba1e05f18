// The estimate of what the load pipeline would build of a phase, made on a copy of its
// input data prepared as the pipeline prepares it, so that an edit is weighed before it
// touches the document.
#include <cstring>
#include <new>

#include "model/build/build_crystal.h"
#include "model/build/build_estimate.h"
#include "model/build/load_pipeline.h"
#include "model/core/crystal.h"
#include "model/math/matrix3d.h"
#include "model/symmetry/symmetry.h"

BuildCost estimatePhaseBuild(const Crystal& phase, int type, int hbond, bool sampleSmall) {
    Crystal trial;
    phase.CopyInto(trial);
    std::memcpy(trial.symmpos, phase.symmpos, sizeof trial.symmpos);
    trial.n_symmpos = phase.n_symmpos;
    get_bond_search_mode(trial.bond_rules);
    if (builtAsCluster(type))
        return estimateClusterCost(trial.sites, trial.bond_rules, phase.clusters.size(), hbond,
                                   sampleSmall);
    Matrix3d::SetC_to_XYZ(trial.c_to_xyz, trial.cell.params());
    Matrix3d::SetR_to_XYZ(trial.r_to_xyz, trial.cell.params());
    std::memcpy(trial.xyz_to_c, trial.r_to_xyz, sizeof trial.xyz_to_c);
    Matrix3d::Transpose(trial.xyz_to_c);
    if (trial.cell.number > 141)
        CheckSpecialPosition(trial.sites, trial.cell.P, trial.symmpos, trial.n_symmpos);
    Symmetry::CreateSymmetryOP(trial.cell.number, trial.cell.setting, trial.symmpos,
                               trial.n_symmpos, trial.cell.P, trial.symop);
    return estimateBuildCost(trial, trial.bond_rules, trial.boundary, hbond, sampleSmall);
}

std::string phaseBuildRefusal(const Crystal& phase, int type, int hbond) {
    try {
        return buildCostRefusal(estimatePhaseBuild(phase, type, hbond, false),
                                currentBuildLimits());
    } catch (const std::bad_alloc&) {
        // Even the sample build found no memory: the build itself would find less.
        return "There is not memory enough to build this model.";
    }
}
