// The one road from a Scene's crystal data to the drawn model.
#pragma once

#include <cstdint>
#include <vector>

#include "model/core/containers.h"
#include "model/core/crystal.h"
#include "model/core/records.h"
#include "model/math/matrix4d.h"

class Scene;
class ViewHooks;
struct BuildVerdict;

// What a load came to.
enum class BuildOutcome {
    built,    // the model stands as the data asks
    refused,  // the verdict refused the build: the document holds its data without a model
    stopped   // the user asked the work to stop: the model is the one before the call
};

// The model of a document's first phase as a load found it, with what the load derives
// from the input beside it (matrices, operations, counts, the isosurface and sections), kept
// while the new one is made and made ready (its isosurface, its first picture), so that
// work the user stops then (Ctrl+Q) leaves the document as it was.
class KeptModel {
  public:
    KeptModel() = default;
    ~KeptModel();
    KeptModel(const KeptModel&) = delete;
    KeptModel& operator=(const KeptModel&) = delete;

    // Whether it holds a model.
    bool holds() const { return held_; }
    // Puts the model back into scene, where the load found it (the input the caller wrote
    // is the caller's to put back first); the caller has the view's lists made again. Once.
    void restore(Scene& scene);

  private:
    friend class ModelKeeper;
    bool held_ = false, swapped_ = false;
    // derived from the input
    double c_to_xyz_[3][3], r_to_xyz_[3][3], xyz_to_c_[3][3], u_beta_[6];
    _CELLPARAM cell_;
    objVector<Matrix4d> symop_;
    std::vector<uint8_t> flags_;
    std::vector<int> bonds_;
    float center_[3];
    double fit_;
    std::vector<_ATOMSPEC> specs_;
    // the model, once the new one has taken its place
    objVector<ATOMX> atoms_;
    objVector<_ATOMBONDS> bondList_;
    objVector<POLYHEDRON> polyhedra_;
    objVector<IsoVertex> isoVertices_;
    objVector<IsoTriangle> isoTriangles_;
    objVector<POLYGON> sections_[6];
    float cellCorners_[8][3], axisEnds_[3][3];
    int counts_[4];
    int showCell_;
};

namespace Load {

// Builds the first phase of scene and has view (may be null) rebuild its display
// lists. occasion 0: structure editor OK; 1: an Apply (no structure summary);
// 2: a file was opened (a project file also gets its vectors and hidden objects).
// The build obeys `verdict`, the one taken of it beforehand (judgePhaseBuild) and shown
// to the user; without one, the verdict is taken here and a refusal said in the log.
// A build the user asks to stop (Ctrl+Q) leaves the model, the counts, the isosurface and
// the display lists as they were before the call (the input data written by the caller
// stays; the caller puts it back), and says so in the log. With `kept`, a build that ends
// leaves the model it replaced there, for the caller to put back should its first picture
// be stopped.
BuildOutcome load_data(int occasion, Scene& scene, ViewHooks* view,
                       const BuildVerdict* verdict = nullptr, KeptModel* kept = nullptr);

// Number of selected generated atoms over all phases.
int Count_Selected_Atoms(Scene& scene);

}  // namespace Load

// Whether a Scene of format `type` (a molecular format) is built by the molecule
// builder rather than as a periodic crystal.
bool builtAsCluster(int type);
// The steps of the load pipeline before the build, on the input of a phase to be built
// as a Scene of format `type`: the cell matrices, the rule modes, the snapped special
// positions (groups above 141) and the symmetry operations.
void prepareBuildInput(Crystal& phase, int type);
// Gives every rule of mode -1 (old project files) its mode and flags.
void get_bond_search_mode(objVector<_BONDSINI>& rules);
// Completes the isotropic or anisotropic displacement parameters of the sites of
// the first phase from each other.
void check_iso_uniso_parameters(Scene& scene);
// Unit axis vectors of the compass and the eight corners of the unit cell, shifted
// by offset (a molecule's cubic cell corner) and divided by the cell scale.
void make_cell_outline(Crystal& phase, const float offset[3]);
// Centre and scale that fit the drawing range of a periodic crystal into the view.
void fit_scene_to_boundary(Scene& scene);
